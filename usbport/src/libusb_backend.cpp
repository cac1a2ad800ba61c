/*
 * Finds the controller boards through libusb by vendor and product id and claims interface 0 on
 * them for bulk transfers. CountInterfaces takes a fresh device list and keeps a reference to each
 * matching device. Open indexes into that list, so an index only means something after the latest
 * count. An opened interface maps pipe numbers to its endpoints in descriptor order and checks
 * each endpoint's direction before a transfer. One mutex guards the list for both calls.
 */
#include "libusb_backend.h"

#include <libusb.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace usbport {
namespace {

// Vendor and product ids of the controller boards' USB interface. The
// controller's own driver package names them; a board with other ids goes here.
struct UsbId {
  std::uint16_t vendor;
  std::uint16_t product;
};
// A device matching any vendor and product pair in this table counts as a controller.
constexpr UsbId kControllerIds[] = {
    {0x0471, 0x0666},
};
constexpr int kInterfaceNumber = 0;

bool IsController(libusb_device* device) {
  libusb_device_descriptor desc{};
  if (libusb_get_device_descriptor(device, &desc) != 0) return false;
  for (const auto& id : kControllerIds) {
    if (desc.idVendor == id.vendor && desc.idProduct == id.product) return true;
  }
  return false;
}

// Endpoint addresses of the interface, in descriptor order: the pipe numbers.
std::vector<std::uint8_t> Endpoints(libusb_device* device) {
  std::vector<std::uint8_t> endpoints;
  libusb_config_descriptor* config = nullptr;
  // Without an active configuration the interface gets no endpoints, so every transfer on it is
  // refused.
  if (libusb_get_active_config_descriptor(device, &config) != 0) return endpoints;
  if (config->bNumInterfaces > kInterfaceNumber &&
      config->interface[kInterfaceNumber].num_altsetting > 0) {
    // Only the first alternate setting is read. Because pipe n is its n-th endpoint, a write on
    // pipe 3 needs at least four endpoints.
    const libusb_interface_descriptor& alt = config->interface[kInterfaceNumber].altsetting[0];
    for (int i = 0; i < alt.bNumEndpoints; ++i)
      endpoints.push_back(alt.endpoint[i].bEndpointAddress);
  }
  libusb_free_config_descriptor(config);
  return endpoints;
}

PipeResult FromLibusb(int rc, int transferred) {
  PipeResult result;
  // A negative count is clamped to 0; a transfer that timed out or failed keeps the bytes it did
  // move.
  result.transferred = transferred > 0 ? static_cast<std::size_t>(transferred) : 0;
  if (rc == 0) {
    result.outcome = PipeResult::Outcome::kDone;
  } else if (rc == LIBUSB_ERROR_TIMEOUT) {
    result.outcome = PipeResult::Outcome::kTimedOut;
  } else if (rc == LIBUSB_ERROR_INVALID_PARAM || rc == LIBUSB_ERROR_NO_MEM ||
             rc == LIBUSB_ERROR_NOT_SUPPORTED) {
    // These errors mean the transfer never started. Every other error, such as a stall or a lost
    // device, counts as failed.
    result.outcome = PipeResult::Outcome::kRefused;
  } else {
    result.outcome = PipeResult::Outcome::kFailed;
  }
  return result;
}

class LibusbInterface : public UsbInterface {
 public:
  LibusbInterface(libusb_device_handle* handle, std::vector<std::uint8_t> endpoints)
      : handle_(handle), endpoints_(std::move(endpoints)) {}
  ~LibusbInterface() override {
    libusb_release_interface(handle_, kInterfaceNumber);
    libusb_close(handle_);
  }

  PipeResult Read(int pipe, std::span<std::uint8_t> buffer, unsigned timeout_ms) override {
    return Bulk(pipe, LIBUSB_ENDPOINT_IN, buffer.data(), buffer.size(), timeout_ms);
  }
  PipeResult Write(int pipe, std::span<const std::uint8_t> data, unsigned timeout_ms) override {
    // libusb takes a non-const pointer but does not write through it for OUT.
    return Bulk(pipe, LIBUSB_ENDPOINT_OUT, const_cast<std::uint8_t*>(data.data()), data.size(),
                timeout_ms);
  }
  void ResetPipe(int pipe) override {
    if (pipe >= 0 && static_cast<std::size_t>(pipe) < endpoints_.size()) {
      libusb_clear_halt(handle_, endpoints_[static_cast<std::size_t>(pipe)]);
    }
  }

 private:
  PipeResult Bulk(int pipe, int direction, std::uint8_t* data, std::size_t length,
                  unsigned timeout_ms) {
    if (pipe < 0 || static_cast<std::size_t>(pipe) >= endpoints_.size() || length > INT32_MAX)
      return {PipeResult::Outcome::kRefused, 0};
    std::uint8_t endpoint = endpoints_[static_cast<std::size_t>(pipe)];
    // The endpoint's direction bit must match, so a read on an OUT endpoint is refused before
    // libusb is called.
    if ((endpoint & LIBUSB_ENDPOINT_DIR_MASK) != direction)
      return {PipeResult::Outcome::kRefused, 0};
    int transferred = 0;
    // libusb reads 0 as "wait for ever"; a time-out of 0 asks for a poll.
    int rc = libusb_bulk_transfer(handle_, endpoint, data, static_cast<int>(length), &transferred,
                                  timeout_ms == 0 ? 1 : timeout_ms);
    return FromLibusb(rc, transferred);
  }

  libusb_device_handle* handle_;
  std::vector<std::uint8_t> endpoints_;
};

class LibusbBackend : public UsbBackend {
 public:
  // After a failed libusb_init every count returns nullopt, so no device is ever listed.
  LibusbBackend() { ready_ = libusb_init(&context_) == 0; }
  ~LibusbBackend() override {
    Forget();
    if (ready_) libusb_exit(context_);
  }

  std::optional<std::size_t> CountInterfaces() override {
    std::lock_guard lock(mutex_);
    if (!ready_) return std::nullopt;
    // References from the previous count are dropped first, so devices_ holds only the latest
    // list.
    Forget();
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(context_, &list);
    if (n < 0) return std::nullopt;
    for (ssize_t i = 0; i < n; ++i) {
      // The extra reference keeps each controller alive after the list is freed with its
      // references dropped.
      if (IsController(list[i])) devices_.push_back(libusb_ref_device(list[i]));
    }
    libusb_free_device_list(list, 1);
    return devices_.size();
  }

  std::unique_ptr<UsbInterface> Open(std::size_t index) override {
    std::lock_guard lock(mutex_);
    if (index >= devices_.size()) return nullptr;
    libusb_device_handle* handle = nullptr;
    if (libusb_open(devices_[index], &handle) != 0) return nullptr;
    // A kernel driver bound to the interface is detached for the claim and reattached when the
    // interface is released.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    if (libusb_claim_interface(handle, kInterfaceNumber) != 0) {
      libusb_close(handle);
      return nullptr;
    }
    return std::make_unique<LibusbInterface>(handle, Endpoints(devices_[index]));
  }

 private:
  // Drops the references taken in CountInterfaces. It also runs from the destructor, before
  // libusb_exit.
  void Forget() {
    for (auto* device : devices_) libusb_unref_device(device);
    devices_.clear();
  }

  std::mutex mutex_;
  libusb_context* context_ = nullptr;
  bool ready_ = false;
  std::vector<libusb_device*> devices_;
};

}  // namespace

std::shared_ptr<UsbBackend> MakeLibusbBackend() {
  return std::make_shared<LibusbBackend>();
}

}  // namespace usbport
