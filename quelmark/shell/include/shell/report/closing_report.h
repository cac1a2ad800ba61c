#pragma once
// What contour closing left out as smaller than its tolerance, told to the
// person: how many, how large the largest, and the setting that
// decides it, which is theirs to change where they gave it.
#include <string>

#include "cnc/cleanup/entity_passes.h"
#include "platform/base/win_types.h"

// Where closing ran, which names the setting: the import's (its options'
// "Auto close" tolerance, `file` the drawing imported) or the close
// command's (its dialog's closing gap).
enum class ClosingRoad { kImport, kCloseCommand };

// The text for what closing with `tolerance` (mm) left out; empty when it
// left nothing out.
std::string ClosingLeftOutText(const cleanup::ClosingLeftOut& left_out, double tolerance,
                               ClosingRoad road, const std::string& file = {});

// That text in a box owned by `owner`; nothing when it is empty.
void SayClosingLeftOut(HWND owner, const cleanup::ClosingLeftOut& left_out, double tolerance,
                       ClosingRoad road, const std::string& file = {});
