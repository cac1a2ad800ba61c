#pragma once
// A simulated controller on a free loopback port and a link of the
// program's opened to it, for the tests that follow a value from the
// program to what the controller receives.
#include <gtest/gtest.h>

#include <memory>

#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"

namespace app_test {

struct SimulatedLink {
  std::unique_ptr<sim::UdpController> controller;
  CMotionMgr link;

  // Starts the controller and opens the link to it; run through
  // ASSERT_NO_FATAL_FAILURE, so that a failed start stops the test.
  void Connect() {
    sim::UdpControllerOptions options;
    options.address = "127.0.0.1";
    options.port = sim::PickFreeLoopbackPort();
    ASSERT_NE(options.port, 0);
    controller = std::make_unique<sim::UdpController>(options);
    ASSERT_TRUE(controller->Start());
    ASSERT_EQ(link.CommSwitch(0, options.address, options.port), 1);
    link.m_isOpen = true;
  }
};

}  // namespace app_test
