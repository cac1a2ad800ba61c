#pragma once
// The drawing tool bar's shape commands: each starts the drawing tool with
// its shape and is checked while that tool is active.
namespace platform {
class ActionRegistry;
}

void MapDrawingCommands(platform::ActionRegistry& actions);
