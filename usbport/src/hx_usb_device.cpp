// Choosing, listing and releasing the current USB device.
#include <algorithm>
#include <vector>

#include "hx_usb_state.h"
#include "usbport/hx_usb.h"

using namespace usbport;

// Lists the controllers present, picks one as the current device and lets go of it. Each call
// rebuilds the list through ListDeviceNumbers; only the number stored by SetCurrentDevice lasts
// between calls. A stack that cannot list gives kUsbDeviceListNotReady, and a number not in the
// list gives kUsbDeviceNotFound. The count is written only on success, and a null array is
// accepted when no controller is present.
extern "C" long Hx_USBGetListDevices(long* numbers, long& count) {
  std::vector<long> present;
  if (!ListDeviceNumbers(present)) return kUsbDeviceListNotReady;
  if (numbers == nullptr && !present.empty()) return kUsbInvalidParameter;
  std::copy(present.begin(), present.end(), numbers);
  count = static_cast<long>(present.size());
  return kUsbOk;
}

// Takes the first controller listed, which is 17 whenever any interface opens. An unlistable stack
// and an empty list both give kUsbDeviceNotFound.
extern "C" long Hx_USBInit() {
  std::vector<long> present;
  if (!ListDeviceNumbers(present) || present.empty()) return kUsbDeviceNotFound;
  SetCurrentDevice(present.front());
  return kUsbOk;
}

extern "C" long Hx_USBOpenDevices(long number) {
  std::vector<long> present;
  if (!ListDeviceNumbers(present)) return kUsbDeviceListNotReady;
  if (std::find(present.begin(), present.end(), number) == present.end()) return kUsbDeviceNotFound;
  SetCurrentDevice(number);
  return kUsbOk;
}

extern "C" long Hx_USBNowID() {
  return CurrentDevice();
}

// With no current device this is a fresh Hx_USBInit. Otherwise it only checks that the number is
// still listed, and keeps it either way.
extern "C" long Hx_ReConnect() {
  long current = CurrentDevice();
  if (current == 0) return Hx_USBInit();
  std::vector<long> present;
  if (!ListDeviceNumbers(present)) return kUsbDeviceListNotReady;
  return std::find(present.begin(), present.end(), current) != present.end() ? kUsbOk
                                                                             : kUsbDeviceNotFound;
}

extern "C" long Hx_USBClose() {
  if (CurrentDevice() == 0) return kUsbDeviceNotOpened;
  SetCurrentDevice(0);
  return kUsbOk;
}
