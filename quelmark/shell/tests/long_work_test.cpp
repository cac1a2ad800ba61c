// Long work's bar and turns on the headless backend with a held clock: the
// bar waits for the delay, turns are rate-limited, Esc cancels only what can
// be cancelled, and the bar goes with the work.
#include <gtest/gtest.h>

#include <memory>

#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window.h"
#include "shell/work/long_work.h"

namespace {

class LongWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageQueue();
    platform::FrameDescription description;
    description.title = "work";
    frame = platform::Frame::Create(description);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    frame.reset();
    platform::ClearMessageQueue();
  }
  void PressEscape() const { PostMessage(frame->Window(), WM_KEYDOWN, VK_ESCAPE, 0); }

  platform::SteppedClock clock{5000};
  std::unique_ptr<platform::Frame> frame;
};

TEST_F(LongWorkTest, BarWaitsForTheDelayThenFollowsAtMostEveryTurn) {
  {
    CLongWork work(frame.get(), "Reading drawing...", true);
    work.Report(0.1);
    clock.Advance(CLongWork::kTurnEveryMs);
    work.Report(0.2);  // a turn, but too early for the bar
    EXPECT_FALSE(frame->Progress().visible);
    clock.Advance(CLongWork::kShowAfterMs - CLongWork::kTurnEveryMs);
    work.Report(0.25);
    ASSERT_TRUE(frame->Progress().visible);
    EXPECT_EQ(frame->Progress().text, "Reading drawing...");
    EXPECT_EQ(frame->Progress().percent, 25);
    clock.Advance(CLongWork::kTurnEveryMs - 1);
    work.Report(0.5);  // within the turn's period: the bar stays
    EXPECT_EQ(frame->Progress().percent, 25);
    clock.Advance(1);
    work.Report(0.5);
    EXPECT_EQ(frame->Progress().percent, 50);
    // A new stage shows at once, from nothing done.
    work.Stage("Cleaning up contours...");
    EXPECT_EQ(frame->Progress().text, "Cleaning up contours...");
    EXPECT_EQ(frame->Progress().percent, 0);
    EXPECT_FALSE(work.Cancelled());
  }
  EXPECT_FALSE(frame->Progress().visible);
}

TEST_F(LongWorkTest, ShortWorkShowsNothing) {
  {
    CLongWork work(frame.get(), "Reading drawing...", true);
    for (int i = 0; i < 5; ++i) {
      clock.Advance(CLongWork::kShowAfterMs / 5 - 1);
      work.Report(i / 5.0);
    }
    work.Stage("Cleaning up contours...");
    EXPECT_FALSE(work.BarShown());
  }
  EXPECT_FALSE(frame->Progress().visible);
}

TEST_F(LongWorkTest, LargeWorkShowsItsBarAtOnceAndEachStage) {
  CLongWork work(frame.get(), "Building job...", false);
  work.ShowAtOnceFor(CLongWork::kLargeToBuild - 1, CLongWork::kLargeToBuild);
  EXPECT_FALSE(frame->Progress().visible);
  work.ShowAtOnceFor(CLongWork::kLargeToBuild, CLongWork::kLargeToBuild);
  EXPECT_TRUE(frame->Progress().visible);
  EXPECT_EQ(frame->Progress().text, "Building job...");
  work.Stage("Writing file...");
  EXPECT_EQ(frame->Progress().text, "Writing file...");
}

TEST_F(LongWorkTest, EscapeSetsTheAbortFlagOnlyOfWorkThatCanBeCancelled) {
  for (const bool cancellable : {true, false}) {
    SCOPED_TRACE(cancellable);
    CLongWork work(frame.get(), "Building job...", cancellable);
    PressEscape();
    work.Report(0.3);  // no turn yet: the key waits
    EXPECT_FALSE(work.AbortFlag());
    clock.Advance(CLongWork::kTurnEveryMs);
    work.Report(0.3);
    EXPECT_EQ(work.AbortFlag(), cancellable);
    EXPECT_TRUE(platform::PendingMessages().empty());  // the key was taken either way
  }
}

TEST_F(LongWorkTest, OtherInputWaitsUntilTheWorkHasEnded) {
  int clicks = 0;
  HWND target = platform::CreateHeadlessWindow(10, 10, [&](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_LBUTTONDOWN) ++clicks;
    return LRESULT{0};
  });
  {
    CLongWork work(frame.get(), "Reading drawing...", true);
    PostMessage(target, WM_LBUTTONDOWN, 0, 0);
    for (int i = 0; i < 10; ++i) {
      clock.Advance(CLongWork::kTurnEveryMs);
      work.Report(i / 10.0);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(work.Cancelled());
  }
  platform::PumpMessages();
  EXPECT_EQ(clicks, 1);
  DestroyWindow(target);
}

}  // namespace
