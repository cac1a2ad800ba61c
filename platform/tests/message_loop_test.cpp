#include "loop_scenarios.h"
#include "platform/window/window_backend.h"

namespace {

using ::testing::ElementsAre;

TEST(HeadlessLoopScenarios, TimerOrderWithASteppedClock) {
  loop_scenarios::TimerOrderWithASteppedClock();
}

TEST(HeadlessLoopScenarios, WorkerThreadMessagesArriveInOrder) {
  loop_scenarios::WorkerThreadMessagesArriveInOrder();
}

TEST(HeadlessLoopScenarios, TurnHoldsTheQueueAndTakesEscape) {
  loop_scenarios::TurnHoldsTheQueueAndTakesEscape();
}

// A clock moved on by each look: work run in one call sees time pass with
// the looks it makes, and timers fall due on it as on a clock stepped from
// outside; held again, it stands.
TEST(MessageLoop, AClockMovedOnEachLookCountsTheLooks) {
  platform::ClearMessageQueue();
  platform::SteppedClock clock(1000);
  std::vector<DWORD> fired_at;
  HWND w = platform::CreateHeadlessWindow(5, 5, [&](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_TIMER) fired_at.push_back(GetTickCount());
    return LRESULT{0};
  });
  SetTimer(w, 1, 100, nullptr);  // due at 1100
  clock.MoveOnEachLook(10);
  std::vector<DWORD> seen;
  for (int i = 0; i < 3; ++i) seen.push_back(GetTickCount());
  EXPECT_THAT(seen, ElementsAre(1000u, 1010u, 1020u));
  // The pumps' own looks move the clock until the timer is due.
  for (int pumps = 0; fired_at.empty() && pumps < 100; ++pumps) platform::PumpMessages();
  ASSERT_EQ(fired_at.size(), 1u);
  EXPECT_GT(fired_at[0], 1100u);
  EXPECT_LT(fired_at[0], 1200u) << "fired at the first look past its time";
  clock.MoveOnEachLook(0);
  const DWORD held = GetTickCount();
  EXPECT_EQ(GetTickCount(), held);
  KillTimer(w, 1);
  DestroyWindow(w);
}

TEST(MessageLoop, PumpsAreBoundedAndLeaveTheQuitForTheLoop) {
  platform::ClearMessageQueue();
  int seen = 0;
  HWND w = platform::CreateHeadlessWindow(5, 5, [&](HWND h, UINT m, WPARAM, LPARAM) {
    // A handler that posts again would spin an unbounded pump for ever.
    if (m == WM_USER) {
      ++seen;
      PostMessage(h, WM_USER, 0, 0);
    }
    return LRESULT{0};
  });
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(platform::PumpMessages(50), 50);
  EXPECT_EQ(seen, 50);
  platform::ClearMessageQueue();
  PostQuitMessage(3);
  PostMessage(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(platform::PumpMessages(), 0);  // the quit is next: nothing passes it
  EXPECT_FALSE(platform::DoEvents());      // and it is put back
  MSG m{};
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_TRUE(platform::DoEvents());
  EXPECT_FALSE(platform::DoEvents());
  EXPECT_EQ(platform::RunMessageLoop(20), -1);  // nothing comes: it times out
  DestroyWindow(w);
}

TEST(MessageLoop, CaptureAndCursorAreTrackedAndTold) {
  std::vector<UINT> messages;
  HWND a = platform::CreateHeadlessWindow(5, 5, [&](HWND, UINT m, WPARAM, LPARAM) {
    messages.push_back(m);
    return LRESULT{0};
  });
  HWND b = platform::CreateHeadlessWindow(5, 5);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(messages.back(), WM_CAPTURECHANGED);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(b);
  HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
  HCURSOR old = SetCursor(cross);
  EXPECT_EQ(GetCursor(), cross);
  SetCursor(old);
}

}  // namespace
