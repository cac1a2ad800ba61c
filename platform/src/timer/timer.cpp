/*
 * Emulates window timers with a table keyed by window and id. With a TimerService installed,
 * starts and kills are passed on to it. Without one, AdvanceTimers moves a manual clock and fires
 * due timers in due order, with ties broken by start order. Firing runs the callback outside the
 * lock, or posts WM_TIMER when there is none.
 */
#include "platform/timer.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/window.h"

namespace {

struct Timer {
  UINT period = 0;
  TIMERPROC proc = nullptr;
  unsigned long long due = 0;    // manual clock
  unsigned long long order = 0;  // start order breaks ties
};

using Key = std::pair<HWND, UINT_PTR>;

struct Timers {
  std::recursive_mutex lock;
  std::map<Key, Timer> running;
  platform::TimerService* service = nullptr;
  unsigned long long now = 0;
  unsigned long long started = 0;
};

Timers& timers() {
  static Timers t;
  return t;
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT period_ms, TIMERPROC proc) {
  // Setting an existing window and id again restarts that timer with the new period and callback.
  if (id == 0 || period_ms == 0) return 0;
  Timers& t = timers();
  std::lock_guard guard(t.lock);
  Timer& timer = t.running[Key{window, id}];
  timer.period = period_ms;
  timer.proc = proc;
  // With now at 100 and a period of 30, the timer is due at 130.
  timer.due = t.now + period_ms;
  timer.order = ++t.started;
  if (t.service != nullptr) t.service->Start(window, id, period_ms);
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  Timers& t = timers();
  std::lock_guard guard(t.lock);
  if (t.running.erase(Key{window, id}) == 0) return FALSE;
  if (t.service != nullptr) t.service->Stop(window, id);
  return TRUE;
}

namespace platform {

void SetTimerService(TimerService* service) {
  Timers& t = timers();
  std::lock_guard guard(t.lock);
  // The old service stops every timer before the new one restarts them, each due one period from
  // now.
  if (t.service != nullptr)
    for (auto const& [key, timer] : t.running) t.service->Stop(key.first, key.second);
  t.service = service;
  for (auto& [key, timer] : t.running) {
    timer.due = t.now + timer.period;
    if (service != nullptr) service->Start(key.first, key.second, timer.period);
  }
}

void FireTimer(HWND window, UINT_PTR id) {
  TIMERPROC proc = nullptr;
  {
    Timers& t = timers();
    std::lock_guard guard(t.lock);
    auto it = t.running.find(Key{window, id});
    if (it == t.running.end()) return;
    proc = it->second.proc;
  }
  // The callback may start or kill timers; the table is not held meanwhile.
  DWORD const time = static_cast<DWORD>(timers().now);
  if (proc != nullptr)
    proc(window, WM_TIMER, id, time);
  else
    PostMessage(window, WM_TIMER, id, 0);
}

int AdvanceTimers(UINT ms) {
  Timers& t = timers();
  unsigned long long const end = t.now + ms;
  int ticks = 0;
  for (;;) {
    Key key{};
    {
      std::lock_guard guard(t.lock);
      // While a service runs the timers, the manual clock fires nothing; ticks so far are returned
      // and now stays as it was.
      if (t.service != nullptr) return ticks;
      // The earliest due timer within the span.
      auto best = t.running.end();
      for (auto it = t.running.begin(); it != t.running.end(); ++it) {
        if (it->second.due > end) continue;
        if (best == t.running.end() || it->second.due < best->second.due ||
            (it->second.due == best->second.due && it->second.order < best->second.order))
          best = it;
      }
      if (best == t.running.end()) break;
      t.now = best->second.due;
      // Rescheduled before firing, so a period of 10 over a 35 ms span from 0 fires at 10, 20 and
      // 30.
      best->second.due += best->second.period;
      key = best->first;
    }
    FireTimer(key.first, key.second);
    ++ticks;
  }
  std::lock_guard guard(t.lock);
  // The clock ends at the span's end even when nothing was due.
  t.now = end;
  return ticks;
}

int RunningTimers() {
  Timers& t = timers();
  std::lock_guard guard(t.lock);
  return static_cast<int>(t.running.size());
}

void KillAllTimers() {
  Timers& t = timers();
  std::lock_guard guard(t.lock);
  if (t.service != nullptr)
    for (auto const& [key, timer] : t.running) t.service->Stop(key.first, key.second);
  t.running.clear();
}

}  // namespace platform
