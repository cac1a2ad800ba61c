// Timers, the loop that dispatches queued messages, capture and cursors.
#include "platform/loop/message_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "message_queue.h"
#include "platform/window/window_backend.h"
#include "window/window_object.h"

namespace platform {
namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  // Tick of the next firing.
  DWORD due;
  std::uint64_t order;  // creation, to break ties between timers due together
};

struct Timers {
  std::mutex mutex;
  std::vector<Timer> list;
  std::uint64_t next_order = 0;
  // Ids for window-less timers come from incrementing this, so the first is 0x7F01.
  UINT_PTR next_free_id = 0x7F00;
};

Timers& TheTimers() {
  static Timers timers;
  return timers;
}

// While stepped, GetTickCount returns g_now and adds g_step_per_look after each read: with start
// 1000 and step 5, reads give 1000, 1005, 1010.
std::atomic<bool> g_stepped{false};
std::atomic<DWORD> g_now{0};
std::atomic<DWORD> g_step_per_look{0};
std::atomic<HWND> g_capture{nullptr};
std::atomic<int> g_cursor{IDC_ARROW};

DWORD RealTicks() {
  using namespace std::chrono;
  // Truncated to 32 bits, so it wraps like a Windows tick count; unsigned differences such as
  // spent stay correct across the wrap.
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool QueuedTimer(HWND window, UINT_PTR id) {
  for (const MSG& m : PendingMessages())
    if (m.message == WM_TIMER && m.hwnd == window && m.wParam == id) return true;
  return false;
}

bool QuitIsNext() {
  MSG m{};
  // The unfiltered peek sees only the front message, so this is true only when a thread-level quit
  // is first in line.
  return PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) && m.message == WM_QUIT && m.hwnd == nullptr;
}

}  // namespace

SteppedClock::SteppedClock(DWORD start) {
  g_now = start;
  g_step_per_look = 0;
  g_stepped = true;
}

SteppedClock::~SteppedClock() {
  g_stepped = false;
  g_step_per_look = 0;
}

// Time moves first and due timers are posted at once, so a test sees their WM_TIMERs right after
// the call.
void SteppedClock::Advance(DWORD ms) {
  g_now += ms;
  FireDueTimers();
}

void SteppedClock::MoveOnEachLook(DWORD ms) {
  g_step_per_look = ms;
}

bool ClockIsStepped() {
  return g_stepped.load();
}

int FireDueTimers() {
  // Read once, because in stepped mode each read can move the clock.
  const DWORD now = GetTickCount();
  std::vector<Timer> due;
  {
    std::lock_guard lock(TheTimers().mutex);
    for (Timer& t : TheTimers().list) {
      if (!platform::TicksReached(now, t.due)) continue;
      due.push_back(t);
      // The next due time is counted from now and not from the old due time, so a late timer fires
      // once instead of catching up; an elapse of 0 becomes 1 ms.
      t.due = now + std::max<UINT>(1, t.elapse);
    }
  }
  std::stable_sort(due.begin(), due.end(), [now](const Timer& a, const Timer& b) {
    // Lateness uses the old due time copied before rescheduling: at now 100, a timer due at 90
    // goes before one due at 95.
    const auto late_a = now - a.due, late_b = now - b.due;  // the longest overdue first
    return late_a != late_b ? late_a > late_b : a.order < b.order;
  });
  int posted = 0;
  for (const Timer& t : due) {
    if (QueuedTimer(t.window, t.id)) continue;  // one waiting WM_TIMER per timer
    PostMessage(t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    ++posted;
  }
  return posted;
}

// Gives 0 when a timer is due, INFINITE when there are no timers, and otherwise the ms until the
// earliest.
DWORD NextTimerDue() {
  const DWORD now = GetTickCount();
  DWORD best = INFINITE;
  std::lock_guard lock(TheTimers().mutex);
  for (const Timer& t : TheTimers().list)
    best = std::min<DWORD>(best, platform::TicksReached(now, t.due) ? 0 : t.due - now);
  return best;
}

int RunningTimers() {
  std::lock_guard lock(TheTimers().mutex);
  return static_cast<int>(TheTimers().list.size());
}

void KillAllTimers() {
  std::vector<Timer> all;
  {
    std::lock_guard lock(TheTimers().mutex);
    // Copied because KillTimer takes this mutex itself and peeks the queue.
    all = TheTimers().list;
  }
  for (const Timer& t : all) KillTimer(t.window, t.id);
}

int PumpMessages(int max) {
  int count = 0;
  FireDueTimers();
  MSG m{};
  while (count < max && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Taken, not peeked first: another thread may post between the two.
    if (m.message == WM_QUIT && m.hwnd == nullptr) {
      detail::PostFront(m);
      break;
    }
    DispatchMessage(&m);
    ++count;
  }
  // The queue is empty: idle time, when bars and menus refresh their state.
  if (count < max && PendingMessages().empty()) RunIdleHooks();
  return count;
}

bool DoEvents() {
  FireDueTimers();
  MSG m{};
  if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  // A quit for any window stops here and goes back to the front of the queue for the caller's
  // loop.
  if (m.message == WM_QUIT) {
    detail::PostFront(m);
    return false;
  }
  DispatchMessage(&m);
  return true;
}

bool WaitForMessage(DWORD timeout_ms) {
  if (!PendingMessages().empty()) return true;
  DWORD wait = timeout_ms;
  // A stepped clock does not move while waiting, so timer due times must not shorten the wait.
  if (!g_stepped) wait = std::min(wait, NextTimerDue());
  // A wait of 0 means a timer is due already, so FireDueTimers below runs without blocking.
  if (wait > 0) detail::WaitForQueued(wait);
  FireDueTimers();
  return !PendingMessages().empty();
}

bool PaintHoldingInput() {
  return CurrentWindowBackend().PaintHoldingInput();
}

bool WindowBackend::PaintHoldingInput() {
  return detail::TakeQueuedEscape();
}

void CallAfterFirstPaint(HWND window, std::function<void()> call) {
  CurrentWindowBackend().AfterFirstPaint(window, std::move(call));
}

// This version ignores the window and runs the call at the next idle time in PumpMessages.
void WindowBackend::AfterFirstPaint(HWND /*window*/, std::function<void()> call) {
  // Once: the hook takes itself out before the call, which may pump.
  auto handle = std::make_shared<int>(0);
  *handle = AddIdleHook([handle, call = std::move(call)] {
    // The shared handle gets its value only after AddIdleHook returns, and 0 marks a hook that has
    // already run.
    if (*handle == 0) return;
    RemoveIdleHook(std::exchange(*handle, 0));
    call();
  });
}

int RunMessageLoop(DWORD timeout_ms) {
  return CurrentWindowBackend().RunMessageLoop(timeout_ms);
}

// Returns the quit's wParam, or -1 once timeout_ms of real time has passed. An INFINITE timeout
// waits in 1000 ms slices.
int WindowBackend::RunMessageLoop(DWORD timeout_ms) {
  const DWORD start = RealTicks();
  for (;;) {
    PumpMessages();
    MSG m{};
    if (QuitIsNext()) {
      PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
      return static_cast<int>(m.wParam);
    }
    // Real ticks, so a stepped clock does not stop or speed up the timeout.
    const DWORD spent = RealTicks() - start;
    if (timeout_ms != INFINITE && spent >= timeout_ms) return -1;
    WaitForMessage(timeout_ms == INFINITE ? 1000 : timeout_ms - spent);
  }
}

// Cursor handles are the cursor ids cast to pointers, as LoadCursor makes them.
int CursorId(HCURSOR cursor) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(cursor));
}

}  // namespace platform

using namespace platform;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window != nullptr && !IsWindow(window)) return 0;
  {
    std::lock_guard lock(TheTimers().mutex);
    auto& list = TheTimers().list;
    // Window-less timers ignore the passed id and get a new one on every call.
    if (window == nullptr) id = ++TheTimers().next_free_id;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    const Timer t{window,
                  id,
                  elapse,
                  proc,
                  GetTickCount() + std::max<UINT>(1, elapse),
                  TheTimers().next_order++};
    if (it == list.end()) {
      list.push_back(t);
    } else {
      *it = t;  // restarting keeps one timer
    }
  }
  // Called outside the lock.
  CurrentWindowBackend().TimersChanged();
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  {
    std::lock_guard lock(TheTimers().mutex);
    auto& list = TheTimers().list;
    const auto before = list.size();
    std::erase_if(list, [&](const Timer& t) { return t.window == window && t.id == id; });
    if (list.size() == before) return FALSE;
  }
  // A WM_TIMER still waiting for it goes too.
  MSG m{};
  // Removes queued WM_TIMERs of the window for as long as the first one found carries this id.
  while (PeekMessage(&m, window, WM_TIMER, WM_TIMER, PM_NOREMOVE) && m.wParam == id)
    PeekMessage(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE);
  CurrentWindowBackend().TimersChanged();
  return TRUE;
}

namespace platform::detail {
// Timers of a destroyed window stop.
void ForgetTimers(HWND window) {
  std::lock_guard lock(TheTimers().mutex);
  std::erase_if(TheTimers().list, [&](const Timer& t) { return t.window == window; });
  // A destroyed window also loses the mouse capture.
  if (g_capture.load() == window) g_capture = nullptr;
}
}  // namespace platform::detail

DWORD GetTickCount() {
  // fetch_add returns the value before the step is added.
  return g_stepped ? g_now.fetch_add(g_step_per_look.load()) : RealTicks();
}

void PostQuitMessage(int exit_code) {
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  for (;;) {
    FireDueTimers();
    if (PeekMessage(msg, window, first, last, PM_REMOVE))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    // A filtered peek can pass over a quit, so the front of the queue is checked as well.
    if (QuitIsNext()) {
      PeekMessage(msg, nullptr, 0, 0, PM_REMOVE);
      return FALSE;
    }
    WaitForMessage(1000);
  }
}

BOOL TranslateMessage(const MSG* /*msg*/) {
  return TRUE;
}

HWND SetCapture(HWND window) {
  // A handle that is not a live window acts as a release.
  HWND now = IsWindow(window) ? window : nullptr;
  HWND old = g_capture.exchange(now);
  if (now != nullptr || old != nullptr) CurrentWindowBackend().CaptureChanged(now);
  // The window losing capture learns the new holder through lParam.
  if (old != nullptr && old != now)
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(now));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = g_capture.exchange(nullptr);
  if (old != nullptr) {
    CurrentWindowBackend().CaptureChanged(nullptr);
    SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() {
  HWND c = g_capture.load();
  // The holder may have been destroyed since it took capture.
  return IsWindow(c) ? c : nullptr;
}

HCURSOR LoadCursor(void* instance, int id) {
  // Only the built-in cursors with a null instance load; the handle is the id itself.
  if (instance != nullptr) return nullptr;
  switch (id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_SIZEALL:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_HAND:
      return reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(id));
    default:
      return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  const int id = cursor ? CursorId(cursor) : 0;
  const int old = g_cursor.exchange(id);
  // The backend is told only when the shape actually changes; id 0 means no cursor.
  if (old != id) CurrentWindowBackend().SetCursorShape(id);
  return old ? reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(old)) : nullptr;
}

HCURSOR GetCursor() {
  const int id = g_cursor.load();
  return id ? reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(id)) : nullptr;
}
