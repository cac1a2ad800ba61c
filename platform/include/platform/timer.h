#pragma once
// Window timers. SetTimer and KillTimer keep the table of running timers;
// when they fire is up to the timer service behind them: by default a manual
// clock that tests move forward with AdvanceTimers, later the window
// backend's own timers. Callbacks always run on the thread that drives the
// service (the user-interface thread), never from inside SetTimer.
#include "platform/win_types.h"

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time_ms);

// Starts (or restarts, with the new period) timer `id` of `window`; each
// period calls `proc` with WM_TIMER, or posts WM_TIMER (wparam = id) to the
// window when `proc` is null. Answers `id`, or 0 for a period of 0 and for
// `id` 0.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period_ms, TIMERPROC proc);
// FALSE when no such timer runs.
BOOL KillTimer(HWND window, UINT_PTR id);

namespace platform {

// Where timers get their ticks.
class TimerService {
 public:
  virtual ~TimerService() = default;
  // A timer was started or restarted; the service calls FireTimer(window,
  // id) each period from now on.
  virtual void Start(HWND window, UINT_PTR id, UINT period_ms) = 0;
  virtual void Stop(HWND window, UINT_PTR id) = 0;
};

// Installs a service (null: the manual clock again). Running timers move to it.
void SetTimerService(TimerService* service);
// Runs one tick of a timer: its callback, or a posted WM_TIMER. Nothing
// when the timer no longer runs.
void FireTimer(HWND window, UINT_PTR id);

// The manual clock: moves time forward by `ms` and fires every timer due in
// that span, in time order (a timer due several times fires several times).
// Answers the number of ticks. Only while no other service is installed.
int AdvanceTimers(UINT ms);
// Number of running timers; tests use it to see that nothing was left on.
int RunningTimers();
// Stops every timer (tests clean up with it).
void KillAllTimers();

}  // namespace platform
