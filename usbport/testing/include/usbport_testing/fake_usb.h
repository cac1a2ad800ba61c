#pragma once
// An in-process USB stack for tests and fuzzing: devices attached to it
// appear to the pipe library as controller interfaces. Transfers never wait:
// a read with nothing to read times out at once. Not part of the shipped
// library; tests, fuzz targets and the simulated controller link it.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "usbport/usb_backend.h"

namespace usbport::fake {

// The device side of one interface.
class FakeUsbDevice {
 public:
  virtual ~FakeUsbDevice() = default;
  virtual bool CanOpen() const { return openable_; }
  void SetOpenable(bool on) { openable_ = on; }
  virtual PipeResult HostWrite(int pipe, std::span<const std::uint8_t> data) = 0;
  virtual PipeResult HostRead(int pipe, std::span<std::uint8_t> buffer) = 0;
  void OnPipeReset(int pipe);
  std::vector<int> PipeResets() const;

 private:
  bool openable_ = true;
  mutable std::mutex reset_mutex_;
  std::vector<int> resets_;
};

class FakeUsbBackend : public UsbBackend {
 public:
  void Attach(std::shared_ptr<FakeUsbDevice> device);
  void DetachAll();
  void SetListable(bool on);  // false: the stack cannot list devices

  std::optional<std::size_t> CountInterfaces() override;
  std::unique_ptr<UsbInterface> Open(std::size_t index) override;

 private:
  std::mutex mutex_;
  bool listable_ = true;
  std::vector<std::shared_ptr<FakeUsbDevice>> devices_;
};

// Installs a FakeUsbBackend for its lifetime and restores the previous one.
class ScopedFakeUsb {
 public:
  ScopedFakeUsb();
  ~ScopedFakeUsb();
  ScopedFakeUsb(const ScopedFakeUsb&) = delete;
  ScopedFakeUsb& operator=(const ScopedFakeUsb&) = delete;
  FakeUsbBackend& Backend() { return *backend_; }

 private:
  std::shared_ptr<FakeUsbBackend> backend_;
  std::shared_ptr<UsbBackend> previous_;
};

// A device that answers reads from a queue and records writes.
class ScriptedUsbDevice : public FakeUsbDevice {
 public:
  void QueueRead(std::vector<std::uint8_t> bytes);
  void QueueReadTimeout();        // one read in the queue that finds nothing
  void FailNextReads(int count);  // completion errors
  void ShortenNextWrites(int count, std::size_t accepted);
  void RefuseNextTransfers(int count);  // transfers that cannot start
  std::vector<std::vector<std::uint8_t>> Writes() const;

  PipeResult HostWrite(int pipe, std::span<const std::uint8_t> data) override;
  PipeResult HostRead(int pipe, std::span<std::uint8_t> buffer) override;

 private:
  mutable std::mutex mutex_;
  std::deque<std::optional<std::vector<std::uint8_t>>> reads_;
  std::vector<std::vector<std::uint8_t>> writes_;
  int failing_reads_ = 0;
  int short_writes_ = 0;
  std::size_t short_write_bytes_ = 0;
  int refused_ = 0;
};

}  // namespace usbport::fake
