#pragma once
// Waits and time-outs of the link, scaled by the test option.
namespace motionlink {

// `ms` times the time scale, at least 1 ms for a positive `ms`.
int ScaledMs(int ms);
void SleepMs(int ms);  // sleeps ScaledMs(ms)

}  // namespace motionlink
