#include "view/arrays/array_copy_command.h"

#include <memory>

#include "platform/frame/actions.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/arrays/array_copy_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr unsigned kArrayCopyCommandId = 32808;
constexpr int kArrayDialogInset = 80;  // pixels inside the main window's top right corner

}  // namespace

void CQuelmarkView::OnArray() {
  HWND frame = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : m_hWnd;
  if (m_pArrayCopyDlg == nullptr) {
    auto dialog = std::make_unique<CArrayCopyDlg>(document_, m_operation);
    if (!dialog->Create(CArrayCopyDlg::IDD, CWnd::FromHandle(frame))) return;
    m_pArrayCopyDlg = dialog.release();
    RECT main{};
    ::GetWindowRect(frame, &main);
    RECT box{};
    m_pArrayCopyDlg->GetWindowRect(&box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    m_pArrayCopyDlg->MoveWindow(main.right - kArrayDialogInset - width,
                                main.top + kArrayDialogInset, width, height);
  }
  auto* dialog = static_cast<CArrayCopyDlg*>(m_pArrayCopyDlg);
  // Shown first: a selection that is missing hides it again.
  dialog->ShowWindow(SW_SHOW);
  dialog->LoadSettings();
}

void MapArrayCopyCommand(platform::ActionRegistry& actions) {
  actions.OnCommand(kArrayCopyCommandId, [] {
    if (g_pActiveView != nullptr) g_pActiveView->OnArray();
  });
  actions.OnUpdate(kArrayCopyCommandId,
                   [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}
