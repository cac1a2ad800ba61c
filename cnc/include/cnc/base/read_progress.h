#pragma once
// How far a long read has come, for whoever watches it (the program shows a
// bar and gives its window a turn). Readers say it at the points where they
// poll their abort flag: the poll itself ticks the watcher, and a reader that
// knows its position reports the part done just before the poll. A thread
// without a watcher (the preview worker's) pays one thread-local load a tick.
#include <cstddef>
#include <cstdint>

class ReadWatcher {
 public:
  virtual ~ReadWatcher() = default;
  // At most every kReadTurnMs while the read runs, on the reading thread;
  // `fraction` is the last part reported, in [0, 1] (negative: none yet).
  // The watcher may set the read's abort flag here.
  virtual void Turn(double fraction) = 0;
};

// The shortest time between two turns of a watcher.
inline constexpr int kReadTurnMs = 20;

// A clock in nanoseconds that the turns are timed by: the steady clock
// unless the watch is handed another (a test's, which it moves itself).
using ReadClock = std::int64_t (*)();

namespace read_progress_detail {
struct WatchState {
  ReadWatcher* watcher = nullptr;
  ReadClock clock = nullptr;
  double fraction = -1.0;
  unsigned countdown = 0;     // ticks until the clock is looked at again
  std::int64_t next_turn = 0;  // steady clock, nanoseconds
};
// This thread's watch, null without a watcher. The library is linked at
// start, never loaded later, so the cheap thread-local model holds.
extern thread_local constinit WatchState* t_watch __attribute__((tls_model("initial-exec")));
void Tick(WatchState& watch);
}  // namespace read_progress_detail

// Installs `watcher` for this thread while it lives (the one before comes
// back afterwards).
class ReadWatchScope {
 public:
  explicit ReadWatchScope(ReadWatcher& watcher, ReadClock clock = nullptr);
  ~ReadWatchScope();
  ReadWatchScope(const ReadWatchScope&) = delete;
  ReadWatchScope& operator=(const ReadWatchScope&) = delete;

 private:
  read_progress_detail::WatchState state_;
  read_progress_detail::WatchState* previous_;
};

// A poll point passed: the watcher gets its turn when one is due.
inline void TickReadProgress() {
  if (read_progress_detail::WatchState* w = read_progress_detail::t_watch) read_progress_detail::Tick(*w);
}

// `done` of `total` (bytes, records) are read. Only stored: the poll next to
// it gives the turn.
inline void ReportReadProgress(std::size_t done, std::size_t total) {
  if (read_progress_detail::WatchState* w = read_progress_detail::t_watch; w != nullptr && total > 0)
    w->fraction = done >= total ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
}
