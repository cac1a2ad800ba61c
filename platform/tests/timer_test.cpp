/*
 * Tests the platform timers. SetTimer and KillTimer run on a manual clock that AdvanceTimers moves
 * forward; a timer with no callback posts WM_TIMER instead; running timers can be handed to an
 * installed TimerService; and a callback may kill its own timer. Ticks reach record_tick, which
 * appends each timer id to g_ticks. The Timers fixture clears that list before each test.
 * Afterwards it kills all timers, removes any service and empties the message queue, so nothing
 * carries over to the next test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/timer.h"
#include "platform/window.h"

namespace {

std::vector<UINT_PTR> g_ticks;

void record_tick(HWND, UINT message, UINT_PTR id, DWORD) {
  // Only WM_TIMER calls are recorded.
  if (message == WM_TIMER) g_ticks.push_back(id);
}

class Timers : public ::testing::Test {
 protected:
  void SetUp() override { g_ticks.clear(); }
  void TearDown() override {
    platform::KillAllTimers();
    platform::SetTimerService(nullptr);
    platform::ClearMessageQueue();
  }
};

TEST_F(Timers, TheManualClockFiresDueTimersInTimeOrder) {
  HWND w = platform::CreateHeadlessWindow(10, 10);
  EXPECT_EQ(SetTimer(w, 1, 100, record_tick), 1u);
  EXPECT_EQ(SetTimer(w, 2, 30, record_tick), 2u);
  // Within 99 ms the 30 ms timer fires at 30, 60 and 90, and the 100 ms one not yet. AdvanceTimers
  // returns the number of ticks.
  EXPECT_EQ(platform::AdvanceTimers(99), 3);
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{2, 2, 2}));
  EXPECT_EQ(platform::AdvanceTimers(1), 1);
  EXPECT_EQ(g_ticks.back(), 1u);
  // Restarting changes the period from now on.
  SetTimer(w, 1, 10, record_tick);
  g_ticks.clear();
  platform::AdvanceTimers(25);
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{1, 2, 1}));
  EXPECT_TRUE(KillTimer(w, 1));
  // Killing the same timer a second time fails.
  EXPECT_FALSE(KillTimer(w, 1));
  EXPECT_EQ(platform::RunningTimers(), 1);
  // Id 0 and period 0 are both refused with a return of 0.
  EXPECT_EQ(SetTimer(w, 0, 10, record_tick), 0u);
  EXPECT_EQ(SetTimer(w, 3, 0, record_tick), 0u);
  DestroyWindow(w);
}

TEST_F(Timers, WithoutACallbackTheWindowGetsWmTimer) {
  HWND w = platform::CreateHeadlessWindow(10, 10);
  // With a null callback, the tick is queued for the window as WM_TIMER with the timer id in
  // wParam.
  SetTimer(w, 7, 50, nullptr);
  platform::AdvanceTimers(50);
  std::vector<MSG> queued = platform::PendingMessages();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].message, WM_TIMER);
  EXPECT_EQ(queued[0].wParam, 7u);
  DestroyWindow(w);
}

// Records Start and Stop calls instead of running a clock, so the test delivers ticks itself
// through FireTimer.
class Recording_Service : public platform::TimerService {
 public:
  void Start(HWND, UINT_PTR id, UINT period) override { started.push_back({id, period}); }
  void Stop(HWND, UINT_PTR id) override { stopped.push_back(id); }
  std::vector<std::pair<UINT_PTR, UINT>> started;
  std::vector<UINT_PTR> stopped;
};

TEST_F(Timers, AnInstalledServiceDrivesTheTicks) {
  Recording_Service service;
  // The timer starts on the manual clock, so installing the service must move it across.
  SetTimer(nullptr, 5, 40, record_tick);
  platform::SetTimerService(&service);
  ASSERT_EQ(service.started.size(), 1u) << "running timers move to the service";
  EXPECT_EQ(platform::AdvanceTimers(1000), 0) << "the manual clock is off";
  platform::FireTimer(nullptr, 5);
  EXPECT_EQ(g_ticks, (std::vector<UINT_PTR>{5}));
  KillTimer(nullptr, 5);
  EXPECT_EQ(service.stopped, (std::vector<UINT_PTR>{5}));
  platform::FireTimer(nullptr, 5);  // a late tick of a stopped timer does nothing
  EXPECT_EQ(g_ticks.size(), 1u);
}

// A callback that kills its own timer.
void one_shot(HWND w, UINT, UINT_PTR id, DWORD) {
  g_ticks.push_back(id);
  KillTimer(w, id);
}

TEST_F(Timers, ACallbackMayKillItsOwnTimer) {
  // The tick at 10 kills the timer inside its own callback; the remaining 90 ms must fire nothing
  // more.
  SetTimer(nullptr, 9, 10, one_shot);
  EXPECT_EQ(platform::AdvanceTimers(100), 1);
  EXPECT_EQ(platform::RunningTimers(), 0);
}

}  // namespace
