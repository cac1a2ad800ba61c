#pragma once
// State shared by the Hx_* transfer functions: the current device.
#include <vector>

namespace usbport {

// Number of the device that reads and writes go to; 0 when none is open.
long CurrentDevice();
void SetCurrentDevice(long number);

// Device numbers of the controllers present (17, 18, ...); false when the USB
// stack cannot list devices.
bool ListDeviceNumbers(std::vector<long>& numbers);

// Status code for a negative pipe-library result.
long StatusFromPipeResult(int pipe_result, bool writing);

}  // namespace usbport
