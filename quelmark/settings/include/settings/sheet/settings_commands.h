#pragma once
// The settings commands of the main window: 32816 opens the system-parameter
// sheet on the page it showed last, 32941 the vendor limits behind the
// vendor password.
class CAppState;
class CMainFrame;
class Dw_Operation;

inline constexpr unsigned kCommandSysParams = 32816;
inline constexpr unsigned kCommandVendorLimits = 32941;

// Every group of the drawing's entity list shown filled or as outlines, as
// the "HatchSolid" display setting says; the whole drawing is redrawn.
void ShowGroupsFilled(Dw_Operation& operation, bool filled);

// The commands work on `state` (the program's own in the running program).
void InstallSettingsCommands(CMainFrame& frame, CAppState& state);
