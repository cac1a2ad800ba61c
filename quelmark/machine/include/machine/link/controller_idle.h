#pragma once
// Waiting for the controller to finish what it was given: its state is
// asked every `pause_ms` until it reads idle (0) or `limit_ms` have passed.
#include <cstdint>
#include <functional>
#include <vector>

class CMotionMgr;

// True once the controller read idle; false when the wait ran out (a state
// that cannot be read counts as not idle).
bool WaitForControllerIdle(CMotionMgr& link, int limit_ms, int pause_ms);

// The clock the waits for the controller run by: the steady clock and real
// pauses, unless a test holds a CountedClock.
namespace controller_wait {

std::int64_t NowMs();
void Pause(int ms);

// While it lives, the waits' clock stands still but for their pauses, which
// take no real time and are recorded in order; `on_pause` runs after each,
// the clock already moved on, so a test can have the controller change as
// the wait goes on. One at a time, on the thread that waits.
class CountedClock {
 public:
  CountedClock();
  ~CountedClock();
  CountedClock(const CountedClock&) = delete;
  CountedClock& operator=(const CountedClock&) = delete;

  std::int64_t now = 0;
  std::vector<int> pauses;
  std::function<void()> on_pause;
};

}  // namespace controller_wait
