#pragma once
// The frame's path-optimise command: the path-sort pane as a modal dialog.
namespace platform {
class ActionRegistry;
}
class CQuelmarkView;

inline constexpr unsigned kPathOptimizeCommand = 32857;

// Refused (message 34974) for a drawing that holds a compound entity, a
// picture or a hatch; otherwise the pane runs modally. False when refused.
bool RunPathSortDialog(CQuelmarkView& view);
void MapPathSortCommand(platform::ActionRegistry& a);
