#pragma once
// The cursors of the mouse tools: pictures of the program's own, loaded by
// name, shown as the current cursor and as the class cursor of the view's
// window, so that they stay while the mouse moves over it.
#include "platform/base/win_types.h"

class Dw_Operation;

// The window a tool of `op` draws on and shows its cursor over: the
// renderer's, else the context's own; null without a context.
HWND ToolWindow(Dw_Operation* op);

// Shows the named cursor over `window`; nothing when it cannot be loaded.
void ShowToolCursor(HWND window, const char* name);
// The standard arrow as current and class cursor of `window` again.
void ShowArrowCursor(HWND window);
