#pragma once
// The pipe library: one bulk transfer per call to the controller with the given
// device number (the present controllers are numbered from 17 in enumeration
// order). Each call finds the device again; nothing is kept between calls, and
// two transfers must not run at once.
//
// Results: the number of bytes transferred, or
//   -1 the transfer did not complete in time, or its completion failed
//   -2 no device of that number (or it could not be opened)
//   -3 no completion resource (not used by this implementation)
//   -4 the transfer could not be started
extern "C" {
int ReadDataD13(int device_number, void* buffer, unsigned long length, unsigned long timeout_ms);
int WriteDataD13(int device_number, const void* buffer, unsigned long length,
                 unsigned long timeout_ms);
}

namespace usbport {
inline constexpr int kFirstDeviceNumber = 17;
inline constexpr int kPipeTimedOut = -1;
inline constexpr int kPipeNoDevice = -2;
inline constexpr int kPipeNoEvent = -3;
inline constexpr int kPipeStartFailed = -4;
}  // namespace usbport
