// Moving one frame or block to or from the current USB device.
#include "hx_usb_state.h"
#include "usbport/hx_usb.h"
#include "usbport/pipe_transfer.h"

using namespace usbport;

namespace {

// Passes reads and writes on the current device to the pipe library, which finds the device again
// on each call. Its byte count goes into the out-parameter and its negative results become status
// codes. Both read entry points share one path, so a block read behaves exactly like a frame read.
// The count is zeroed first, so it stays 0 on every failure, and a missing device is reported
// before a null buffer. Time-outs of zero or less are sent as 0, which the libusb stack turns into
// a one-millisecond wait.
unsigned long Timeout(int timeout_ms) {
  return timeout_ms > 0 ? static_cast<unsigned long>(timeout_ms) : 0;
}

long ReadInto(void* buffer, unsigned long length, unsigned long* read, int timeout_ms) {
  if (read != nullptr) *read = 0;
  long device = CurrentDevice();
  if (device == 0) return kUsbDeviceNotOpened;
  if (buffer == nullptr) return kUsbInvalidParameter;
  int result = ReadDataD13(static_cast<int>(device), buffer, length, Timeout(timeout_ms));
  if (result < 0) return StatusFromPipeResult(result, false);
  if (read != nullptr) *read = static_cast<unsigned long>(result);
  return kUsbOk;
}

}  // namespace

extern "C" long Hx_USBWrite(void* data, unsigned long length, unsigned long* written,
                            int timeout_ms) {
  if (written != nullptr) *written = 0;
  long device = CurrentDevice();
  if (device == 0) return kUsbDeviceNotOpened;
  if (data == nullptr) return kUsbInvalidParameter;
  int result = WriteDataD13(static_cast<int>(device), data, length, Timeout(timeout_ms));
  if (result < 0) return StatusFromPipeResult(result, true);
  // A short write is reported through the count; the caller decides.
  if (written != nullptr) *written = static_cast<unsigned long>(result);
  return kUsbOk;
}

extern "C" long Hx_USBRead(void* buffer, unsigned long length, unsigned long* read,
                           int timeout_ms) {
  return ReadInto(buffer, length, read, timeout_ms);
}

extern "C" long Hx_USBRead_Block(void* buffer, unsigned long length, unsigned long* read,
                                 int timeout_ms) {
  return ReadInto(buffer, length, read, timeout_ms);
}
