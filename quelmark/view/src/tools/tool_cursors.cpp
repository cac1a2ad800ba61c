#include "view/tools/tool_cursors.h"

#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"

namespace {

void Show(HWND window, HCURSOR cursor) {
  SetCursor(cursor);
  if (IsWindow(window)) SetClassLongPtr(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

}  // namespace

void ShowToolCursor(HWND window, const char* name) {
  if (HCURSOR cursor = LoadCursor(nullptr, name)) Show(window, cursor);
}

void ShowArrowCursor(HWND window) {
  Show(window, LoadCursor(nullptr, IDC_ARROW));
}
