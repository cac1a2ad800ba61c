/*
 * Polls the controller until its status reads 0 or a time limit passes. Clock reads and pauses go
 * to a live CountedClock when one exists: it advances its own count by each pause and records it,
 * so a wait takes no real time.
 */
#include "machine/link/controller_idle.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "motionlink/motion_mgr.h"

bool WaitForControllerIdle(CMotionMgr& link, int limit_ms, int pause_ms) {
  const std::int64_t start = controller_wait::NowMs();
  for (;;) {
    long state = -1;
    link.GetNowStatus(state);
    if (state == 0) return true;
    controller_wait::Pause(pause_ms);
    // Checked after the pause: with limit 100 and pause 30, it polls at 0, 30, 60 and 90, then
    // gives up at 120.
    if (controller_wait::NowMs() - start >= limit_ms) return false;
  }
}

namespace controller_wait {
namespace {

std::atomic<CountedClock*> g_counted{nullptr};

}  // namespace

std::int64_t NowMs() {
  if (const CountedClock* counted = g_counted.load()) return counted->now;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Pause(int ms) {
  if (CountedClock* counted = g_counted.load()) {
    counted->now += ms;
    counted->pauses.push_back(ms);
    if (counted->on_pause) counted->on_pause();
    return;
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

CountedClock::CountedClock() {
  g_counted = this;
}

CountedClock::~CountedClock() {
  g_counted = nullptr;
}

}  // namespace controller_wait
