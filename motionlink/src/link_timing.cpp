/*
 * Keeps the process-wide test options behind one mutex and turns requested waits into scaled ones.
 * Every accessor locks. The hook callers copy the std::function under the lock and call it after
 * unlocking, so a hook may itself read or set the options without deadlock. ScaledMs feeds both
 * SleepMs and Deadline. Each reports its scaled length through NoteWait before it waits.
 */
#include "link_timing.h"

#include <cmath>
#include <mutex>
#include <thread>

#include "link_test_options.h"

namespace motionlink {
namespace {

// Function-local statics are built on first use, so the options exist before any caller needs
// them.
std::mutex& OptionsMutex() {
  static std::mutex mutex;
  return mutex;
}

LinkTestOptions& Options() {
  static LinkTestOptions options;
  return options;
}

}  // namespace

void SetLinkTestOptions(const LinkTestOptions& options) {
  std::lock_guard lock(OptionsMutex());
  Options() = options;
}

LinkTestOptions CurrentLinkTestOptions() {
  std::lock_guard lock(OptionsMutex());
  return Options();
}

double CurrentTimeScale() {
  std::lock_guard lock(OptionsMutex());
  return Options().time_scale;
}

void AfterNetworkSend() {
  std::function<void()> hook;
  {
    std::lock_guard lock(OptionsMutex());
    // Copy only; running the hook while holding the mutex would block any option call it makes.
    hook = Options().after_network_send;
  }
  if (hook) hook();
}

void NoteWait(int scaled_ms) {
  std::function<void(int)> hook;
  {
    std::lock_guard lock(OptionsMutex());
    hook = Options().on_wait;
  }
  if (hook) hook(scaled_ms);
}

void BeforeWindowEnds() {
  std::function<void()> hook;
  {
    std::lock_guard lock(OptionsMutex());
    hook = Options().before_window_ends;
  }
  if (hook) hook();
}

int ScaledMs(int ms) {
  if (ms <= 0) return 0;
  double scale = CurrentTimeScale();
  // A NaN or negative scale, or one above 1000, falls back to 1.0. Example: ms 5 at scale 0.01
  // rounds to 0, then is raised to 1.
  if (!(scale >= 0.0) || scale > 1000.0) scale = 1.0;
  if (scale == 0.0) return 0;
  return static_cast<int>(std::max(1.0, std::round(ms * scale)));
}

void SleepMs(int ms) {
  int scaled = ScaledMs(ms);
  NoteWait(scaled);
  if (scaled > 0) std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
}

Deadline::Deadline(int ms) {
  const int scaled = ScaledMs(ms);
  NoteWait(scaled);
  // The wait is noted when the window opens, not when it ends.
  at_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled);
}

int Deadline::RemainingMs() const {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(at_ - std::chrono::steady_clock::now())
          .count();
  // A deadline already passed reports 0, never a negative count.
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace motionlink
