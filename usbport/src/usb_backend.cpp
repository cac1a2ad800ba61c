/*
 * Holds, behind a mutex, the one backend that every transfer uses. The libusb backend is created
 * on first use when none is installed.
 */
#include "usbport/usb_backend.h"

#include <mutex>

#include "libusb_backend.h"

namespace usbport {
namespace {

std::mutex& BackendMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<UsbBackend>& Installed() {
  static std::shared_ptr<UsbBackend> backend;
  return backend;
}

}  // namespace

std::shared_ptr<UsbBackend> SetBackend(std::shared_ptr<UsbBackend> backend) {
  std::lock_guard lock(BackendMutex());
  // Returning the previous backend lets a caller such as ScopedFakeUsb put it back later.
  auto previous = std::move(Installed());
  Installed() = std::move(backend);
  return previous;
}

std::shared_ptr<UsbBackend> CurrentBackend() {
  std::lock_guard lock(BackendMutex());
  // libusb starts only when a transfer first needs it.
  if (!Installed()) Installed() = MakeLibusbBackend();
  return Installed();
}

}  // namespace usbport
