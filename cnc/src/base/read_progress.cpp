#include "cnc/base/read_progress.h"

#include <chrono>

namespace read_progress_detail {

thread_local constinit WatchState* t_watch = nullptr;

namespace {
// The clock costs more than a poll: it is read every this many ticks.
constexpr unsigned kTicksPerLook = 64;

std::int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t Now(const WatchState& watch) {
  return watch.clock != nullptr ? watch.clock() : SteadyNow();
}
}  // namespace

void Tick(WatchState& watch) {
  if (watch.countdown > 0) {
    --watch.countdown;
    return;
  }
  watch.countdown = kTicksPerLook - 1;
  const std::int64_t now = Now(watch);
  if (now < watch.next_turn) return;
  watch.next_turn = now + std::int64_t{kReadTurnMs} * 1'000'000;
  watch.watcher->Turn(watch.fraction);
}

}  // namespace read_progress_detail

ReadWatchScope::ReadWatchScope(ReadWatcher& watcher, ReadClock clock)
    : previous_(read_progress_detail::t_watch) {
  state_.watcher = &watcher;
  state_.clock = clock;
  // The first turn waits a full period: a short read never calls out.
  state_.next_turn = read_progress_detail::Now(state_) + std::int64_t{kReadTurnMs} * 1'000'000;
  read_progress_detail::t_watch = &state_;
}

ReadWatchScope::~ReadWatchScope() {
  read_progress_detail::t_watch = previous_;
}
