#pragma once
// The simulated controller behind a fake USB interface.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "controller_sim/controller_core.h"
#include "usbport_testing/fake_usb.h"

namespace sim {

// Requests go to the controller core; its replies wait for the host's reads.
// The two-byte reset exchange answers "C", 0, 0, 0, 1.
class UsbController : public usbport::fake::FakeUsbDevice {
 public:
  explicit UsbController(std::shared_ptr<ControllerCore> core = std::make_shared<ControllerCore>());
  ControllerCore& Core() { return *core_; }

  usbport::PipeResult HostWrite(int pipe, std::span<const std::uint8_t> data) override;
  usbport::PipeResult HostRead(int pipe, std::span<std::uint8_t> buffer) override;

 private:
  struct Queued {
    std::vector<std::uint8_t> bytes;
    bool held;  // a late reply: one read times out before it
  };
  std::shared_ptr<ControllerCore> core_;
  std::mutex mutex_;
  std::deque<Queued> replies_;
};

}  // namespace sim
