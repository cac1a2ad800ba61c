/*
 * Holds one process-wide queue of messages, guarded by a mutex and paired with a condition
 * variable that PostMessage signals. PostMessage appends at the back, and PeekMessage scans from
 * the front with a window and message-range filter, optionally taking the match. DispatchMessage
 * hands timer messages to their procedure and everything else to the window's SendMessage. Helpers
 * let the loop wait for posts, put a quit back at the front, take a queued Escape, drop a window's
 * messages, or dispatch every window message queued now.
 */
#include "message_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "window/window_object.h"

namespace platform::detail {
namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<MSG> messages;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window != nullptr && m.hwnd != window) return false;
  // A range of 0 to 0 matches every message, and a null window matches any window.
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

}  // namespace

bool WaitForQueued(DWORD timeout_ms) {
  std::unique_lock lock(TheQueue().mutex);
  // The predicate covers spurious wake-ups; the result is false when the timeout passes with the
  // queue still empty.
  return TheQueue().posted.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                    [] { return !TheQueue().messages.empty(); });
}

void PostFront(const MSG& msg) {
  std::lock_guard lock(TheQueue().mutex);
  TheQueue().messages.push_front(msg);
}

bool TakeQueuedEscape() {
  std::lock_guard lock(TheQueue().mutex);
  auto& messages = TheQueue().messages;
  // Takes the first queued Escape key-down of any window.
  const auto it = std::find_if(messages.begin(), messages.end(), [](const MSG& m) {
    return m.message == WM_KEYDOWN && m.wParam == static_cast<WPARAM>(VK_ESCAPE);
  });
  if (it == messages.end()) return false;
  messages.erase(it);
  return true;
}

void DropQueuedMessages(HWND window) {
  std::lock_guard lock(TheQueue().mutex);
  std::erase_if(TheQueue().messages, [&](const MSG& m) { return m.hwnd == window; });
}

}  // namespace platform::detail

using namespace platform::detail;

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Posts to unknown windows fail; a null window posts a thread-level message such as WM_QUIT.
  if (window != nullptr && FindWindow(window) == nullptr) return FALSE;
  {
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().messages.push_back(
        MSG{window, message, wparam, lparam, GetTickCount(), POINT{0, 0}});
  }
  TheQueue().posted.notify_all();
  platform::CurrentWindowBackend().MessagePosted();
  return TRUE;
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  std::lock_guard lock(TheQueue().mutex);
  auto& messages = TheQueue().messages;
  for (auto it = messages.begin(); it != messages.end(); ++it) {
    if (!Matches(*it, window, first, last)) continue;
    // A null msg allows testing for a match without copying it.
    if (msg != nullptr) *msg = *it;
    if (remove & PM_REMOVE) messages.erase(it);
    return TRUE;
  }
  return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A timer with a procedure calls it instead of the window's handler.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // The procedure gets the post time as its last argument.
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  // Thread messages without a timer procedure are dropped.
  if (msg->hwnd == nullptr) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace platform {

int DispatchPendingMessages() {
  // Take the window messages queued now; later posts wait for the next call.
  std::deque<MSG> batch;
  {
    std::lock_guard lock(TheQueue().mutex);
    auto& messages = TheQueue().messages;
    for (auto it = messages.begin(); it != messages.end();) {
      // Thread messages such as WM_QUIT stay queued, in order.
      if (it->hwnd != nullptr) {
        batch.push_back(*it);
        it = messages.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const MSG& m : batch) DispatchMessage(&m);
  return static_cast<int>(batch.size());
}

std::vector<MSG> PendingMessages() {
  std::lock_guard lock(TheQueue().mutex);
  // A snapshot; later posts do not change it.
  return {TheQueue().messages.begin(), TheQueue().messages.end()};
}

void ClearMessageQueue() {
  std::lock_guard lock(TheQueue().mutex);
  TheQueue().messages.clear();
}

}  // namespace platform
