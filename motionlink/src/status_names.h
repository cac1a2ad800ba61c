#pragma once
// Names of the USB transfer statuses (20) and of the controller statuses (74).
#include <string>

namespace motionlink {

inline constexpr long kUsbStatusCount = 20;
inline constexpr long kControllerStatusCount = 74;

const char* UsbStatusName(long code);         // null outside 0..19
std::string ControllerStatusName(long code);  // empty outside 0..73

}  // namespace motionlink
