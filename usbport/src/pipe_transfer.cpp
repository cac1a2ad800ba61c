#include "usbport/pipe_transfer.h"

#include <cstdint>
#include <memory>

#include "usbport/usb_backend.h"

namespace usbport {
namespace {

// The interface with the given device number: the present interfaces that
// can be opened are numbered from 17. A number that matches none ends on the
// last interface enumerated, when that one could be opened.
std::unique_ptr<UsbInterface> FindDevice(UsbBackend& backend, int device_number) {
  auto count = backend.CountInterfaces();
  if (!count || *count == 0) return nullptr;
  int number = kFirstDeviceNumber - 1;
  std::unique_ptr<UsbInterface> last;
  for (std::size_t i = 0; i < *count; ++i) {
    last = backend.Open(i);
    if (!last) continue;
    if (++number == device_number) return last;
  }
  return last;  // the last interface's own test open decides
}

int Transfer(int device_number, bool read, std::uint8_t* buffer, unsigned long length,
             unsigned long timeout_ms) {
  auto backend = CurrentBackend();
  auto device = FindDevice(*backend, device_number);
  if (!device) return kPipeNoDevice;
  if (buffer == nullptr && length > 0) return kPipeStartFailed;
  const unsigned timeout =
      static_cast<unsigned>(timeout_ms > 0xFFFFFFFFul ? 0xFFFFFFFFul : timeout_ms);
  const int pipe = read ? kReadPipe : kWritePipe;
  PipeResult result = read ? device->Read(pipe, {buffer, length}, timeout)
                           : device->Write(pipe, {buffer, length}, timeout);
  switch (result.outcome) {
    case PipeResult::Outcome::kDone:
      return static_cast<int>(result.transferred > 0x7FFFFFFF ? 0x7FFFFFFF : result.transferred);
    case PipeResult::Outcome::kRefused:
      return kPipeStartFailed;
    case PipeResult::Outcome::kTimedOut:
    case PipeResult::Outcome::kFailed:
      // A stuck pipe is reset so the next transfer starts clean.
      device->ResetPipe(pipe);
      return kPipeTimedOut;
  }
  return kPipeTimedOut;
}

}  // namespace
}  // namespace usbport

extern "C" int ReadDataD13(int device_number, void* buffer, unsigned long length,
                           unsigned long timeout_ms) {
  return usbport::Transfer(device_number, true, static_cast<std::uint8_t*>(buffer), length,
                           timeout_ms);
}

extern "C" int WriteDataD13(int device_number, const void* buffer, unsigned long length,
                            unsigned long timeout_ms) {
  // The write path never writes through the pointer.
  auto* bytes = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(buffer));
  return usbport::Transfer(device_number, false, bytes, length, timeout_ms);
}
