/*
 * Creates the layer list pane as a child of the main frame's machine panel and adds it as page 0,
 * routing the panel's layer-change and language callbacks to Refresh and OnLanguageChanged.
 * Returns null when the panel has no window or creation fails; the caller owns the pane, while the
 * page entry and its callbacks hold only a raw pointer to it.
 */
#include "layers/pane/layer_pane_install.h"

#include "layers/pane/layer_list_pane.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"

std::unique_ptr<CLayerListPane> InstallLayerListPane(CMainFrame& frame, CAppState& state) {
  CMachinePanelBase& panel = frame.m_machinePanel;
  if (panel.m_hWnd == nullptr) return nullptr;
  auto pane = std::make_unique<CLayerListPane>(state);
  if (!pane->Create(&panel)) return nullptr;
  CLayerListPane* page = pane.get();
  MachinePanelPage entry;
  entry.index = 0;
  entry.label_text = 32997;
  entry.page = page;
  entry.on_layers_changed = [page](WPARAM, LPARAM) { page->Refresh(); };
  entry.on_language = [page] { page->OnLanguageChanged(); };
  panel.AddPage(entry);
  return pane;
}
