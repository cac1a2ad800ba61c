/*
 * FakeUsbBackend lists the attached devices in attach order and wraps each openable one in a
 * FakeInterface. The wrapper forwards transfers straight to the device and ignores the time-out.
 * ScriptedUsbDevice answers from counters and a read queue under one mutex. The counters set by
 * FailNextReads, ShortenNextWrites and RefuseNextTransfers replace any earlier value rather than
 * adding to it.
 */
#include "usbport_testing/fake_usb.h"

#include <algorithm>

namespace usbport::fake {
namespace {

using Outcome = PipeResult::Outcome;

class FakeInterface : public UsbInterface {
 public:
  explicit FakeInterface(std::shared_ptr<FakeUsbDevice> device) : device_(std::move(device)) {}
  PipeResult Read(int pipe, std::span<std::uint8_t> buffer, unsigned) override {
    return device_->HostRead(pipe, buffer);
  }
  PipeResult Write(int pipe, std::span<const std::uint8_t> data, unsigned) override {
    return device_->HostWrite(pipe, data);
  }
  // Resets are only recorded, so a test can check which pipe the pipe library reset after a
  // time-out or failure.
  void ResetPipe(int pipe) override { device_->OnPipeReset(pipe); }

 private:
  std::shared_ptr<FakeUsbDevice> device_;
};

}  // namespace

void FakeUsbDevice::OnPipeReset(int pipe) {
  std::lock_guard lock(reset_mutex_);
  resets_.push_back(pipe);
}

std::vector<int> FakeUsbDevice::PipeResets() const {
  std::lock_guard lock(reset_mutex_);
  return resets_;
}

void FakeUsbBackend::Attach(std::shared_ptr<FakeUsbDevice> device) {
  std::lock_guard lock(mutex_);
  devices_.push_back(std::move(device));
}

void FakeUsbBackend::DetachAll() {
  std::lock_guard lock(mutex_);
  devices_.clear();
}

void FakeUsbBackend::SetListable(bool on) {
  std::lock_guard lock(mutex_);
  listable_ = on;
}

std::optional<std::size_t> FakeUsbBackend::CountInterfaces() {
  std::lock_guard lock(mutex_);
  if (!listable_) return std::nullopt;
  return devices_.size();
}

std::unique_ptr<UsbInterface> FakeUsbBackend::Open(std::size_t index) {
  std::lock_guard lock(mutex_);
  // An unopenable device is still counted, but it takes no device number, so the next openable one
  // gets that number.
  if (index >= devices_.size() || !devices_[index]->CanOpen()) return nullptr;
  return std::make_unique<FakeInterface>(devices_[index]);
}

ScopedFakeUsb::ScopedFakeUsb() : backend_(std::make_shared<FakeUsbBackend>()) {
  // Any transfer in the scope uses the fake. The destructor reinstalls the earlier backend, and a
  // null one there means libusb again.
  previous_ = SetBackend(backend_);
}

ScopedFakeUsb::~ScopedFakeUsb() {
  SetBackend(previous_);
}

// ---- ScriptedUsbDevice ----

void ScriptedUsbDevice::QueueRead(std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  reads_.emplace_back(std::move(bytes));
}
void ScriptedUsbDevice::QueueReadTimeout() {
  std::lock_guard lock(mutex_);
  reads_.emplace_back(std::nullopt);
}
void ScriptedUsbDevice::FailNextReads(int count) {
  std::lock_guard lock(mutex_);
  failing_reads_ = count;
}
void ScriptedUsbDevice::ShortenNextWrites(int count, std::size_t accepted) {
  std::lock_guard lock(mutex_);
  short_writes_ = count;
  short_write_bytes_ = accepted;
}
void ScriptedUsbDevice::RefuseNextTransfers(int count) {
  std::lock_guard lock(mutex_);
  refused_ = count;
}
std::vector<std::vector<std::uint8_t>> ScriptedUsbDevice::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

PipeResult ScriptedUsbDevice::HostWrite(int pipe, std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  if (pipe != kWritePipe) return {Outcome::kRefused, 0};
  // Refusals are shared by both directions: RefuseNextTransfers(2) refuses the next two transfers,
  // reads or writes. A wrong pipe is refused without using one up.
  if (refused_ > 0) {
    --refused_;
    return {Outcome::kRefused, 0};
  }
  std::size_t taken = data.size();
  if (short_writes_ > 0) {
    --short_writes_;
    // With ShortenNextWrites(1, 4), a 10-byte write records and reports only its first 4 bytes.
    taken = std::min(taken, short_write_bytes_);
  }
  writes_.emplace_back(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(taken));
  return {Outcome::kDone, taken};
}

PipeResult ScriptedUsbDevice::HostRead(int pipe, std::span<std::uint8_t> buffer) {
  std::lock_guard lock(mutex_);
  if (pipe != kReadPipe) return {Outcome::kRefused, 0};
  if (refused_ > 0) {
    --refused_;
    return {Outcome::kRefused, 0};
  }
  if (failing_reads_ > 0) {
    --failing_reads_;
    return {Outcome::kFailed, 0};
  }
  if (reads_.empty()) return {Outcome::kTimedOut, 0};
  auto bytes = std::move(reads_.front());
  reads_.pop_front();
  // A queued time-out uses up its entry, while an empty queue times out without changing anything.
  if (!bytes) return {Outcome::kTimedOut, 0};
  // A queued read longer than the buffer is cut to fit; the rest is dropped, not kept for the next
  // read.
  std::size_t n = std::min(bytes->size(), buffer.size());
  std::copy_n(bytes->begin(), n, buffer.begin());
  return {Outcome::kDone, n};
}

}  // namespace usbport::fake
