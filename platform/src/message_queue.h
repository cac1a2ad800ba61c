#pragma once
#include "platform/win_types.h"

namespace platform::detail {
// Forgets the queued messages of a window that is being destroyed.
void DropQueuedMessages(HWND window);
}  // namespace platform::detail
