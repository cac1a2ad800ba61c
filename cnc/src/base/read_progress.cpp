#include "cnc/base/read_progress.h"

#include "platform/loop/message_loop.h"

namespace read_progress_detail {

thread_local constinit WatchState* t_watch = nullptr;

namespace {
// The clock costs more than a poll: it is read every this many ticks.
constexpr unsigned kTicksPerLook = 64;

// The window layer's clock, which a test can hold and step like the bar and
// the Esc polls that the turns drive.
std::uint32_t Now() {
  return GetTickCount();
}

}  // namespace

void Tick(WatchState& watch) {
  if (watch.countdown > 0) {
    --watch.countdown;
    return;
  }
  watch.countdown = kTicksPerLook - 1;
  const std::uint32_t now = Now();
  if (!platform::TicksReached(now, watch.next_turn)) return;
  watch.next_turn = now + kReadTurnMs;
  watch.watcher->Turn(watch.fraction);
}

}  // namespace read_progress_detail

ReadWatchScope::ReadWatchScope(ReadWatcher& watcher) : previous_(read_progress_detail::t_watch) {
  state_.watcher = &watcher;
  // The first turn waits a full period: a short read never calls out.
  state_.next_turn = read_progress_detail::Now() + kReadTurnMs;
  read_progress_detail::t_watch = &state_;
}

ReadWatchScope::~ReadWatchScope() {
  read_progress_detail::t_watch = previous_;
}
