/*
 * Maps a platform id and version numbers to the suite's code: the 9x line is split by minor
 * version and build range, NT by exact major and minor pairs, and anything unmatched gives 0.
 */
#include "win_version.h"

#include "platform/system/os_version.h"

namespace gk_detail {

namespace {

// E.g. minor 10 with build 2000 lies in 1999..2182 and gives 5; any major other than 4 gives 0.
int win9x_code(DWORD major, DWORD minor, DWORD build) {
  if (major != 4) return 0;
  if (minor < 10) {
    if (build == 950) return 1;
    if (build > 950 && build <= 1080) return 2;
    if (build > 1080) return 3;
    return 0;
  }
  if (minor == 10) {
    if (build == 1998) return 4;
    if (build > 1998 && build < 2183) return 5;
    if (build >= 2183) return 6;
    return 0;
  }
  return minor == 90 ? 7 : 0;
}

int nt_code(DWORD major, DWORD minor) {
  if (major == 3 && minor == 51) return 101;
  if (major == 4 && minor == 0) return 102;
  if (major == 5 && minor == 0) return 103;
  if (major == 5 && minor == 1) return 104;
  return 0;
}

}  // namespace

int win_version_code(DWORD platform_id, DWORD major, DWORD minor, DWORD build) {
  // Only the low 16 bits of the build take part in the comparisons.
  build &= 0xFFFF;
  switch (platform_id) {
    case VER_PLATFORM_WIN32_WINDOWS:
      return win9x_code(major, minor, build);
    case VER_PLATFORM_WIN32_NT:
      return nt_code(major, minor);
    case VER_PLATFORM_WIN32_CE:
      return 201;
    default:
      return 0;
  }
}

}  // namespace gk_detail
