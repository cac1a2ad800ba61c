#include "layers/pane/layer_pane_install.h"

#include "layers/pane/layer_list_pane.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

std::unique_ptr<CLayerListPane> InstallLayerListPane(CMainFrame& frame, CAppState& state) {
  CMachinePanel& panel = frame.m_machinePanel;
  if (panel.m_hWnd == nullptr) return nullptr;
  auto pane = std::make_unique<CLayerListPane>(state);
  if (!pane->Create(&panel)) return nullptr;
  // Below the panel's caption line, as wide as the panel.
  RECT client{};
  panel.GetClientRect(&client);
  RECT caption{0, 0, 0, 20};
  panel.MapDialogRect(&caption);
  pane->MoveWindow(0, caption.bottom, client.right, client.bottom - caption.bottom);
  pane->ShowWindow(SW_SHOW);
  CLayerListPane* page = pane.get();
  HWND page_window = pane->m_hWnd;
  panel.MapMessage(WM_USER + 1, [page, page_window](WPARAM, LPARAM) -> LRESULT {
    if (IsWindow(page_window)) page->Refresh();
    return 0;
  });
  panel.MapMessage(WM_USER + 4, [&panel, page, page_window](WPARAM, LPARAM) -> LRESULT {
    TranslateDialog(panel.m_hWnd, CMachinePanel::IDD);
    if (IsWindow(page_window)) page->OnLanguageChanged();
    return 0;
  });
  return pane;
}
