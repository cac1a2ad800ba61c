/*
 * Tests the Hx_USB API against a scripted fake USB backend. Each test attaches fake devices, then
 * checks listing, opening by number, writing, reading and reconnecting through return codes and
 * the counts written back. The API keeps a current device between calls, which Hx_USBNowID
 * reports, so the fixture closes it before and after every test to stop one test's open device
 * reaching the next.
 */
#include "usbport/hx_usb.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "usbport_testing/fake_usb.h"

namespace {

using usbport::fake::ScriptedUsbDevice;

class UsbHxTest : public ::testing::Test {
 protected:
  void SetUp() override { Hx_USBClose(); }
  void TearDown() override { Hx_USBClose(); }
  // Registers a new fake device with the backend and returns it so the test can inspect its writes
  // afterwards; openable false makes the listing skip it.
  std::shared_ptr<ScriptedUsbDevice> Attach(bool openable = true) {
    auto device = std::make_shared<ScriptedUsbDevice>();
    device->SetOpenable(openable);
    usb_.Backend().Attach(device);
    return device;
  }
  usbport::fake::ScopedFakeUsb usb_;
};

TEST_F(UsbHxTest, ListsOpenableControllersAndOpensByNumber) {
  auto a = Attach();
  // The unopenable device between a and b is skipped, so a gets number 17 and b gets 18.
  Attach(false);
  auto b = Attach();
  std::array<long, usbport::kMaxListedDevices> numbers{};
  long count = -1;
  EXPECT_EQ(Hx_USBGetListDevices(numbers.data(), count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(numbers[0], 17);
  EXPECT_EQ(numbers[1], 18);

  // Before Init no device is current (0); Init opens the first listed number, 17.
  EXPECT_EQ(Hx_USBNowID(), 0);
  EXPECT_EQ(Hx_USBInit(), 0);
  EXPECT_EQ(Hx_USBNowID(), 17);
  EXPECT_EQ(Hx_USBOpenDevices(18), 0);
  EXPECT_EQ(Hx_USBNowID(), 18);
  // A failed open leaves the previously opened device current.
  EXPECT_EQ(Hx_USBOpenDevices(19), usbport::kUsbDeviceNotFound);
  EXPECT_EQ(Hx_USBNowID(), 18);

  unsigned char frame[64] = {0x35, 0xFA};
  unsigned long written = 0;
  EXPECT_EQ(Hx_USBWrite(frame, 64, &written, 1000), 0);
  EXPECT_EQ(written, 64u);
  // The write went only to device 18, so a received nothing.
  EXPECT_TRUE(a->Writes().empty());
  ASSERT_EQ(b->Writes().size(), 1u);

  EXPECT_EQ(Hx_USBClose(), 0);
  EXPECT_EQ(Hx_USBNowID(), 0);
  EXPECT_EQ(Hx_USBWrite(frame, 64, &written, 1000), usbport::kUsbDeviceNotOpened);
}

TEST_F(UsbHxTest, ListFailureAndEmptyListAreDistinct) {
  std::array<long, 4> numbers{};
  long count = 7;
  // An empty list is a success with count 0, while a failed listing returns an error and leaves
  // count untouched (still 7).
  EXPECT_EQ(Hx_USBGetListDevices(numbers.data(), count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Hx_USBInit(), usbport::kUsbDeviceNotFound);
  usb_.Backend().SetListable(false);
  count = 7;
  EXPECT_EQ(Hx_USBGetListDevices(numbers.data(), count), usbport::kUsbDeviceListNotReady);
  EXPECT_EQ(count, 7);
}

TEST_F(UsbHxTest, ShortWritesAndEmptyReadsAreReportedToTheCaller) {
  auto device = Attach();
  ASSERT_EQ(Hx_USBInit(), 0);
  unsigned char frame[64] = {};
  unsigned long count = 99;
  // Only the next write is cut to 20 bytes; the call still returns 0 and the short count reaches
  // the caller.
  device->ShortenNextWrites(1, 20);
  EXPECT_EQ(Hx_USBWrite(frame, 64, &count, 1000), 0);
  EXPECT_EQ(count, 20u);

  count = 99;
  // With nothing queued the read fails and the count is reset to 0, not left at 99.
  EXPECT_EQ(Hx_USBRead(frame, 64, &count, 1000), usbport::kUsbIoError);
  EXPECT_EQ(count, 0u);
  device->QueueRead(std::vector<std::uint8_t>(6143, 0x82));
  std::vector<unsigned char> block(6143);
  EXPECT_EQ(Hx_USBRead_Block(block.data(), block.size(), &count, 1000), 0);
  EXPECT_EQ(count, 6143u);
}

TEST_F(UsbHxTest, ReconnectFindsTheCurrentDeviceOnlyWhileItIsPresent) {
  Attach();
  ASSERT_EQ(Hx_USBInit(), 0);
  EXPECT_EQ(Hx_ReConnect(), 0);
  // Once the device is gone, a write reports it as not found rather than as not opened.
  usb_.Backend().DetachAll();
  EXPECT_EQ(Hx_ReConnect(), usbport::kUsbDeviceNotFound);
  unsigned char frame[64] = {};
  unsigned long count = 0;
  EXPECT_EQ(Hx_USBWrite(frame, 64, &count, 1000), usbport::kUsbDeviceNotFound);
}

}  // namespace
