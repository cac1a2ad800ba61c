/*
 * The view's array copy, array machining and layout dialogs. Each is created once as a modeless
 * child of the main window (or of the view's own window when there is no main frame), placed 80
 * pixels inside that window's top right corner, kept in the view's dialog pointer and then reused,
 * reloaded and shown on every later call. MapArrayCopyCommand binds commands 32808 and 32815 to
 * whichever view is active.
 */
#include "view/arrays/array_copy_command.h"

#include <memory>

#include "platform/frame/actions.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "view/arrays/array_copy_dialog.h"
#include "view/arrays/array_work_dialog.h"
#include "view/arrays/layout_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr unsigned kArrayCopyCommandId = 32808;
constexpr unsigned kArrayWorkCommandId = 32815;
constexpr int kArrayDialogInset = 80;  // pixels inside the main window's top right corner
// The string table's 32956 belongs to the manual order: the refusal has a
// named text of its own.
constexpr char kArrayWorkRefusedKey[] = "ArrayWorkRefused";
constexpr char kArrayWorkRefusedText[] = "双头模式和连续切割不能使用当前功能!";

// A dialog of the view placed 80 pixels inside the main window's top right
// corner.
void PlaceInsideTopRight(HWND frame, CDialog& dialog) {
  // The dialog keeps its size and only moves. For example, with the main window's right edge at
  // 1920 and top at 0, a 300-pixel-wide dialog lands with its left edge at 1920 - 80 - 300 = 1540
  // and its top at 80.
  RECT main{};
  ::GetWindowRect(frame, &main);
  RECT box{};
  dialog.GetWindowRect(&box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  dialog.MoveWindow(main.right - kArrayDialogInset - width, main.top + kArrayDialogInset, width,
                    height);
}

}  // namespace

void CQuelmarkView::OnArray() {
  HWND frame = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : m_hWnd;
  if (m_pArrayCopyDlg == nullptr) {
    // The unique_ptr frees the dialog if Create fails. On success, release hands it to
    // m_pArrayCopyDlg, so later calls skip creation.
    auto dialog = std::make_unique<CArrayCopyDlg>(document_, m_operation);
    if (!dialog->Create(CArrayCopyDlg::IDD, CWnd::FromHandle(frame))) return;
    m_pArrayCopyDlg = dialog.release();
    PlaceInsideTopRight(frame, *m_pArrayCopyDlg);
  }
  auto* dialog = static_cast<CArrayCopyDlg*>(m_pArrayCopyDlg);
  // Shown first: a selection that is missing hides it again.
  dialog->ShowWindow(SW_SHOW);
  dialog->LoadSettings();
}

void CQuelmarkView::OnArrayProcessing() {
  // The refusal comes before any dialog is made or touched: two-head mode with work style 1, or
  // continuous cut on.
  if ((state_.m_iMulEnable == 1 && state_.m_iWorkStyle == 1) || state_.m_iLianXu == 1) {
    MessageBox(m_hWnd, ReadLangText(kArrayWorkRefusedKey, kArrayWorkRefusedText), "", MB_OK);
    return;
  }
  HWND frame = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : m_hWnd;
  if (m_pArrayWorkDlg == nullptr) {
    auto dialog = std::make_unique<CArrayWorkDlg>(document_, m_operation);
    if (!dialog->Create(CArrayWorkDlg::IDD, CWnd::FromHandle(frame))) return;
    m_pArrayWorkDlg = dialog.release();
    PlaceInsideTopRight(frame, *m_pArrayWorkDlg);
  } else {
    // Only a dialog that already existed reloads its values here; a new one is shown as Create
    // left it.
    static_cast<CArrayWorkDlg*>(m_pArrayWorkDlg)->InitValues();
  }
  m_pArrayWorkDlg->ShowWindow(SW_SHOW);
}

void CQuelmarkView::ShowLayoutDialog() {
  HWND frame = state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetSafeHwnd() : m_hWnd;
  if (m_pLayoutDlg == nullptr) {
    auto dialog = std::make_unique<CLayoutDlg>(document_, m_operation);
    if (!dialog->Create(CLayoutDlg::IDD, CWnd::FromHandle(frame))) return;
    m_pLayoutDlg = dialog.release();
    PlaceInsideTopRight(frame, *m_pLayoutDlg);
  }
  auto* dialog = static_cast<CLayoutDlg*>(m_pLayoutDlg);
  // Runs on every show, new dialog or kept one.
  dialog->InitTemplate();
  dialog->ShowWindow(SW_SHOW);
}

void MapArrayCopyCommand(platform::ActionRegistry& actions) {
  // The view is looked up when the command fires, so without one the command does nothing and its
  // update handler greys it out.
  actions.OnCommand(kArrayCopyCommandId, [] {
    if (g_pActiveView != nullptr) g_pActiveView->OnArray();
  });
  actions.OnUpdate(kArrayCopyCommandId,
                   [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
  actions.OnCommand(kArrayWorkCommandId, [] {
    if (g_pActiveView != nullptr) g_pActiveView->OnArrayProcessing();
  });
  actions.OnUpdate(kArrayWorkCommandId,
                   [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}
