// Arbitrary controller replies through the fake USB device: every read the
// link makes is answered by the next reply of the input (see
// reply_fuzz_driver.h). The fake device never waits and the link runs with
// no time at all, so a run takes microseconds.
#include <cstdint>
#include <memory>

#include "link_test_options.h"
#include "reply_fuzz_driver.h"
#include "usbport/pipe_transfer.h"
#include "usbport_testing/fake_usb.h"

namespace {

usbport::fake::FakeUsbBackend& Backend() {
  // Lives until the process ends: the transfer functions hold it.
  static auto* usb = new usbport::fake::ScopedFakeUsb();
  return usb->Backend();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  motionlink::LinkTestOptions options;
  options.time_scale = 0;  // every receive one poll, no pauses
  options.local_addresses = {"127.0.0.1"};
  options.broadcast_targets = {"127.0.0.1"};
  motionlink::SetLinkTestOptions(options);
  replyfuzz::SilenceMessageBoxes();
  Backend();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const replyfuzz::Input input = replyfuzz::Parse(data, size);
  auto device = std::make_shared<usbport::fake::ScriptedUsbDevice>();
  for (const auto& reply : input.replies) {
    if (reply.silent)
      device->QueueReadTimeout();
    else
      device->QueueRead(reply.bytes);
  }
  Backend().DetachAll();
  Backend().Attach(device);

  CMotionMgr link;
  if (link.OpenUSBDevices(usbport::kFirstDeviceNumber) != 0) std::abort();
  link.m_isOpen = true;
  replyfuzz::RunCommand(link, input, [&](std::uint8_t code) {
    std::size_t n = 0;
    for (const auto& write : device->Writes()) n += !write.empty() && write[0] == code;
    return n;
  });
  Backend().DetachAll();  // nothing of a run outlives it
  return 0;
}
