// The layer list pane: rows from the used-layer table, the moves, the layer
// selection, the output switch, the context menu and the Delete key.
#include "layers/pane/layer_list_pane.h"

#include <algorithm>
#include <cstdio>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "layers/dialog/layer_param_dlg.h"
#include "platform/dialogs/message_box.h"
#include "platform/menus/menu.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

// Formats one number with a printf format such as "%.2f" into a 64-byte buffer; snprintf cuts off
// longer output rather than overrunning the buffer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

// What Refresh puts in a vector layer's mode and value columns: mode_text is the language-string
// id handed to GetLangString, and engraving_fields picks which pair of record fields feeds the
// speed and power columns.
struct RowText {
  int mode_text;
  bool engraving_fields;  // BMPVEL and LASERBMPENERGY, else WORKSPEED and LASERENERGY
};

// What a vector layer's row shows by its work mode; no row for other modes.
bool RowTextOf(int mode, RowText* out) {
  // Only these four modes give a row; for any other mode Refresh skips the used-layer entry, which
  // is why grid rows and used-layer entries can differ.
  switch (mode) {
    case kLayerModeEngrave:
      *out = {32826, true};
      return true;
    case kLayerModeCut:
      *out = {32823, false};
      return true;
    case kLayerModeCutAfterEngrave:
      *out = {32827, true};
      return true;
    case kLayerModeDot:
      *out = {33145, false};
      return true;
    default:
      return false;
  }
}

// Null when the state holds no view or a view of another class; every caller here returns early on
// null.
CQuelmarkView* DrawingView(CAppState& state) {
  return dynamic_cast<CQuelmarkView*>(state.m_pView);
}

}  // namespace

// The grid is built with five columns, matching the five titles and percents SetUpGrid passes to
// SetColumns. Key presses reach PreTranslateMessage by two routes: WM_KEYDOWN sent to the pane
// itself, and the grid's LVN_KEYDOWN notification rebuilt into a WM_KEYDOWN under the grid's
// window, which the IsChild test there accepts.
CLayerListPane::CLayerListPane(CAppState& state) : CDialog(IDD), m_grid(5), state_(state) {
  MapMessage(WM_USER + 1, [this](WPARAM, LPARAM) -> LRESULT {
    Refresh();
    return 0;
  });
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    OnLanguageChanged();
    return 0;
  });
  MapMessage(WM_KEYDOWN, [this](WPARAM w, LPARAM l) -> LRESULT {
    const MSG msg{m_hWnd, WM_KEYDOWN, w, l, 0, {0, 0}};
    PreTranslateMessage(&msg);
    return 0;
  });
  MapCommand(kMoveUp, [this] { OnMoveUp(); });
  MapCommand(kMoveDown, [this] { OnMoveDown(); });
  MapCommand(kMoveTop, [this] { OnMoveTop(); });
  MapCommand(kMoveBottom, [this] { OnMoveBottom(); });
  MapCommand(kSelectLayer, [this] { OnSelectLayer(); });
  MapNotify(kGrid, NM_CLICK, [this](NMHDR* h, LRESULT* r) {
    OnGridClick(reinterpret_cast<NMITEMACTIVATE*>(h));
    *r = 0;
  });
  MapNotify(kGrid, NM_DBLCLK, [this](NMHDR*, LRESULT* r) {
    OnGridDblClk();
    *r = 0;
  });
  MapNotify(kGrid, NM_RCLICK, [this](NMHDR* h, LRESULT* r) {
    OnGridRClick(reinterpret_cast<NMITEMACTIVATE*>(h));
    *r = 0;
  });
  MapNotify(kGrid, LVN_KEYDOWN, [this](NMHDR* h, LRESULT* r) {
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(h);
    const MSG msg{m_grid.m_hWnd, WM_KEYDOWN, key->wVKey, 0, 0, {0, 0}};
    PreTranslateMessage(&msg);
    *r = 0;
  });
}

BOOL CLayerListPane::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

BOOL CLayerListPane::OnInitDialog() {
  CDialog::OnInitDialog();
  // The grid gets its window here, so SetUpGrid must follow it; before this point Refresh and
  // OnLanguageChanged return at once because the grid's m_hWnd is null.
  m_grid.SubclassDlgItem(kGrid, this);
  SetUpGrid();
  return TRUE;
}

void CLayerListPane::SetUpGrid() {
  m_grid.SetCheckColumn(true);
  m_grid.SetRowHeight(20);
  m_grid.SetFocusColumn(0);
  std::vector<std::string> titles;
  // The percents add up to 100 with one per title; the grid test shows SetColumns refusing a sum
  // of 99 or a count that differs. Column 4, the check box column, is then set to 50 pixels
  // whatever its share gave it.
  for (int id : {32820, 32821, 32824, 32825, 32822}) titles.emplace_back(GetLangString(id));
  const std::vector<BYTE> percents{20, 20, 23, 22, 15};
  m_grid.SetColumns(&titles, &percents);
  m_grid.SetColumnWidth(4, 50);
  m_grid.SetFocusRectStyle(0);
}

void CLayerListPane::OnLanguageChanged() {
  if (m_grid.m_hWnd == nullptr) return;
  // Marks the grid as set up so the SetColumns call in SetUpGrid renames the existing columns
  // instead of adding five more, as the grid test shows once a row has been painted; the renaming
  // also puts widths back to their percent shares, so Refresh must run afterwards to widen the
  // mode column again.
  m_grid.MarkSetUp();
  SetUpGrid();
  Refresh();
}

CFileModule* CLayerListPane::Module() const {
  return state_.m_pFileModule;
}

// Follows two indexes: row k gives m_rowEntries[k], the used-layer entry; the entry's mode picks
// the vector table (nonzero) or the bitmap table (zero), and its layer field indexes that table.
// Each step is range-checked, and null comes back on any miss or without a module. Example: with
// entry 1 skipped by Refresh, row 1 maps to entry 2.
LayerInfo* CLayerListPane::RecordOfRow(int row) const {
  CFileModule* module = Module();
  if (module == nullptr || row < 0 || row >= static_cast<int>(m_rowEntries.size())) return nullptr;
  const auto entry = static_cast<std::size_t>(m_rowEntries[static_cast<std::size_t>(row)]);
  if (entry >= module->m_vUsedLay.size()) return nullptr;
  const UsedLayer& used = module->m_vUsedLay[entry];
  std::vector<LayerInfo>& table = used.mode != 0 ? module->m_vLayInfo : module->m_vBmpLayInfo;
  if (used.layer < 0 || used.layer >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(used.layer)];
}

// Rebuilds the grid rows and m_rowEntries together so that m_rowEntries[k] stays the used-layer
// index of row k; an entry with an out-of-range layer, or a vector entry in a mode RowTextOf does
// not know, gets no row. With no module or no entries the grid is left empty after a message box.
void CLayerListPane::Refresh() {
  if (m_grid.m_hWnd == nullptr) return;
  m_grid.DeleteAllRows();
  m_rowEntries.clear();
  CFileModule* module = Module();
  if (module == nullptr || module->m_vUsedLay.empty()) {
    ::MessageBox(m_hWnd, "No lay!", "", MB_OK);
    return;
  }
  for (std::size_t i = 0; i < module->m_vUsedLay.size(); ++i) {
    const UsedLayer& used = module->m_vUsedLay[i];
    const bool vector = used.mode != 0;
    const std::vector<LayerInfo>& table = vector ? module->m_vLayInfo : module->m_vBmpLayInfo;
    if (used.layer < 0 || used.layer >= static_cast<int>(table.size())) continue;
    const LayerInfo& record = table[static_cast<std::size_t>(used.layer)];
    // Bitmap entries keep this default and so show the engraving fields; a vector entry's text is
    // replaced by RowTextOf.
    RowText text{32826, true};
    if (vector && !RowTextOf(record.mode, &text)) continue;
    const double speed = text.engraving_fields ? record.BMPVEL : record.WORKSPEED;
    const double power = text.engraving_fields ? record.LASERBMPENERGY : record.LASERENERGY;
    // Columns 0 and 4 get no text: they show the layer colour and the output check box. Vector
    // power shows one decimal, bitmap power none.
    const std::vector<std::string> cells{"", GetLangString(text.mode_text), Format("%.2f", speed),
                                         Format(vector ? "%.1f" : "%.f", power), ""};
    const int row = m_grid.InsertRow(cells, -1);
    // A refused row (negative index) is not recorded, which keeps m_rowEntries aligned with the
    // grid's rows.
    if (row < 0) continue;
    m_rowEntries.push_back(static_cast<int>(i));
    m_grid.SetRowCheck(row, record.output != 0 ? 1 : 0);
    // Colour codes from 6 up index the layer colour table from entry 0, so layer 0 gets code 6 and
    // its colour fills column 0.
    m_grid.SetCellColor(record.layer + 6, row, 0);
  }
  // "Cut after Engraving" and the like are wider than the mode column's
  // share. What it takes comes back from the power, speed and colour
  // columns, as far as their own texts leave room (the colour keeps a swatch
  // easy to see), so that the output check boxes stay in view.
  const int mode_width = m_grid.GetColumnWidth(1);
  // FitColumnToTexts returns the column's new width and never narrows it, so grown is zero when
  // the texts already fit. Example: a mode column of 60 fitted to 130 gives grown 70; a power
  // column of 66 whose texts need 20 gives up 46, then the speed column gives up the remaining 24.
  int grown = m_grid.FitColumnToTexts(1) - mode_width;
  // Column 0 cells hold no text, only the colour, so without this floor the swatch column could
  // shrink to almost nothing.
  constexpr int kNarrowestSwatch = 24;
  for (int column : {3, 2, 0}) {
    if (grown <= 0) break;
    const int width = m_grid.GetColumnWidth(column);
    const int needed = std::max(m_grid.TextWidth(column), column == 0 ? kNarrowestSwatch : 0);
    // A column gives at most its slack over what its own texts need, and the loop stops once the
    // mode column's growth is paid back.
    const int take = std::min(grown, width - needed);
    if (take <= 0) continue;
    m_grid.SetColumnWidth(column, width - take);
    grown -= take;
  }
}

// Moves one row's used-layer entry among the entries that have rows, then writes them back into
// the same slots of m_vUsedLay, so entries without a row keep their places. from and to must be
// valid row indexes; the callers check them. Example: rows map to entries {0, 2, 3} holding A, C,
// D; moving row 2 to 0 gives D, A, C in slots 0, 2 and 3, and entry 1 is untouched.
void CLayerListPane::MoveRow(int from, int to) {
  CFileModule* module = Module();
  if (module == nullptr) return;
  std::vector<UsedLayer> shown;
  for (int entry : m_rowEntries) shown.push_back(module->m_vUsedLay[static_cast<std::size_t>(entry)]);
  const auto f = shown.begin() + from, t = shown.begin() + to;
  // Moving down shifts the rows in between up by one; moving up (the else branch) shifts them down
  // by one.
  if (from < to) {
    std::rotate(f, f + 1, t + 1);
  } else {
    std::rotate(t, f, f + 1);
  }
  for (std::size_t k = 0; k < shown.size(); ++k)
    module->m_vUsedLay[static_cast<std::size_t>(m_rowEntries[k])] = shown[k];
}

void CLayerListPane::AfterMove(int selected) {
  // Refresh rebuilds every row and drops the selection, so the moved row is selected and focused
  // again afterwards, and the main frame's InvalidateOrder is called as for a change of the output
  // switch.
  Refresh();
  m_grid.SetSelectionMark(selected);
  m_grid.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
}

void CLayerListPane::OnMoveUp() {
  const int s = m_grid.GetSelectionMark();
  // With no selection the mark is -1; row 0 cannot move up, and the upper bound keeps s a valid
  // row for MoveRow.
  if (s < 1 || s >= static_cast<int>(m_rowEntries.size())) return;
  MoveRow(s, s - 1);
  AfterMove(s - 1);
}

void CLayerListPane::OnMoveDown() {
  const int s = m_grid.GetSelectionMark(), n = static_cast<int>(m_rowEntries.size());
  // The last row (n - 1) cannot move down; with no rows n - 1 is -1 and every s is refused.
  if (s < 0 || s >= n - 1) return;
  MoveRow(s, s + 1);
  AfterMove(s + 1);
}

void CLayerListPane::OnMoveTop() {
  const int s = m_grid.GetSelectionMark();
  if (s < 1 || s >= static_cast<int>(m_rowEntries.size())) return;
  MoveRow(s, 0);
  AfterMove(0);
}

void CLayerListPane::OnMoveBottom() {
  const int s = m_grid.GetSelectionMark(), n = static_cast<int>(m_rowEntries.size());
  if (s < 0 || s >= n - 1) return;
  MoveRow(s, n - 1);
  AfterMove(n - 1);
}

// Adds every object of the drawing's top-level list whose colour equals the row's layer to the
// view's selection, with the quick or the normal add as asked. The count returned is the whole
// selection, including anything selected before, so callers clear the selection first. Returns 0
// for an unknown row, no view or no drawing.
int CLayerListPane::SelectRowLayer(int row, bool quickly) {
  const LayerInfo* record = RecordOfRow(row);
  CQuelmarkView* view = DrawingView(state_);
  if (record == nullptr || view == nullptr) return 0;
  Dw_Operation& op = view->m_operation;
  Dw_Drawing* drawing = op.drawing();
  if (drawing == nullptr) return 0;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    if (o->GetColor() != record->layer) continue;
    auto* e = static_cast<Dw_Drawable*>(o);
    if (quickly) {
      op.add_entity_to_selection_quickly(e, false);
    } else {
      op.add_entity_to_selection(e, false);
    }
  }
  return op.selection().count();
}

void CLayerListPane::OnSelectLayer() {
  const int s = m_grid.GetSelectionMark();
  CQuelmarkView* view = DrawingView(state_);
  if (s < 0 || RecordOfRow(s) == nullptr || view == nullptr) return;
  // Clears the old selection so only the layer's objects end up selected; focus then moves to the
  // view so its keys act on them.
  view->m_operation.clear_selectlist(true);
  SelectRowLayer(s, false);
  view->Invalidate();
  ::SetFocus(view->GetSafeHwnd());
}

void CLayerListPane::OnGridClick(const NMITEMACTIVATE* click) {
  CQuelmarkView* view = DrawingView(state_);
  // The view's selection is cleared on any click, even one that selects no layer.
  if (view != nullptr) view->m_operation.clear_selectlist(true);
  const int s = m_grid.GetSelectionMark();
  if (view != nullptr && s >= 0 && RecordOfRow(s) != nullptr) {
    // The count is stored in the view, and the command is posted rather than sent, so the view
    // handles it after this handler has returned.
    view->m_nSelectedCount = SelectRowLayer(s, true);
    ::PostMessage(view->GetSafeHwnd(), WM_COMMAND, 32834, 0);
    view->Invalidate();
  }
  // HitCheckBox toggles the box when the click lies inside it, as the grid test shows, so the
  // record's output switch is read back from the new check state.
  if (click != nullptr && m_grid.HitCheckBox(click)) {
    if (LayerInfo* record = RecordOfRow(click->iItem)) {
      record->output = m_grid.GetRowCheck(click->iItem) != 0 ? 1 : 0;
      if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
    }
  }
}

void CLayerListPane::OnGridRClick(const NMITEMACTIVATE* click) {
  HMENU menu = LoadMenu(nullptr, static_cast<int>(kMenu));
  if (menu == nullptr) return;
  HMENU popup = GetSubMenu(menu, 0);
  // Each command is relabelled by id with its language text every time the menu opens.
  const std::pair<UINT, int> texts[] = {{kMoveUp, 33013},
                                        {kMoveDown, 33014},
                                        {kMoveTop, 33015},
                                        {kMoveBottom, 33016},
                                        {kSelectLayer, 33017}};
  for (const auto& [command, text] : texts)
    ModifyMenu(popup, command, MF_BYCOMMAND | MF_STRING, command, GetLangString(text));
  // The menu opens where the grid was clicked.
  POINT at = click != nullptr ? click->ptAction : POINT{0, 0};
  ::ClientToScreen(m_grid.m_hWnd, &at);
  // The chosen command arrives as WM_COMMAND at the pane, where the constructor's MapCommand
  // handlers run it; the menu is destroyed once TrackPopupMenu returns.
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  DestroyMenu(menu);
}

// Takes only Delete key-downs addressed to the pane or one of its child windows, returning false
// for everything else. Delete is reported as handled even when the view has nothing selected.
bool CLayerListPane::PreTranslateMessage(const MSG* message) {
  if (message == nullptr || message->message != WM_KEYDOWN || message->wParam != VK_DELETE)
    return false;
  if (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd)) return false;
  CQuelmarkView* view = DrawingView(state_);
  if (view == nullptr || view->m_operation.selection().is_empty()) return true;
  // The same steps as the drawing view's own Delete key, layout copies and
  // the used-layer rebuild included.
  view->OnKeyDown(VK_DELETE);
  return true;
}

void CLayerListPane::OnGridDblClk() {
  const int s = m_grid.GetSelectionMark();
  if (s < 0 || RecordOfRow(s) == nullptr) return;
  // The dialog shows the used-layer entry of the row: rows and entries
  // differ when a layer of an unknown mode has no row.
  CLayerParamDlg dialog(state_, m_hWnd, m_rowEntries[static_cast<std::size_t>(s)]);
  dialog.DoModal();
}
