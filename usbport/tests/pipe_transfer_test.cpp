/*
 * Tests ReadDataD13 and WriteDataD13, which take a device number on every call and return a byte
 * count or a negative code. The tests show -2 when no device matches, -1 for a timed-out or failed
 * read and -4 for a refused transfer. Most tests script fake devices to force each case, and the
 * last swaps the fake out through SetBackend(nullptr).
 */
#include "usbport/pipe_transfer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "usbport/usb_backend.h"
#include "usbport_testing/fake_usb.h"

namespace {

using usbport::fake::ScriptedUsbDevice;

class UsbPipeTest : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedUsbDevice> Attach() {
    auto device = std::make_shared<ScriptedUsbDevice>();
    usb_.Backend().Attach(device);
    return device;
  }
  usbport::fake::ScopedFakeUsb usb_;
};

TEST_F(UsbPipeTest, NoDeviceGivesMinusTwo) {
  std::array<unsigned char, 8> buffer{};
  // Returns -2 both with no devices attached and when the device listing itself fails.
  EXPECT_EQ(ReadDataD13(17, buffer.data(), buffer.size(), 10), -2);
  EXPECT_EQ(WriteDataD13(17, buffer.data(), buffer.size(), 10), -2);
  usb_.Backend().SetListable(false);
  EXPECT_EQ(ReadDataD13(17, buffer.data(), buffer.size(), 10), -2);
}

TEST_F(UsbPipeTest, DeviceNumbersCountOpenableInterfacesFrom17AndFallBackOnTheLast) {
  auto first = Attach();
  auto closed = Attach();
  closed->SetOpenable(false);
  auto second = Attach();
  struct Case {
    int number;
    ScriptedUsbDevice* reached;
  };
  // Openable devices are numbered from 17, so first is 17 and second is 18; the closed device gets
  // no number. Unmatched numbers such as 19, 16 and 5 fall back on second, the last openable
  // device.
  const Case cases[] = {{17, first.get()},
                        {18, second.get()},
                        {19, second.get()},
                        {16, second.get()},
                        {5, second.get()}};
  for (const auto& c : cases) {
    // Each case writes its own number as the byte, so the last write on a device shows which case
    // reached it.
    const unsigned char byte = static_cast<unsigned char>(c.number);
    EXPECT_EQ(WriteDataD13(c.number, &byte, 1, 10), 1) << c.number;
    ASSERT_FALSE(c.reached->Writes().empty()) << c.number;
    EXPECT_EQ(c.reached->Writes().back(), std::vector<std::uint8_t>{byte}) << c.number;
  }
  EXPECT_TRUE(closed->Writes().empty());

  // When the last interface cannot be opened, an unmatched number finds nothing.
  second->SetOpenable(false);
  const unsigned char byte = 1;
  // The last device can no longer be opened, so 20 has no fallback and gets -2, while 17 still
  // reaches first.
  EXPECT_EQ(WriteDataD13(20, &byte, 1, 10), -2);
  EXPECT_EQ(WriteDataD13(17, &byte, 1, 10), 1);
}

TEST_F(UsbPipeTest, TransfersReportCountsTimeoutsAndFailures) {
  auto device = Attach();
  std::array<unsigned char, 64> buffer{};

  // Nothing to read: -1, and the stuck read pipe is reset.
  EXPECT_EQ(ReadDataD13(17, buffer.data(), buffer.size(), 10), -1);
  // The timed-out read resets only the read pipe.
  EXPECT_EQ(device->PipeResets(), std::vector<int>{usbport::kReadPipe});

  std::vector<std::uint8_t> reply(64);
  reply[0] = 0x30;
  device->QueueRead(reply);
  EXPECT_EQ(ReadDataD13(17, buffer.data(), buffer.size(), 10), 64);
  EXPECT_EQ(buffer[0], 0x30);

  // A failed read also gives -1, but a refused transfer gives the distinct code -4.
  device->FailNextReads(1);
  EXPECT_EQ(ReadDataD13(17, buffer.data(), buffer.size(), 10), -1);
  device->RefuseNextTransfers(1);
  EXPECT_EQ(ReadDataD13(17, buffer.data(), buffer.size(), 10), -4);
  // The shortening applies to one write only: 10 bytes, then the full 64.
  device->ShortenNextWrites(1, 10);
  EXPECT_EQ(WriteDataD13(17, buffer.data(), buffer.size(), 10), 10);
  EXPECT_EQ(WriteDataD13(17, buffer.data(), buffer.size(), 10), 64);
}

TEST(UsbLibusbBackend, FindsNoControllerOnThisMachine) {
  // The real stack only enumerates here: no controller board is attached.
  auto previous = usbport::SetBackend(nullptr);
  unsigned char byte = 0;
  EXPECT_EQ(ReadDataD13(17, &byte, 1, 10), -2);
  EXPECT_EQ(WriteDataD13(17, &byte, 1, 10), -2);
  usbport::SetBackend(previous);
}

}  // namespace
