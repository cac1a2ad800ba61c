/*
 * Keeps the current device number in one atomic shared by all Hx_* calls, numbers the openable
 * controllers, and maps pipe-library failures to status codes.
 */
#include "hx_usb_state.h"

#include <atomic>

#include "usbport/hx_usb.h"
#include "usbport/pipe_transfer.h"
#include "usbport/usb_backend.h"

namespace usbport {
namespace {
std::atomic<long> g_current{0};
}  // namespace

long CurrentDevice() {
  return g_current.load();
}
void SetCurrentDevice(long number) {
  g_current.store(number);
}

bool ListDeviceNumbers(std::vector<long>& numbers) {
  numbers.clear();
  auto backend = CurrentBackend();
  auto count = backend->CountInterfaces();
  if (!count) return false;
  long number = kFirstDeviceNumber;
  for (std::size_t i = 0; i < *count && static_cast<long>(numbers.size()) < kMaxListedDevices;
       ++i) {
    // Each interface is opened as a test and closed again at once. Only those that open take a
    // number, so the numbers run on from 17 with no gaps whatever fails.
    if (backend->Open(i)) numbers.push_back(number++);
  }
  return true;
}

long StatusFromPipeResult(int pipe_result, bool writing) {
  switch (pipe_result) {
    case kPipeNoDevice:
      return kUsbDeviceNotFound;
    case kPipeNoEvent:
      return kUsbInsufficientResources;
    case kPipeStartFailed:
      return writing ? kUsbFailedToWrite : kUsbIoError;
    default:
      return kUsbIoError;
  }
}

}  // namespace usbport
