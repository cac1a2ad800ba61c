/*
 * Serves the shared controller core over two USB pipes. Host writes are answered into a reply
 * queue under a mutex, and host reads take replies from its front one at a time.
 */
#include "controller_sim/usb_controller.h"

#include <algorithm>

namespace sim {

using usbport::PipeResult;
using Outcome = usbport::PipeResult::Outcome;

UsbController::UsbController(std::shared_ptr<ControllerCore> core) : core_(std::move(core)) {}

PipeResult UsbController::HostWrite(int pipe, std::span<const std::uint8_t> data) {
  if (pipe != usbport::kWritePipe) return {Outcome::kRefused, 0};
  std::lock_guard lock(mutex_);
  // Two zero bytes get a fixed five-byte reply without reaching the core.
  if (data.size() == 2 && data[0] == 0 && data[1] == 0) {
    replies_.push_back({{'C', 0, 0, 0, 1}, false});
    return {Outcome::kDone, 2};
  }
  if (data.empty()) return {Outcome::kDone, 0};
  // The first byte is the fault code, and the second byte (or -1 when absent) is matched against
  // the rule's second.
  auto fault = core_->Faults().Take(data[0], data.size() > 1 ? data[1] : -1);
  if (fault && fault->fault == Fault::kShortWrite) {
    // The device took only part of the write and acts on none of it.
    return {Outcome::kDone,
            std::min(data.size(), static_cast<std::size_t>(std::max(0, fault->value)))};
  }
  for (auto& out : core_->Handle(data, Transport::kUsb, fault))
    replies_.push_back({std::move(out.bytes), out.delay_ms > 0});
  return {Outcome::kDone, data.size()};
}

PipeResult UsbController::HostRead(int pipe, std::span<std::uint8_t> buffer) {
  if (pipe != usbport::kReadPipe) return {Outcome::kRefused, 0};
  std::lock_guard lock(mutex_);
  if (replies_.empty()) return {Outcome::kTimedOut, 0};
  // A delayed reply costs one timed-out read before it is delivered.
  if (replies_.front().held) {
    replies_.front().held = false;
    return {Outcome::kTimedOut, 0};
  }
  auto bytes = std::move(replies_.front().bytes);
  replies_.pop_front();
  // Bytes beyond the buffer's size are dropped.
  std::size_t n = std::min(bytes.size(), buffer.size());
  std::copy_n(bytes.begin(), n, buffer.begin());
  return {Outcome::kDone, n};
}

}  // namespace sim
