/*
 * Hands dropped file paths to a window: DropFiles climbs from the given window through GetParent
 * to the first whose extended style has WS_EX_ACCEPTFILES, which DragAcceptFiles sets or clears,
 * then sends WM_DROPFILES with a newly allocated HDROP holding a copy of the paths. The receiver
 * reads them with DragQueryFile and frees the handle with DragFinish; DropFiles does not delete
 * it.
 */
#include "platform/window/dropped_files.h"

#include <algorithm>
#include <cstring>

#include "platform/window/window.h"
#include "platform/window/window_tree.h"

struct HDROP__ {
  std::vector<std::string> paths;
};

void DragAcceptFiles(HWND window, BOOL accept) {
  if (!IsWindow(window)) return;
  auto style = static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE));
  style = accept ? (style | WS_EX_ACCEPTFILES) : (style & ~WS_EX_ACCEPTFILES);
  SetWindowLong(window, GWL_EXSTYLE, static_cast<LONG>(style));
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  if (drop == nullptr) return 0;
  // An all-ones index asks for the path count; otherwise the full path length is returned even
  // when the copy is cut short.
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (buffer != nullptr && size > 0) {
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<UINT>(path.size());
}

void DragFinish(HDROP drop) {
  delete drop;
}

namespace platform {

bool DropFiles(HWND window, const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  HWND target = window;
  while (target != nullptr &&
         (static_cast<DWORD>(GetWindowLong(target, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES) == 0)
    target = GetParent(target);
  if (target == nullptr || !IsWindow(target)) return false;
  auto* drop = new HDROP__{paths};
  SendMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  return true;
}

}  // namespace platform
