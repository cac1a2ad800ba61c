#pragma once
// Shared set-up of the controller-link tests: every test process talks only to
// simulated controllers on its own loopback addresses and port, with scaled
// time-outs, a fake USB stack and a private program folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller_sim/udp_controller.h"
#include "controller_sim/usb_controller.h"
#include "link_test_options.h"
#include "motionlink/motion_mgr.h"
#include "test_support/scratch_folder.h"
#include "usbport_testing/fake_usb.h"

namespace linktest {

// Time scale of most tests: a 1000 ms time-out lasts 100 ms.
inline constexpr double kFastTime = 0.1;
// The scaled length of a 1000 ms receive time-out, in ms.
inline constexpr int kScaledTimeoutMs = static_cast<int>(1000 * kFastTime);

// "127.a.b." unique to this process.
std::string LoopbackPrefix();

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Options with this test's port and local address and the given targets.
  motionlink::LinkTestOptions Options(std::vector<std::string> targets = {}) const;
  // Changes the options for the rest of the test; TearDown puts back the
  // ones that were in force before it.
  void UseTimeScale(double scale);

  // A simulated controller on LoopbackPrefix() + host.
  std::unique_ptr<sim::UdpController> StartController(int host,
                                                      const std::string& name = "SIM-CTRL",
                                                      sim::UdpControllerOptions options = {});
  // A link connected to the controller's address, marked open.
  std::unique_ptr<CMotionMgr> Connect(const sim::UdpController& controller);
  std::string Address(int host) const { return LoopbackPrefix() + std::to_string(host); }

  std::uint16_t port_ = 0;
  std::unique_ptr<test_support::ScratchFolder> scratch_;
  std::filesystem::path folder_;
  usbport::fake::ScopedFakeUsb usb_;

 private:
  std::unique_ptr<motionlink::ScopedLinkTestOptions> options_;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values);

}  // namespace linktest
