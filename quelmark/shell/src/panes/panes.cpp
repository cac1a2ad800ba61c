#include "shell/panes/panes.h"

#include "shell/language/language.h"
#include "shell/state/app_state.h"

CMachinePanel::CMachinePanel(CAppState& state) : CDialog(IDD), state_(state) {
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    TranslateDialog(m_hWnd, IDD);
    return 0;
  });
  // The layer table changed: the panel's layer page refreshes (when it exists).
  MapMessage(WM_USER + 1, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

BOOL CMachinePanel::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL CMachinePanel::OnInitDialog() {
  CDialog::OnInitDialog();
  state_.m_hMachinePanel = m_hWnd;
  TranslateDialog(m_hWnd, IDD);
  return TRUE;
}

void CMachinePanel::PostNcDestroy() {
  if (state_.m_hMachinePanel != nullptr && !IsWindow(state_.m_hMachinePanel))
    state_.m_hMachinePanel = nullptr;
}

