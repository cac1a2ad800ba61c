#pragma once
// Which window's handler runs now: every message sent to a window marks its
// window for as long as the handler runs, on the thread that sent it, so that
// what the handler starts (a message box, say) knows whose work it is.
#include "platform/window/window.h"

namespace platform::detail {

// The window whose handler runs now on this thread: the innermost of the
// handlers running, null outside every handler.
HWND WindowHandlingNow();

// Marks `window` as the one handling for as long as it lives (SendMessage
// makes one around every handler it calls).
class HandlingScope {
 public:
  explicit HandlingScope(HWND window);
  ~HandlingScope();
  HandlingScope(const HandlingScope&) = delete;
  HandlingScope& operator=(const HandlingScope&) = delete;

 private:
  HWND previous_;
};

}  // namespace platform::detail
