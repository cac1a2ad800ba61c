#pragma once
// Timers, the message loop and its bounded pumps, mouse capture and cursors.
// Posted messages (from any thread) and timers are handed out on the thread
// that runs the loop, in order. The headless clock can be held and stepped
// by tests (SteppedClock); the Qt backend drives the same queue from its
// event loop.
#include <functional>
#include "platform/window/window_tree.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
inline constexpr DWORD INFINITE = 0xFFFFFFFF;

// Starts (or restarts) timer `id` of `window`: every `elapse` ms a WM_TIMER
// (wParam the id, lParam the proc) is queued, at most one waiting per timer.
// A null window gets a fresh id. Answers the id, 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
// Milliseconds of the layer's clock (the stepped one while a test holds it).
DWORD GetTickCount();
void PostQuitMessage(int exit_code);
// Waits for the next message (timers fire meanwhile); FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);

// Capture sends every mouse message to one window, wherever the mouse is;
// the window that loses it gets WM_CAPTURECHANGED (lParam: the new one).
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
HWND SetCapture(HWND window);  // answers the window that had it
BOOL ReleaseCapture();
HWND GetCapture();

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_HAND = 32649;
// The system cursors by IDC_* (the instance must be null).
HCURSOR LoadCursor(void* instance, int id);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace platform {

// Wrapping tick arithmetic: true when `due` is not after `now`, also across
// the clock's wrap every 49.7 days.
inline bool TicksReached(DWORD now, DWORD due) {
  return static_cast<std::int32_t>(now - due) >= 0;
}

// Holds the layer's clock at `start` for its lifetime; Advance moves it and
// queues the timers that fell due, once each, in the order they fell due.
class SteppedClock {
 public:
  explicit SteppedClock(DWORD start = 0);
  ~SteppedClock();
  SteppedClock(const SteppedClock&) = delete;
  SteppedClock& operator=(const SteppedClock&) = delete;
  void Advance(DWORD ms);
  // From now on every reading of the clock moves it on by `ms` after it
  // answered (0: held again). Work run in one call, which no test can step
  // from outside, then sees time pass with what it does: long work that
  // looks at the clock once a part (an entity, a turn) sees `ms` a part,
  // however fast or slow the machine.
  void MoveOnEachLook(DWORD ms);
};

// Whether a SteppedClock holds the clock (then only Advance fires timers).
bool ClockIsStepped();
// Queues WM_TIMER for the timers due now; answers how many.
int FireDueTimers();
// Milliseconds until the next timer is due (INFINITE: none).
DWORD NextTimerDue();
// Number of running timers; tests use it to see that nothing was left on.
int RunningTimers();
// Stops every timer and drops their waiting WM_TIMER messages (test clean-up).
void KillAllTimers();
// Dispatches what is queued now (and the timers due) until the queue is
// empty, WM_QUIT is next (left queued) or `max` messages went; answers the
// number dispatched. The bounded pump for loops that must not spin.
int PumpMessages(int max = 100000);
// One message, as the framework's DoEvents: takes and dispatches it (a WM_QUIT
// is put back); false when there was none.
bool DoEvents();
// Sleeps until a message is queued or a timer is due, at most `timeout_ms`.
bool WaitForMessage(DWORD timeout_ms);
// A turn for the window during long work on the loop's thread: what waits to
// be painted is painted, while everything a person does and every queued
// message and timer is held back, so nothing reaches the program's handlers.
// Answers whether Esc was pressed since the last turn (that key press is
// taken, not delivered). Headless nothing is painted, and an Esc key press
// queued as WM_KEYDOWN counts.
bool PaintHoldingInput();
// Runs the loop until WM_QUIT (answering its exit code) or until `timeout_ms`
// passed (answering -1).
int RunMessageLoop(DWORD timeout_ms = INFINITE);
// Functions run when the loop has emptied the queue (the framework's idle
// time, when update handlers refresh what bars show). Answers a handle for
// RemoveIdleHook.
int AddIdleHook(std::function<void()> hook);
void RemoveIdleHook(int handle);
void RunIdleHooks();
// Runs `call` once on the loop's thread, right after the top-level window of
// `window` was painted for the first time (at once, queued, when it has been
// painted already): work that nothing on the first painted window needs
// waits until it is on screen. Headless, where nothing is painted, the call
// runs at the next idle time.
void CallAfterFirstPaint(HWND window, std::function<void()> call);
// The id of a system cursor, for backends.
int CursorId(HCURSOR cursor);

}  // namespace platform
