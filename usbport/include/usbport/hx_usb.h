#pragma once
// The USB transfer functions the controller link calls. Results are status
// codes in the order of the FT_* status names: 0 success, else a failure code.
// The current device set by Hx_USBInit or Hx_USBOpenDevices receives every
// later read and write; one frame or block is moved per call.
extern "C" {
long Hx_USBInit();
// Fills at most usbport::kMaxListedDevices numbers.
long Hx_USBGetListDevices(long* numbers, long& count);
long Hx_USBOpenDevices(long number);
long Hx_USBNowID();
long Hx_USBWrite(void* data, unsigned long length, unsigned long* written, int timeout_ms);
long Hx_USBRead(void* buffer, unsigned long length, unsigned long* read, int timeout_ms);
long Hx_USBRead_Block(void* buffer, unsigned long length, unsigned long* read, int timeout_ms);
long Hx_ReConnect();
long Hx_USBClose();
}

namespace usbport {
inline constexpr long kMaxListedDevices = 100;

// Status codes used by the functions above.
inline constexpr long kUsbOk = 0;
inline constexpr long kUsbInvalidHandle = 1;
inline constexpr long kUsbDeviceNotFound = 2;
inline constexpr long kUsbDeviceNotOpened = 3;
inline constexpr long kUsbIoError = 4;
inline constexpr long kUsbInsufficientResources = 5;
inline constexpr long kUsbInvalidParameter = 6;
inline constexpr long kUsbFailedToWrite = 10;
inline constexpr long kUsbDeviceListNotReady = 19;
}  // namespace usbport
