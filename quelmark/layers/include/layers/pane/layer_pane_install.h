#pragma once
// Puts the layer list pane into the main frame's machine panel, as the
// panel's first page, and lets it hear what the panel hears: the layer-table
// change (WM_USER+1) and the language change (WM_USER+4).
#include <memory>

class CAppState;
class CMainFrame;
class CLayerListPane;

// The pane (the caller keeps it while the frame lives); null when the frame
// has no machine panel window.
std::unique_ptr<CLayerListPane> InstallLayerListPane(CMainFrame& frame, CAppState& state);
