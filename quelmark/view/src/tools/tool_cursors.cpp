/*
 * Shows a named tool cursor at once and makes it the window class cursor, so the window keeps it
 * on later cursor updates. ToolWindow prefers the renderer's window and uses the operation's
 * window only when the renderer or its window is missing.
 */
#include "view/tools/tool_cursors.h"

#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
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
  // A name that fails to load leaves the current cursor unchanged.
  if (HCURSOR cursor = LoadCursor(nullptr, name)) Show(window, cursor);
}

void ShowArrowCursor(HWND window) {
  Show(window, LoadCursor(nullptr, IDC_ARROW));
}

HWND ToolWindow(Dw_Operation* op) {
  if (op == nullptr) return nullptr;
  Dw_Draw_Render* render = op->cur_draw_render();
  return render != nullptr && render->wnd() != nullptr ? render->wnd() : op->wnd();
}
