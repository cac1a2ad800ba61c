#include "shell/app/rect_array_dialog.h"

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kArrayOk = 1486;
constexpr int kArrayCancel = 1487;
// The program's own warning, not a language text.
constexpr const char* kArrayWarning = "矩形阵列专用功能，将清除其它数据!";

}  // namespace

CRectArrayDlg::CRectArrayDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kArrayOk, [this] { OnOK(); });
  MapCommand(kArrayCancel, [] {});
}

void CRectArrayDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 1488, m_width);
  DDX_Text(dx, 1489, m_height);
  DDX_Text(dx, 1490, m_rows);
  DDX_Text(dx, 1491, m_cols);
  DDX_Text(dx, 1493, m_colSpacing);
  DDX_Text(dx, 1492, m_rowSpacing);
}

void CRectArrayDlg::OnOK() {
  UpdateData(TRUE);
}

void CQuelmarkDoc::OnRectArray() {
  CViewInterface* view = state_.m_pView;
  HWND owner = view != nullptr ? view->GetSafeHwnd() : nullptr;
  if (MessageBox(owner, kArrayWarning, "", MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  CRectArrayDlg dialog;
  dialog.DoModal();
}

void MapDocumentEditCommands(platform::ActionRegistry& a, CQuelmarkDoc& document,
                             CAppState& state) {
  CQuelmarkDoc* doc = &document;
  auto has_view = [&state] { return state.m_pView != nullptr; };
  auto has_selection = [&state] {
    return state.m_pView != nullptr && !state.m_pView->Operation().selection().is_empty();
  };
  a.OnCommand(57635, [doc] { doc->OnEditCut(); });
  a.OnCommand(57634, [doc] { doc->OnEditCopy(); });
  a.OnCommand(57637, [doc] { doc->OnEditPaste(); });
  for (UINT id : {57635u, 57634u})
    a.OnUpdate(id, [has_selection](platform::CommandUi& ui) { ui.Enable(has_selection()); });
  a.OnUpdate(57637, [has_view](platform::CommandUi& ui) {
    ui.Enable(has_view() && !g_copy_list.is_empty());
  });
  a.OnCommand(32859, [doc] { doc->OnShowStartPoints(); });
  a.OnUpdate(32859, [doc, has_view](platform::CommandUi& ui) {
    ui.Enable(has_view());
    ui.SetCheck(doc->m_showStartPoints ? 1 : 0);
  });
  a.OnCommand(32904, [doc] { doc->OnTemplateGroup(); });
  a.OnCommand(32906, [doc] { doc->OnCountUnit(); });
  a.OnCommand(32925, [doc] { doc->OnGroup(); });
  a.OnCommand(32924, [doc] { doc->OnUngroup(); });
  a.OnCommand(32926, [doc] { doc->OnUngroupAll(); });
  a.OnCommand(32905, [doc] { doc->OnRectArray(); });
  for (UINT id : {32906u, 32925u, 32924u, 32926u, 32905u})
    a.OnUpdate(id, [has_view](platform::CommandUi& ui) { ui.Enable(has_view()); });
}
