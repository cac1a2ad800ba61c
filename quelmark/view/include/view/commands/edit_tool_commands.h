#pragma once
// The drawing tool bar's editing commands: the add-point tool (32937), the
// break tool (32860) and the centre-circle dialog (32947); each tool
// command is checked while its tool is active.
namespace platform {
class ActionRegistry;
}

void MapEditToolCommands(platform::ActionRegistry& actions);
