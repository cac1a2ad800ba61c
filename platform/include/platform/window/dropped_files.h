#pragma once
// Files dropped on a window: a window that accepts them (DragAcceptFiles)
// gets WM_DROPFILES with a drop handle, reads the paths with DragQueryFile
// and frees the handle with DragFinish. A backend hands a person's drop in
// through platform::DropFiles.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

struct HDROP__;
using HDROP = HDROP__*;

// Sets or clears the window's WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);
// With `index` 0xFFFFFFFF the number of files; otherwise the length of the
// path at `index` (without its terminating zero), copied into `buffer`
// (cut to `size` - 1 bytes) when one is given. 0 for an index past the end.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

namespace platform {

// A person dropped `paths` on `window` (or a child of it): the nearest
// window up the parent chain that accepts files gets WM_DROPFILES, sent;
// false when none does or there is no path. The handle it gets is freed by
// its DragFinish.
bool DropFiles(HWND window, const std::vector<std::string>& paths);

}  // namespace platform
