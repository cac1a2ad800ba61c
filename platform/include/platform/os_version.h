#pragma once
// The Windows version probe. There is no Windows underneath, so the answer is
// fixed: Windows NT 6.1, build 7601.
#include "platform/base/win_types.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr DWORD VER_PLATFORM_WIN32_CE = 3;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;  // must be sizeof(OSVERSIONINFO)
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};

// FALSE when info is null or its size field is not set.
BOOL GetVersionEx(OSVERSIONINFO* info);
