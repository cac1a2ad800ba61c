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
