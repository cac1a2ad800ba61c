#pragma once
// Message-loop scenarios that give the same results on every window backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "platform/loop/message_loop.h"

namespace loop_scenarios {

using ::testing::ElementsAre;

// Timers fire in the order they fall due, one WM_TIMER per timer however
// late, and stop when killed or when their window goes.
inline void TimerOrderWithASteppedClock() {
  platform::ClearMessageQueue();
  platform::SteppedClock clock(1000);
  std::vector<WPARAM> fired;
  std::vector<UINT_PTR> procs;
  HWND w = platform::CreateHeadlessWindow(10, 10, [&](HWND, UINT m, WPARAM wp, LPARAM) {
    if (m == WM_TIMER) fired.push_back(wp);
    return LRESULT{0};
  });
  static std::vector<UINT_PTR>* proc_log = nullptr;
  proc_log = &procs;
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 30, nullptr);
  const UINT_PTR free_id =
      SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) { proc_log->push_back(id); });
  EXPECT_NE(free_id, 0u);
  clock.Advance(30);
  platform::PumpMessages();
  EXPECT_THAT(fired, ElementsAre(2u));
  clock.Advance(30);  // 1060: timer 2 again, the free timer (due 1050) first
  platform::PumpMessages();
  EXPECT_THAT(fired, ElementsAre(2u, 2u));
  EXPECT_THAT(procs, ElementsAre(free_id));
  clock.Advance(500);  // far past all: each fires once, the longest overdue (2, due 1090) first
  platform::PumpMessages();
  EXPECT_THAT(fired, ElementsAre(2u, 2u, 2u, 1u));
  KillTimer(w, 2);
  KillTimer(nullptr, free_id);
  clock.Advance(100);
  platform::PumpMessages();
  EXPECT_THAT(fired, ElementsAre(2u, 2u, 2u, 1u, 1u));
  DestroyWindow(w);  // its timer goes with it
  clock.Advance(1000);
  EXPECT_EQ(platform::PumpMessages(), 0);
  proc_log = nullptr;
}

// Messages a worker thread posts arrive once each, in order, on the thread
// that runs the loop; the loop ends on the worker's WM_QUIT.
inline void WorkerThreadMessagesArriveInOrder() {
  platform::ClearMessageQueue();
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<WPARAM> got;
  bool wrong_thread = false;
  HWND w = platform::CreateHeadlessWindow(10, 10, [&](HWND, UINT m, WPARAM wp, LPARAM) {
    if (m == WM_USER + 7) {
      got.push_back(wp);
      wrong_thread = wrong_thread || std::this_thread::get_id() != ui;
    }
    return LRESULT{0};
  });
  constexpr int kCount = 2000;
  std::thread worker([w] {
    for (int i = 0; i < kCount; ++i) PostMessage(w, WM_USER + 7, static_cast<WPARAM>(i), 0);
    PostQuitMessage(42);
  });
  const int code = platform::RunMessageLoop(10000);
  worker.join();
  EXPECT_EQ(code, 42);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[i], static_cast<WPARAM>(i));
  EXPECT_FALSE(wrong_thread);
  DestroyWindow(w);
  platform::ClearMessageQueue();
}

// Long work's turn holds back queued messages and timers (nothing reaches a
// handler) and takes only a queued Esc key press, once; the rest is
// dispatched afterwards, in order.
inline void TurnHoldsTheQueueAndTakesEscape() {
  platform::ClearMessageQueue();
  std::vector<std::pair<UINT, WPARAM>> got;
  HWND w = platform::CreateHeadlessWindow(10, 10, [&](HWND, UINT m, WPARAM wp, LPARAM) {
    if (m == WM_USER || m == WM_KEYDOWN || m == WM_TIMER) got.emplace_back(m, wp);
    return LRESULT{0};
  });
  PostMessage(w, WM_USER, 1, 0);
  PostMessage(w, WM_KEYDOWN, 'A', 0);
  PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessage(w, WM_USER, 2, 0);
  platform::SteppedClock clock(1000);
  SetTimer(w, 5, 1, nullptr);
  clock.Advance(5);  // the timer is due, and queued, before the turn
  EXPECT_TRUE(platform::PaintHoldingInput());
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(platform::PaintHoldingInput());  // the one Esc was taken
  EXPECT_TRUE(got.empty());
  KillTimer(w, 5);
  platform::PumpMessages();
  EXPECT_THAT(got, ElementsAre(std::pair<UINT, WPARAM>(WM_USER, 1),
                               std::pair<UINT, WPARAM>(WM_KEYDOWN, 'A'),
                               std::pair<UINT, WPARAM>(WM_USER, 2)));
  DestroyWindow(w);
  platform::ClearMessageQueue();
}

}  // namespace loop_scenarios
