#pragma once
#include "platform/base/win_types.h"

namespace platform::detail {
// Waits until the queue holds something, at most `timeout_ms`.
bool WaitForQueued(DWORD timeout_ms);
// Puts a message back at the head of the queue (a WM_QUIT the loop peeked).
void PostFront(const MSG& msg);
// Takes the first queued Esc key press out of the queue; false when none.
bool TakeQueuedEscape();
}  // namespace platform::detail
