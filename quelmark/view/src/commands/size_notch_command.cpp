/*
 * Opens the size notch dialog as a modeless window that is created once and kept in
 * m_pSizeNotchDlg, and places it against the view's top-right corner on every call. It also
 * registers the command id, which runs the command on the active view and is enabled only while
 * one exists.
 */
#include "view/commands/size_notch_command.h"

#include <memory>

#include "platform/frame/actions.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/notches/size_notch_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr unsigned kSizeNotchCommandId = 32948;
constexpr int kNotchDialogBelowViewTop = 25;  // pixels between the view's top and the dialog

}  // namespace

void CQuelmarkView::OnAddSizeNotches() {
  if (m_pSizeNotchDlg == nullptr) {
    auto dialog = std::make_unique<CSizeNotchDlg>();
    HWND frame = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : m_hWnd;
    if (!dialog->Create(CSizeNotchDlg::IDD, CWnd::FromHandle(frame))) return;
    // release hands ownership to m_pSizeNotchDlg; when Create fails, the early return lets the
    // unique_ptr delete the dialog, and the next call tries again.
    m_pSizeNotchDlg = dialog.release();
  }
  RECT view{};
  GetClientRect(m_hWnd, &view);
  POINT top_right{view.right, view.top};
  ClientToScreen(m_hWnd, &top_right);
  RECT box{};
  m_pSizeNotchDlg->GetWindowRect(&box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  m_pSizeNotchDlg->MoveWindow(top_right.x - width, top_right.y + kNotchDialogBelowViewTop, width,
                              height);
  m_pSizeNotchDlg->ShowWindow(SW_SHOW);
}

void MapSizeNotchCommand(platform::ActionRegistry& actions) {
  actions.OnCommand(kSizeNotchCommandId, [] {
    if (g_pActiveView != nullptr) g_pActiveView->OnAddSizeNotches();
  });
  actions.OnUpdate(kSizeNotchCommandId,
                   [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}
