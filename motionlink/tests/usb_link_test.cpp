// The link over the fake USB device with the simulated controller behind it.
#include <gtest/gtest.h>

#include "link_test_support.h"
#include "usbport/hx_usb.h"

namespace {

using linktest::LinkTest;
using sim::Fault;
using sim::FaultRule;

// Attach puts a simulated controller, whose system record carries the given name, on the fake USB
// backend of usb_. It returns the controller so a test can script faults and inspect received
// files. Devices must be attached before GetConfiInfor for opening to find them.
class MotionUsb : public LinkTest {
 protected:
  std::shared_ptr<sim::UsbController> Attach(const std::string& name) {
    auto device = std::make_shared<sim::UsbController>();
    device->Core().SetSysRecord(sim::DefaultSysRecord(name));
    usb_.Backend().Attach(device);
    return device;
  }
};

TEST_F(MotionUsb, OpeningPrefersUsbAndCommandsTravelInUsbBlocks) {
  auto device = Attach("USB-ONE");
  CMotionMgr link;
  link.GetConfiInfor();
  EXPECT_TRUE(link.m_isOpen);
  EXPECT_EQ(link.m_kind, LinkKind::kUsb);
  EXPECT_EQ(link.m_linkText, "USB:COM--17");

  std::vector<unsigned char> job(20000);
  // The pattern repeats every 251 bytes, which does not divide the block size, so a block that is
  // lost, repeated or misplaced changes the data.
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<unsigned char>(i % 251);
  EXPECT_EQ(link.DownFile("USBJOB", static_cast<long>(job.size()), job.data(), {}), 0);
  ASSERT_EQ(device->Core().Files().size(), 1u);
  EXPECT_EQ(device->Core().Files()[0].data, std::vector<std::uint8_t>(job.begin(), job.end()));
  // 20000 bytes give three full blocks (18417 bytes) and a last block of 1583 bytes.
  EXPECT_EQ(device->Core().BlocksAccepted(), 4u);  // 6139 bytes per block

  auto before = device->Core().Requests().size();
  _SysParamSet record;
  EXPECT_EQ(link.GetSysPara(record), 0);
  auto requests = device->Core().Requests();
  ASSERT_EQ(requests.size(), before + 2);  // the command and one upload request
  // The upload request asks for the whole 208-byte record, which fits in one block.
  EXPECT_EQ(requests[before + 1][3] | requests[before + 1][4] << 8, 208);
  EXPECT_EQ(std::string(record.cardName), "USB-ONE");

  EXPECT_EQ(link.SysFormat(), 1);
}

TEST_F(MotionUsb, ShortWritesAreRetriedThreeTimes) {
  auto device = Attach("USB-ONE");
  CMotionMgr link;
  link.GetConfiInfor();
  long state = 0;
  // Skip 0, apply 2, with value 10: two short writes are followed by a whole one, and the call
  // succeeds. Three in a row in the next rule make the call return -1.
  device->Core().Faults().Add(FaultRule{0x35, 0, 2, Fault::kShortWrite, 10});
  EXPECT_EQ(link.GetNowStatus(state), 0);
  device->Core().Faults().Add(FaultRule{0x35, 0, 3, Fault::kShortWrite, 63});
  EXPECT_EQ(link.GetNowStatus(state), -1);
  // A reply that only comes after one empty read is met by the resend.
  device->Core().Faults().Add(FaultRule{0x35, 0, 1, Fault::kLate, 1});
  EXPECT_EQ(link.GetNowStatus(state), 0);
}

TEST_F(MotionUsb, TheListNamesUsbControllersFromTheirSystemRecords) {
  Attach("FIRST-CONTROLLER");
  auto second = Attach("SECOND");
  CMotionMgr link;
  link.GetConfiInfor();
  // Device 18 is the second attached controller.
  ASSERT_EQ(link.OpenUSBDevices(18), 0);
  EXPECT_EQ(link.m_linkText, "USB:COM--18");
  // Listing visits each device in turn. `selected` marks the one that was open, and the open
  // device is restored afterwards.
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 1);
  ASSERT_EQ(link.m_cardCount, 2);
  EXPECT_EQ(std::string(link.m_cardList[0].name), "FIRST-CONT");  // ten bytes of the name
  EXPECT_EQ(link.m_cardList[0].usbNumber, 17);
  EXPECT_EQ(link.m_cardList[0].selected, 0);
  EXPECT_EQ(std::string(link.m_cardList[1].name), "SECOND");
  EXPECT_EQ(link.m_cardList[1].selected, 1);
  EXPECT_EQ(link.m_currentCard.usbNumber, 18);
  EXPECT_EQ(Hx_USBNowID(), 18);  // the open device is put back

  // A controller whose record cannot be read is listed as "error", and the
  // list stops there.
  second->Core().Faults().Add(FaultRule{0x05, 0, 3, Fault::kDrop});
  Attach("THIRD");
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 1);
  ASSERT_EQ(link.m_cardCount, 3);
  EXPECT_EQ(std::string(link.m_cardList[1].name), "error");
  EXPECT_EQ(link.m_cardList[2].name[0], 0);
  EXPECT_EQ(link.m_cardList[2].usbNumber, 0);
}

TEST_F(MotionUsb, ALostDeviceIsReconnectedWhenItIsBack) {
  auto device = Attach("USB-ONE");
  CMotionMgr link;
  link.GetConfiInfor();
  // With m_isOpen cleared, GetOpenState checks the device itself: true while it is attached, false
  // after DetachAll.
  link.m_isOpen = false;
  EXPECT_TRUE(link.GetOpenState());
  usb_.Backend().DetachAll();
  link.m_isOpen = false;
  EXPECT_FALSE(link.GetOpenState());
  long state = 0;
  // The status call fails while detached. Attaching the same controller again lets the next call
  // reconnect and succeed.
  EXPECT_EQ(link.GetNowStatus(state), -1);
  usb_.Backend().Attach(device);
  EXPECT_EQ(link.GetNowStatus(state), 0);
  EXPECT_EQ(link.CloseUSBDevices(), 0);
}

}  // namespace
