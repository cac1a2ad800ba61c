#pragma once
// System time (UTC) with an override for tests.
#include "platform/base/win_types.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

void GetSystemTime(SYSTEMTIME* time);

namespace platform {
// While set, GetSystemTime answers `time`; null restores the clock.
void SetSystemTimeOverride(const SYSTEMTIME* time);
}  // namespace platform
