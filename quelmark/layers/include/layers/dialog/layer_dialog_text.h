#pragma once
// Texts of the layer dialogs. A few text numbers of these dialogs name
// other texts in the language files' shared string list, so a dialog's own
// language section is asked first and the shared list after it.
#include <string>

#include "platform/base/win_types.h"

std::string LayerDialogText(unsigned section, int id);

// Shows `text` followed by `range` in a message box, then puts the focus
// into the edit `id` with all its text selected and in view; always false.
bool RefuseLayerField(HWND dialog, int id, const std::string& text, const std::string& range);
