#pragma once
// The lead commands of the frame: 32903 shows the lead settings dialog
// (made once, kept by the document), 32902 starts the manual lead tool.
// Neither works in the two-head mode with work style 1.
namespace platform {
class ActionRegistry;
}

class CQuelmarkView;

inline constexpr unsigned kLeadSettingsCommand = 32903;
inline constexpr unsigned kLeadToolCommand = 32902;

void MapLeadCommands(platform::ActionRegistry& actions);

// What 32903 runs on the view: false (with text 33065) in the two-head mode.
bool ShowLeadDialog(CQuelmarkView& view);
