/*
 * Fills a SYSTEMTIME with the current UTC time from the system clock, unless an override has been
 * set; then that fixed value is returned instead. The override is guarded by a mutex.
 */
#include "platform/system/system_time.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace {

struct Override {
  std::mutex mutex;
  std::optional<SYSTEMTIME> time;
};

Override& TheOverride() {
  static Override o;
  return o;
}

}  // namespace

void GetSystemTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  {
    std::lock_guard lock(TheOverride().mutex);
    if (TheOverride().time) {
      *time = *TheOverride().time;
      return;
    }
  }
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto days = floor<std::chrono::days>(now);
  const year_month_day date{days};
  // The time since the start of the UTC day, cut to milliseconds; 13:05:07.250 gives hours 13,
  // minutes 5, seconds 7 and subseconds 250.
  const hh_mm_ss clock{duration_cast<milliseconds>(now - days)};
  time->wYear = static_cast<WORD>(static_cast<int>(date.year()));
  time->wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  time->wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  // c_encoding counts Sunday as 0, as wDayOfWeek does.
  time->wDayOfWeek = static_cast<WORD>(weekday{days}.c_encoding());
  time->wHour = static_cast<WORD>(clock.hours().count());
  time->wMinute = static_cast<WORD>(clock.minutes().count());
  time->wSecond = static_cast<WORD>(clock.seconds().count());
  time->wMilliseconds = static_cast<WORD>(clock.subseconds().count());
}

namespace platform {

void SetSystemTimeOverride(const SYSTEMTIME* time) {
  std::lock_guard lock(TheOverride().mutex);
  // A null pointer clears the override; otherwise the struct is stored by value, so the caller's
  // copy may go away.
  if (time == nullptr)
    TheOverride().time.reset();
  else
    TheOverride().time = *time;
}

}  // namespace platform
