#pragma once
// What the machine suites share: the view's fixture with the main frame
// holding the machine panel, and a simulated controller on a loopback
// address of the test's own that the program's link is connected to.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "controller_sim/udp_controller.h"
#include "controller_sim/usb_controller.h"
#include "machine/download/download_dialog.h"
#include "machine/link/controller_idle.h"
#include "machine/panel/machine_panel.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "usbport_testing/fake_usb.h"
#include "view_test_support.h"

namespace machine_test {

inline std::string LoopbackAddress(int last) {
  const auto pid = static_cast<unsigned>(::getpid());
  return "127." + std::to_string(1 + (pid >> 8) % 254) + "." + std::to_string(pid & 0xFF) + "." +
         std::to_string(last);
}

class MachineTest : public view_test::ViewTest {
 public:
  void SetUp() override {
    ViewTest::SetUp();
    RegisterMachinePanel();
  }
  void TearDown() override {
    SetMachinePanelFactory(nullptr);
    ViewTest::TearDown();
    state_.m_pMotion = nullptr;
    link_.reset();
    if (controller_) controller_->Stop();
  }
  // A simulated controller holding the default record with `card_type`,
  // and the program's link connected to it.
  void Connect(int card_type = 43) {
    sim::UdpControllerOptions options;
    options.address = LoopbackAddress(7);
    options.port = sim::PickFreeLoopbackPort();
    ASSERT_NE(options.port, 0);
    controller_ = std::make_unique<sim::UdpController>(options);
    ASSERT_TRUE(controller_->Start());
    auto record = sim::DefaultSysRecord();
    record[4] = static_cast<std::uint8_t>(card_type);
    controller_->Core().SetSysRecord(record);
    link_ = std::make_unique<CMotionMgr>();
    ASSERT_EQ(link_->CommSwitch(0, options.address, options.port), 1);
    link_->m_isOpen = true;
    std::memcpy(link_->m_currentCard.name, "SIM-CTRL", 8);
    state_.m_pMotion = link_.get();
  }
  // A simulated controller behind the fake USB stack, and the program's link
  // opened to it the way the program looks for a controller.
  void ConnectUsb(int card_type = 43) {
    usb_ = std::make_unique<usbport::fake::ScopedFakeUsb>();
    usb_device_ = std::make_shared<sim::UsbController>();
    auto record = sim::DefaultSysRecord("SIM-USB");
    record[4] = static_cast<std::uint8_t>(card_type);
    usb_device_->Core().SetSysRecord(record);
    usb_->Backend().Attach(usb_device_);
    link_ = std::make_unique<CMotionMgr>();
    link_->GetConfiInfor();
    ASSERT_TRUE(link_->m_isOpen);
    ASSERT_EQ(link_->m_kind, LinkKind::kUsb);
    state_.m_pMotion = link_.get();
  }
  // The frame, its view and its machine panel.
  CMachinePanel& OpenPanel() {
    MakeView(true);
    auto* panel = dynamic_cast<CMachinePanel*>(&frame_->m_machinePanel);
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  CDownloadDlg& Download() { return *Panel().DownloadDialog(); }
  CMachinePanel& Panel() { return dynamic_cast<CMachinePanel&>(frame_->m_machinePanel); }
  sim::ControllerCore& Core() { return controller_->Core(); }
  std::size_t Sent(std::uint8_t code) {
    controller_->Settle();
    return Core().RequestsWithCode(code);
  }
  void Command(UINT id) {
    Frame().UpdateCommandUi();
    Frame().Actions().Execute(id);
  }

  std::unique_ptr<sim::UdpController> controller_;
  // Declared before the link, so that the stack outlives it.
  std::unique_ptr<usbport::fake::ScopedFakeUsb> usb_;
  std::shared_ptr<sim::UsbController> usb_device_;
  std::unique_ptr<CMotionMgr> link_;
  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
  // The program's waits for the controller take no real time: their pauses
  // are counted, and only the controller's answers end them.
  controller_wait::CountedClock wait_clock_;
};

}  // namespace machine_test
