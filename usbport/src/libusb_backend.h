#pragma once
#include <memory>

#include "usbport/usb_backend.h"

namespace usbport {

// The controller interfaces found through libusb-1.0.
std::shared_ptr<UsbBackend> MakeLibusbBackend();

}  // namespace usbport
