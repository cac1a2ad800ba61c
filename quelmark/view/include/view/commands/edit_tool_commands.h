#pragma once
// The drawing tool bar's editing commands: the add-point tool (32937) and
// the break tool (32860), each checked while its tool is active.
namespace platform {
class ActionRegistry;
}

void MapEditToolCommands(platform::ActionRegistry& actions);
