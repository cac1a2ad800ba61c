#pragma once
// Command 32852, smoothing: the selected lines and polylines in the
// smoothing preview (enabled while something is selected).
namespace platform {
class ActionRegistry;
}

void MapSmoothingCommand(platform::ActionRegistry& actions);
