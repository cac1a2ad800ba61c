#pragma once
// The state behind an HWND.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/recording_dc.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "surface.h"

namespace platform::detail {
// Kind-specific state of a control (list items, check state, ...).
struct ControlData {
  virtual ~ControlData() = default;
};
}  // namespace platform::detail

struct HWND__ {
  platform::WindowHandler handler;
  int width = 0;  // client size; may be 0
  int height = 0;
  // The client area, 32 bits; made on first use for windows that did not ask
  // for it at creation, null when the client area is empty.
  std::unique_ptr<platform::detail::Surface> surface;
  bool surface_made = false;
  RECT Client() const { return RECT{0, 0, width, height}; }
  POINT screen_origin{0, 0};  // top-level windows: where the client's (0, 0) is
  bool invalid = false;
  RECT update{0, 0, 0, 0};
  int invalidate_count = 0;
  platform::GdiCallLog* call_log = nullptr;  // attached to every DC GetDC hands out

  // Tree and state.
  HWND parent = nullptr;       // child windows; null for top-level ones
  HWND owner = nullptr;        // top-level windows owned by another one (dialogs)
  std::vector<HWND> children;  // in creation (tab) order
  int id = 0;
  std::string class_name;
  std::string text;
  DWORD style = 0;
  DWORD ex_style = 0;
  POINT position{0, 0};  // children: top-left in the parent's client area
  HFONT font = nullptr;
  HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG of a top-level window
  LONG_PTR user_data = 0;
  std::map<std::string, std::intptr_t> props;
  std::unique_ptr<platform::detail::ControlData> control;
};

namespace platform::detail {
// Null unless `window` is live.
HWND__* FindWindow(HWND window);
// The window's client surface (made on first use), null for a dead window
// or an empty client area.
Surface* WindowSurface(HWND window);
// Adds a made window to the table (and to its parent's children).
HWND RegisterWindow(std::unique_ptr<HWND__> window);
// Sets the client size, keeping what the surface still holds.
bool ResizeWindow(HWND window, int width, int height);
// Screen position of the client's (0, 0).
POINT ClientOrigin(HWND window);
// Clears the focus without messages (its window is going away).
void ForgetFocus();
void BackendDestroying(HWND window);
// Drops the class objects the layer made for a window that goes away.
void ForgetWindowObjects(HWND window);
// Stops the timers (and the capture) of a window that goes away.
void ForgetTimers(HWND window);
// Tells the window backend that something of `window` changed.
void NotifyChanged(HWND window, WindowChange change);
// Sends WM_COMMAND (code, control) to the control's parent.
void NotifyParentCommand(HWND control, WORD code);
// Sends WM_NOTIFY with `header` (filled in with the control's handle and id)
// to the control's parent; answers the parent's result.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
}  // namespace platform::detail
