#pragma once
// The document's light-guide-plate command (32861): the design dialog run
// modally without a parent window; its result is not used.
class CAppState;
class CMainFrame;
class CQuelmarkDoc;

inline constexpr unsigned kCommandLightGuidePlate = 32861;

void OnLightGuidePlate(CAppState& state, CQuelmarkDoc* document);

// Wires the command into the frame; the command works on `state` (the
// program's own in the running program) and the frame's document.
void InstallLightGuideCommand(CMainFrame& frame, CAppState& state);
