#pragma once
// What the machine suites share: the view inside the main frame (so the
// frame's commands exist) and a simulated controller on loopback that the
// program's link talks to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "view_test_support.h"

namespace machine_test {

inline std::string LoopbackAddress() {
  const auto pid = static_cast<unsigned>(::getpid());
  return "127." + std::to_string(1 + (pid >> 8) % 254) + "." + std::to_string(pid & 0xFF) + ".11";
}

class MachineTest : public view_test::ViewTest {
 protected:
  void TearDown() override {
    state_.m_pMotion = nullptr;
    link_.reset();
    if (controller_) controller_->Stop();
    view_test::ViewTest::TearDown();
  }
  void Connect() {
    sim::UdpControllerOptions options;
    options.address = LoopbackAddress();
    options.port = sim::PickFreeLoopbackPort();
    ASSERT_NE(options.port, 0);
    controller_ = std::make_unique<sim::UdpController>(options);
    ASSERT_TRUE(controller_->Start());
    link_ = std::make_unique<CMotionMgr>();
    ASSERT_EQ(link_->CommSwitch(0, options.address, options.port), 1);
    link_->m_isOpen = true;
    state_.m_pMotion = link_.get();
  }
  sim::ControllerCore& Core() { return controller_->Core(); }
  void Command(UINT id) {
    Frame().UpdateCommandUi();
    Frame().Actions().Execute(id);
  }

  std::unique_ptr<sim::UdpController> controller_;
  std::unique_ptr<CMotionMgr> link_;
};

}  // namespace machine_test
