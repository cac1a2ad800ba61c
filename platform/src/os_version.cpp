/*
 * Fills the caller's OSVERSIONINFO with fixed values: NT platform, version 6.1, build 7601 and the
 * "Service Pack 1" string.
 */
#include "platform/system/os_version.h"

#include <cstring>

// Refuses a null pointer and any size field other than sizeof(OSVERSIONINFO), so callers passing a
// larger structure get FALSE and nothing is written.
BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return FALSE;
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 7601;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
  std::strcpy(info->szCSDVersion, "Service Pack 1");
  return TRUE;
}
