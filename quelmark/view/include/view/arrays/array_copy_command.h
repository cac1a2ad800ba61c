#pragma once
// Commands 32808 (the array copy dialog) and 32815 (the array machining
// dialog) in the frame's command table.
namespace platform {
class ActionRegistry;
}

void MapArrayCopyCommand(platform::ActionRegistry& actions);
