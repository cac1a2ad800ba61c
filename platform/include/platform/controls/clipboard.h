#pragma once
// The process's clipboard text, used by edits (cut, copy, paste). The Qt
// backend mirrors it to the system clipboard.
#include <string>

namespace platform {
void SetClipboardText(std::string text);
std::string ClipboardText();
}  // namespace platform
