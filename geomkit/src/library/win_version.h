// The suite's Windows version codes.
#pragma once

#include "platform/base/win_types.h"

namespace gk_detail {

// Code of a system (platform id, major, minor, build number): 1-7 for the
// Windows 9x line, 101-104 for NT 3.51 to 5.1, 201 for CE, 0 otherwise.
int win_version_code(DWORD platform_id, DWORD major, DWORD minor, DWORD build);

}  // namespace gk_detail
