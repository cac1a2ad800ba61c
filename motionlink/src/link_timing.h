#pragma once
// Waits and time-outs of the link, scaled by the test option.
#include <chrono>

namespace motionlink {

// `ms` times the time scale, at least 1 ms for a positive `ms` and scale.
int ScaledMs(int ms);
// A pause between attempts: ScaledMs(ms).
void SleepMs(int ms);

// The end of one receive window. Everything heard inside the window (stale or
// foreign replies that are skipped included) counts against it.
class Deadline {
 public:
  explicit Deadline(int ms);
  int RemainingMs() const;
  bool Passed() const { return std::chrono::steady_clock::now() >= at_; }

 private:
  std::chrono::steady_clock::time_point at_;
};

}  // namespace motionlink
