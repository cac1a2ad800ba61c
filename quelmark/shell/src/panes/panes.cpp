/*
 * Builds the machine panel through a replaceable factory and looks after the pages placed on it.
 * MakeMachinePanel uses the factory given to SetMachinePanelFactory when it yields a panel, and
 * otherwise a plain CMachinePanelBase. The panel passes the language and layer messages to each
 * page whose window exists, through that page's callbacks, and keeps its own window handle in the
 * shared state.
 */
#include "shell/panes/panes.h"

#include <utility>

#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

MachinePanelFactory& PanelFactory() {
  static MachinePanelFactory factory;
  return factory;
}

}  // namespace

void SetMachinePanelFactory(MachinePanelFactory factory) {
  PanelFactory() = std::move(factory);
}

std::unique_ptr<CMachinePanelBase> MakeMachinePanel(CAppState& state) {
  // An empty factory, or one that returns null, falls back to the base panel.
  if (PanelFactory()) {
    if (std::unique_ptr<CMachinePanelBase> panel = PanelFactory()(state)) return panel;
  }
  return std::make_unique<CMachinePanelBase>(state);
}

CMachinePanelBase::CMachinePanelBase(CAppState& state) : CDialog(IDD), state_(state) {
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    TranslateDialog(m_hWnd, IDD);
    for (const MachinePanelPage& p : pages_)
      if (p.on_language && p.page != nullptr && IsWindow(p.page->m_hWnd)) p.on_language();
    return 0;
  });
  // The layer table changed: the pages that show layers refresh.
  MapMessage(WM_USER + 1, [this](WPARAM wparam, LPARAM lparam) -> LRESULT {
    for (const MachinePanelPage& p : pages_)
      if (p.on_layers_changed && p.page != nullptr && IsWindow(p.page->m_hWnd))
        p.on_layers_changed(wparam, lparam);
    return 0;
  });
}

BOOL CMachinePanelBase::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL CMachinePanelBase::OnInitDialog() {
  CDialog::OnInitDialog();
  state_.m_hMachinePanel = m_hWnd;
  TranslateDialog(m_hWnd, IDD);
  return TRUE;
}

void CMachinePanelBase::PostNcDestroy() {
  // The stored handle is cleared only once its window is gone, so a handle that already names
  // another live panel is kept.
  if (state_.m_hMachinePanel != nullptr && !IsWindow(state_.m_hMachinePanel))
    state_.m_hMachinePanel = nullptr;
}

void CMachinePanelBase::AddPage(const MachinePanelPage& page) {
  // The page is recorded even when it cannot be placed, so the forwarded messages reach it once
  // its window exists.
  pages_.push_back(page);
  if (m_hWnd == nullptr || page.page == nullptr) return;
  if (page.page->m_hWnd == nullptr && page.create) page.create(*this);
  if (page.page->m_hWnd == nullptr) return;
  // Below the panel's caption line, as wide as the panel.
  RECT client{};
  GetClientRect(&client);
  RECT caption{0, 0, 0, 20};
  // The 20 dialog units become pixels for the dialog's font.
  MapDialogRect(&caption);
  page.page->MoveWindow(0, caption.bottom, client.right, client.bottom - caption.bottom);
  page.page->ShowWindow(SW_SHOW);
}
