#pragma once
// Command 32808, the array copy dialog, in the frame's command table.
namespace platform {
class ActionRegistry;
}

void MapArrayCopyCommand(platform::ActionRegistry& actions);
