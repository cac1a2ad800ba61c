#pragma once
// Registry key handles and the result codes of registry calls, with their
// Windows values. Only the font tables (platform/font_files.h) stand behind
// keys here: the suite reads the registry for nothing else yet.
#include <cstdint>

struct HKEY__;
using HKEY = HKEY__*;
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;
