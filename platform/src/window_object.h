#pragma once
// The state behind an HWND.
#include <memory>

#include "platform/recording_dc.h"
#include "platform/window.h"
#include "surface.h"

struct HWND__ {
  platform::WindowHandler handler;
  int width = 0;  // client size; may be 0
  int height = 0;
  std::unique_ptr<platform::detail::Surface> surface;  // the client area, 32 bits; null when empty
  RECT Client() const { return RECT{0, 0, width, height}; }
  POINT screen_origin{0, 0};
  bool invalid = false;
  RECT update{0, 0, 0, 0};
  int invalidate_count = 0;
  platform::GdiCallLog* call_log = nullptr;  // attached to every DC GetDC hands out
};

namespace platform::detail {
// Null unless `window` is live.
HWND__* FindWindow(HWND window);
// The window's client surface, null for a dead window.
Surface* WindowSurface(HWND window);
}  // namespace platform::detail
