/*
 * Makes a rectangle array in place of the drawing and binds the document's editing commands.
 * OnRectArray warns first, then runs CRectArrayDlg, whose OnOK keeps the dialog open until Refusal
 * accepts its values. MakeRectangleArray then deletes every drawable and lays out rows times
 * columns of closed rectangles, all inside one recorded command. Afterwards the layers are rebuilt
 * and the frame zooms to the whole drawing.
 */
#include "shell/app/rect_array_dialog.h"

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

constexpr int kArrayOk = 1486;
constexpr int kArrayCancel = 1487;
constexpr UINT kGraphAll = 32776;
// Why the dialog's values make no array.
constexpr int kSizeRefused = 34941;
constexpr int kCountRefused = 34942;
constexpr int kSpacingRefused = 34943;
// The array replaces the drawing.
constexpr int kArrayWarning = 34960;

}  // namespace

CRectArrayDlg::CRectArrayDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kArrayOk, [this] { OnOK(); });
  MapCommand(kArrayCancel, [this] { OnCancel(); });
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

BOOL CRectArrayDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  return TRUE;
}

int CRectArrayDlg::Refusal() const {
  // The negated tests also refuse NaN, since !(x > 0.0) is true for NaN while x <= 0.0 would not
  // be.
  if (!(m_width > 0.0) || !(m_height > 0.0)) return kSizeRefused;
  // The product is taken in long long so it cannot overflow int before the limit check; 50000 rows
  // by 50000 columns gives 2.5e9, past int's range.
  if (m_rows < 1 || m_cols < 1 ||
      static_cast<long long>(m_rows) * m_cols > kMostRectangles)
    return kCountRefused;
  if (!(m_colSpacing >= 0.0) || !(m_rowSpacing >= 0.0)) return kSpacingRefused;
  return 0;
}

void CRectArrayDlg::OnOK() {
  // A field that does not parse makes UpdateData fail, and the dialog stays open with the person's
  // input.
  if (!UpdateData(TRUE)) return;
  if (const int text = Refusal()) {
    MessageBox(m_hWnd, GetLangString(text), "", MB_OK | MB_ICONWARNING);
    return;
  }
  EndDialog(IDOK);
}

void CQuelmarkDoc::OnRectArray() {
  CViewInterface* view = state_.m_pView;
  HWND owner = view != nullptr ? view->GetSafeHwnd() : nullptr;
  const std::string warning = GetLangString(kArrayWarning);
  if (MessageBox(owner, warning.c_str(), "", MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  CRectArrayDlg dialog;
  // The view is checked only after the dialog, so without one the questions are still asked but
  // nothing is made.
  if (dialog.DoModal() != IDOK || view == nullptr) return;
  MakeRectangleArray(view->Operation(), dialog);
  view->RebuildUsedLayers(0);
  if (state_.m_pMainFrame != nullptr) {
    state_.m_pMainFrame->InvalidateOrder();
    // The whole array in sight, as "Zoom to Drawing" shows it.
    if (platform::Frame* frame = state_.m_pMainFrame->GetFrame())
      frame->Actions().Execute(kGraphAll);
  }
  view->Invalidate();
}

void CQuelmarkDoc::MakeRectangleArray(Dw_Operation& op, const CRectArrayDlg& a) {
  Dw_Drawing* drawing = op.drawing();
  if (drawing == nullptr) return;
  CWaitCursor wait;
  // What the warning announced: the array takes the drawing's place, as one
  // step that undo takes back whole.
  op.rec_cmd_begin("RectArray");
  op.clear_selectlist(false);
  // Every drawable is selected and deleted inside the recorded command, so one undo brings back
  // the old drawing and removes the array.
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next())
    if (o->is_drawable())
      op.add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(o), false);
  if (!op.selection().is_empty()) op.delete_selection();
  op.clear_selectlist(false);
  // The pitch between cells is the cell size plus its gap; with a width of 10 and a spacing of 2,
  // columns start at x = 0, 12, 24.
  const double dx = a.m_width + a.m_colSpacing;
  const double dy = a.m_height + a.m_rowSpacing;
  for (int row = 0; row < a.m_rows; ++row) {
    for (int col = 0; col < a.m_cols; ++col) {
      const double x = col * dx, y = row * dy;
      // Five points, with the last repeating the first, so the outline closes.
      Gk_Pt corners[] = {Gk_Pt(x, y, 0), Gk_Pt(x + a.m_width, y, 0),
                               Gk_Pt(x + a.m_width, y + a.m_height, 0),
                               Gk_Pt(x, y + a.m_height, 0), Gk_Pt(x, y, 0)};
      Dw_Lines* rectangle = nullptr;
      // A rectangle that cannot be made is skipped, and the rest of the array is still laid out.
      if (!api_dw_make_lines(rectangle, corners, 5)) continue;
      m_fileModule.SetColor_one(m_currentLayer, rectangle);
      rectangle->build_draw();
      drawing->add_object(rectangle);
    }
  }
  op.rec_cmd_end();
  op.changed(true);
  op.redraw_all();
}

void MapDocumentEditCommands(platform::ActionRegistry& a, CQuelmarkDoc& document,
                             CAppState& state) {
  CQuelmarkDoc* doc = &document;
  // Both lambdas hold the state by reference and read m_pView at each update, not at mapping time,
  // so the state must outlive the registry.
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
  // These commands need only a view; 32904 gets no update handler here.
  for (UINT id : {32906u, 32925u, 32924u, 32926u, 32905u})
    a.OnUpdate(id, [has_view](platform::CommandUi& ui) { ui.Enable(has_view()); });
}
