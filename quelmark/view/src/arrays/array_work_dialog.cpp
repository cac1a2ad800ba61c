/*
 * Sets a repeat grid for the whole drawing, which the renderer draws from the current
 * Dw_Draw_Render's array fields instead of copying entities. InitValues reads the drawing's
 * extents and the stored ArrayValues. Each edit, corner or step then leads to Preview. Preview
 * moves the drawing to the chosen corner of the table, works out the grid's real size, and hands
 * the values to the preview ArrayValues and to the renderer. OK makes them the stored values.
 * Cancel resets the preview counts, moves the drawing back to where InitValues found it and shows
 * the stored grid again.
 */
#include "view/arrays/array_work_dialog.h"

#include <cmath>
#include <string>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "pathprep/arrays/array_cells.h"
#include "shell/document/document.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/arrays/material_size_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kWorkColumnsEdit = 1140;
constexpr int kWorkColSpacingEdit = 1144;
constexpr int kWorkTemplateWidthEdit = 1162;
constexpr int kWorkTemplateHeightEdit = 1138;
constexpr int kWorkRowsEdit = 1142;
constexpr int kWorkRowSpacingEdit = 1147;
constexpr int kWorkTableWidthEdit = 1150;
constexpr int kWorkTableHeightEdit = 1152;
constexpr int kWorkRealWidthEdit = 1154;
constexpr int kWorkRealHeightEdit = 1156;
constexpr int kWorkRowStaggerEdit = 1148;
constexpr int kWorkColStaggerEdit = 1145;
constexpr int kWorkMoveStepEdit = 1530;
constexpr int kWorkPlusButton = 1526;
constexpr int kWorkMinusButton = 1527;
constexpr int kWorkFillSheetButton = 205;
// Corner radios are in startCorner order and field radios in selectedField order. kWorkFieldEdits
// and Step's value array follow the same field order.
constexpr int kWorkCornerRadios[] = {1528, 1529, 1159, 1160};
constexpr int kWorkFieldRadios[] = {1438, 1439, 1440, 1441};
constexpr int kWorkFieldEdits[] = {kWorkRowSpacingEdit, kWorkColSpacingEdit, kWorkRowStaggerEdit,
                                   kWorkColStaggerEdit};
// These edits must hold text before a preview, and each one previews on change through OnEdited.
constexpr int kWorkNeededEdits[] = {kWorkColumnsEdit,    kWorkRowsEdit,       kWorkRowSpacingEdit,
                                    kWorkColSpacingEdit, kWorkRowStaggerEdit, kWorkColStaggerEdit};

// A size the dialog works out (the drawing's, the table's, the grid's) in
// its read-only edit: rounded to a thousandth of a millimetre, so that it
// shows whole in the narrow edit. It is never read back, so the dialog goes
// on computing with the size itself.
void ShowSize(CDataExchange* dx, int edit, double size) {
  if (dx->m_bSaveAndValidate) return;
  // Example: 12.34567 becomes 12346 / 1000 = 12.346. A size that rounds to -0.0 gets 0.0 added,
  // which gives +0.0.
  const double rounded = std::round(size * 1000.0) / 1000.0 + 0.0;  // no "-0"
  dx->m_pDlgWnd->SetDlgItemText(edit, platform::FormatDouble(rounded));
}

}  // namespace

CArrayWorkDlg::CArrayWorkDlg(CQuelmarkDoc& document, Dw_Operation& operation)
    : CDialog(IDD, nullptr), document_(document), operation_(operation) {
  for (int k = 0; k < 4; ++k)
    MapCommand(static_cast<UINT>(kWorkCornerRadios[k]), [this, k] { OnCorner(k); });
  for (int k = 0; k < 4; ++k)
    MapCommand(static_cast<UINT>(kWorkFieldRadios[k]), [this, k] { selectedField = k; });
  for (int edit : kWorkNeededEdits)
    MapControl(static_cast<UINT>(edit), EN_CHANGE, [this, edit] { OnEdited(edit); });
  MapCommand(kWorkPlusButton, [this] { Step(1.0); });
  MapCommand(kWorkMinusButton, [this] { Step(-1.0); });
  MapCommand(kWorkFillSheetButton, [this] { OnFillSheet(); });
  MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnCancel();
    return 0;
  });
}

BOOL CArrayWorkDlg::OnInitDialog() {
  startCorner = 0;
  // The base call writes the edits through the data exchange; showing_ keeps their change
  // notifications from previewing before InitValues has read any values.
  showing_ = true;
  BOOL const result = CDialog::OnInitDialog();
  showing_ = false;
  numeric_.Watch(m_hWnd, {1162, 1150, 1152, 1138, 1154, 1156, 1147, 1148, 1144, 1145, 1530, 1142, 1140});
  InitValues();
  return result;
}

void CArrayWorkDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kWorkColumnsEdit, columns);
  DDX_Text(dx, kWorkColSpacingEdit, colSpacing);
  ShowSize(dx, kWorkTemplateWidthEdit, templateWidth);
  ShowSize(dx, kWorkTemplateHeightEdit, templateHeight);
  DDX_Text(dx, kWorkRowsEdit, rows);
  DDX_Text(dx, kWorkRowSpacingEdit, rowSpacing);
  ShowSize(dx, kWorkTableWidthEdit, tableWidth);
  ShowSize(dx, kWorkTableHeightEdit, tableHeight);
  ShowSize(dx, kWorkRealWidthEdit, realWidth);
  ShowSize(dx, kWorkRealHeightEdit, realHeight);
  DDX_Text(dx, kWorkRowStaggerEdit, rowStagger);
  DDX_Text(dx, kWorkColStaggerEdit, colStagger);
  DDX_Text(dx, kWorkMoveStepEdit, moveStep);
}

void CArrayWorkDlg::ShowMembers() {
  // Writing the edits one by one must not preview from half-written ones.
  showing_ = true;
  UpdateData(FALSE);
  showing_ = false;
}

// No drawing and a drawing with no objects both count as empty, and Preview, OnFillSheet and OnOK
// then do nothing.
bool CArrayWorkDlg::DrawingEmpty() const {
  Dw_Drawing* d = operation_.drawing();
  return d == nullptr || d->object_list().get_head() == nullptr;
}

bool CArrayWorkDlg::AnyEditEmpty() const {
  for (int edit : kWorkNeededEdits)
    if (GetDlgItemText(edit).empty()) return true;
  return false;
}

// The template size is the whole drawing's extents, and savedRect keeps them as the place Cancel
// moves the drawing back to. The rects are reset first so that an empty drawing does not keep an
// earlier call's extents.
void CArrayWorkDlg::InitValues() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  Gk_Void_List all;
  if (Dw_Drawing* d = operation_.drawing())
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next()) all.add(o);
  drawingRect = drawingAllRect = Gk_Rect();
  if (!all.is_empty()) api_dw_get_entity_list_rect(all, drawingRect, drawingAllRect);
  savedRect = drawingAllRect;
  templateWidth = drawingAllRect.width();
  templateHeight = drawingAllRect.heigh();
  CAppState& state = document_.State();
  ArrayValues const& stored = state.m_workArray;
  columns = stored.cols;
  rows = stored.rows;
  // The stored values are floats: shown as the person typed them.
  rowSpacing = platform::WidenAsTyped(stored.rowGap);
  colSpacing = platform::WidenAsTyped(stored.colGap);
  rowStagger = platform::WidenAsTyped(stored.rowShift);
  colStagger = platform::WidenAsTyped(stored.colShift);
  // There are two table sizes. tableWidth and tableHeight come from the state and place the
  // drawing in CornerMove. sheetWidth and sheetHeight come from the document and only seed the
  // sheet dialog.
  tableWidth = state.m_dWidthReal;
  tableHeight = state.m_dHeightReal;
  // The renderer's array mode gives the corner; with no renderer the corner stays at the 0 that
  // OnInitDialog set.
  if (Dw_Draw_Render* render = operation_.cur_draw_render()) startCorner = render->array_mode;
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(kWorkCornerRadios[k], k == startCorner ? BST_CHECKED : BST_UNCHECKED);
  for (int k = 0; k < 4; ++k)
    CheckDlgButton(kWorkFieldRadios[k], k == selectedField ? BST_CHECKED : BST_UNCHECKED);
  sheetWidth = document_.m_tableWidth;
  sheetHeight = document_.m_tableHeight;
  ComputeRealSize();
  ShowMembers();
}

void CArrayWorkDlg::MoveDrawing(double dx, double dy) {
  // No undo step records the move: it marks the drawing changed, Cancel's
  // move back too (a save while the dialog was open wrote the drawing where
  // a preview had put it, and the way back is exact only to rounding).
  if (dx != 0.0 || dy != 0.0) document_.SetModifiedFlag(TRUE);
  Gk_Tran const t = translate_transf(Gk_Vec{dx, dy, 0.0});
  // The selection is cleared and every drawable is added back as it moves, so afterwards the whole
  // drawing is selected. Non-drawables are neither moved nor selected.
  operation_.clear_selectlist(false);
  if (Dw_Drawing* d = operation_.drawing())
    for (Dw_Object* o = d->object_list().get_head(); o != nullptr; o = o->next()) {
      if (!o->is_drawable()) continue;
      auto* e = static_cast<Dw_Drawable*>(o);
      e->translate(t, 1);
      // Marked as selected too: the select tool tells selected entities by
      // their mark.
      operation_.add_entity_to_selection_quickly(e, false);
    }
  if (g_pActiveView != nullptr) UpdateSelectionFrame();
}

// The extents are taken again on each call because earlier calls may have moved the drawing. The
// shift comes from the table's origin setting, the chosen corner and the table size.
bool CArrayWorkDlg::CornerMove() {
  if (DrawingEmpty()) return false;
  Gk_Void_List all;
  for (Dw_Object* o = operation_.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    all.add(o);
  api_dw_get_entity_list_rect(all, drawingRect, drawingAllRect);
  Gk_Vec const v = ArrayWorkCornerShift(document_.State().m_iPos, startCorner, drawingRect,
                                        tableWidth, tableHeight);
  MoveDrawing(v.x(), v.y());
  return true;
}

void CArrayWorkDlg::RaiseCounts() {
  if (columns < 1) columns = 1;
  if (rows < 1) rows = 1;
}

void CArrayWorkDlg::ComputeRealSize() {
  // Counts whole templates and the gaps between them, leaving staggers out. A 40 wide drawing,
  // spacing 5 and 3 columns give 45 × 3 - 5 = 130: three widths and two gaps.
  realWidth = (templateWidth + colSpacing) * columns - colSpacing;
  realHeight = (templateHeight + rowSpacing) * rows - rowSpacing;
}

void CArrayWorkDlg::StoreValues(ArrayValues& to) const {
  to.rows = rows;
  to.cols = columns;
  to.rowGap = static_cast<float>(rowSpacing);
  to.colGap = static_cast<float>(colSpacing);
  to.rowShift = static_cast<float>(rowStagger);
  to.colShift = static_cast<float>(colStagger);
}

// Copies the values and startCorner into the renderer and flags it for an update; without a
// renderer only the view is refreshed.
void CArrayWorkDlg::ShowGrid(ArrayValues const& values) {
  if (Dw_Draw_Render* render = operation_.cur_draw_render()) {
    render->array_rows = values.rows;
    render->array_cols = values.cols;
    render->array_row_gap = values.rowGap;
    render->array_col_gap = values.colGap;
    render->array_row_shift = values.rowShift;
    render->array_col_shift = values.colShift;
    render->array_mode = startCorner;
    render->update_flag(true);
  }
  if (g_pActiveView != nullptr) {
    UpdateSelectionFrame();
    g_pActiveView->Invalidate();
  }
}

// The drawing moves to the corner before the edits are read, since that move uses only the table
// size and the corner. The values go to the preview ArrayValues; the stored m_workArray changes
// only on OK.
void CArrayWorkDlg::Preview() {
  if (showing_ || AnyEditEmpty() || DrawingEmpty()) return;
  CornerMove();
  if (!UpdateData(TRUE)) return;
  RaiseCounts();
  ComputeRealSize();
  ShowMembers();
  StoreValues(document_.State().m_workArrayPreview);
  ShowGrid(document_.State().m_workArrayPreview);
}

void CArrayWorkDlg::OnFillSheet() {
  if (DrawingEmpty()) return;
  if (!UpdateData(TRUE)) return;
  RaiseCounts();
  // The spacings lose their sign before the fill, and that change reaches the edits even if the
  // sheet dialog is cancelled.
  rowSpacing = std::fabs(rowSpacing);
  colSpacing = std::fabs(colSpacing);
  ShowMembers();
  CMaterialSizeDlg sheet(this);
  sheet.sheetWidth = sheetWidth;
  sheet.sheetHeight = sheetHeight;
  if (sheet.DoModal() != IDOK) return;
  sheetWidth = sheet.sheetWidth;
  sheetHeight = sheet.sheetHeight;
  CornerMove();
  // A drawing of no width (or height) with no spacing still counts one.
  double const colPitch = colSpacing + templateWidth;
  double const rowPitch = rowSpacing + templateHeight;
  columns = colPitch > 0.0 ? static_cast<int>(std::trunc((sheetWidth + colSpacing) / colPitch)) : 1;
  rows = rowPitch > 0.0 ? static_cast<int>(std::trunc((sheetHeight + rowSpacing) / rowPitch)) : 1;
  RaiseCounts();
  StoreValues(document_.State().m_workArrayPreview);
  ComputeRealSize();
  ShowMembers();
  ShowGrid(document_.State().m_workArrayPreview);
}

void CArrayWorkDlg::OnOK() {
  if (DrawingEmpty()) return;
  CornerMove();
  if (!UpdateData(TRUE)) return;
  if (AnyEditEmpty()) return;
  RaiseCounts();
  ShowMembers();
  CAppState& state = document_.State();
  // The array goes into the drawing's job file.
  ArrayValues const before = state.m_workArray;
  StoreValues(state.m_workArray);
  if (state.m_workArray != before) document_.SetModifiedFlag(TRUE);
  state.m_workArrayPreview.rows = state.m_workArrayPreview.cols = 1;
  ShowGrid(state.m_workArray);
  ShowWindow(SW_HIDE);
}

// Moves the drawing so that its left edge and rb y match savedRect's: a current left of 60 against
// a saved 10 gives dx = -50. The preview counts drop to 1 first, and the stored grid is shown
// again.
void CArrayWorkDlg::OnCancel() {
  CAppState& state = document_.State();
  state.m_workArrayPreview.rows = state.m_workArrayPreview.cols = 1;
  if (!DrawingEmpty()) {
    Gk_Void_List all;
    for (Dw_Object* o = operation_.drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      all.add(o);
    Gk_Rect now, nowAll;
    api_dw_get_entity_list_rect(all, now, nowAll);
    MoveDrawing(savedRect.lt().x() - nowAll.lt().x(), savedRect.rb().y() - nowAll.rb().y());
    operation_.redraw_all();
  }
  ShowGrid(state.m_workArray);
  ShowWindow(SW_HIDE);
}

void CArrayWorkDlg::OnCorner(int corner) {
  startCorner = corner;
  // The renderer takes the corner at once, so it changes even when Preview then returns on an
  // empty edit.
  if (Dw_Draw_Render* render = operation_.cur_draw_render()) render->array_mode = corner;
  Preview();
}

void CArrayWorkDlg::OnEdited(int edit) {
  std::string const text = GetDlgItemText(edit);
  // A text ending in a point or a minus sign is still being typed and is not previewed.
  if (text.empty() || text.back() == '.' || text.back() == '-') return;
  Preview();
}

void CArrayWorkDlg::Step(double sign) {
  if (!UpdateData(TRUE)) return;
  // The value array follows kWorkFieldEdits. ShowMembers keeps the new text from previewing by
  // itself, so OnEdited previews it here.
  double* values[] = {&rowSpacing, &colSpacing, &rowStagger, &colStagger};
  if (selectedField < 0 || selectedField > 3) return;
  *values[selectedField] += sign * moveStep;
  ShowMembers();
  OnEdited(kWorkFieldEdits[selectedField]);
}
