// The layer parameter dialog: opening, the grid of used layers, the layer
// switch and the handlers of the lists, boxes and buttons. The layouts live
// in layer_param_layouts.cpp, Apply in layer_param_apply.cpp.
#include "layers/dialog/layer_param_dlg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cnc/module/file_module.h"
#include "layers/dialog/hole_param_dlg.h"
#include "layers/dialog/layer_dialog_text.h"
#include "layers/dialog/layer_speed_dlg.h"
#include "layers/dialog/scan_param_dlg.h"
#include "platform/dialogs/message_box.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/window/control_messages.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

// Language text ids looked up under the dialog's section.
constexpr int kTextSaveChanges = 32887;
constexpr int kTextLayer = 33028;
constexpr int kTextLayerColour = 32921;
constexpr int kTextBitmapEngraving = 32918;
// The work-mode list's entries and the modes they stand for.
constexpr int kWorkModeTexts[] = {32823, 32826, 32827, 33145};
// The mode of each work-mode entry, in the same order as kWorkModeTexts, kModeOfWorkEntry in the
// apply code and the layout tables of ShowRow and OnWorkModeChanged.
constexpr int kWorkModeOfEntry[] = {kLayerModeCut, kLayerModeEngrave, kLayerModeCutAfterEngrave,
                                    kLayerModeDot};
constexpr int kScanModeTexts[] = {32919, 32920};
constexpr int kScanDirTexts[] = {32977, 32976, 32982, 32983, 33117};
// The nine numeric edits, the ids of LayerParamField. Each one's change marks the dialog modified,
// and the key filter watches all of them.
constexpr int kParamEdits[] = {1090, 1094, 1098, 1104, 1099, 1105, 1111, 1107, 1595};

// Replaces the list's entries in order. A `selected` of -1 leaves nothing selected, which ShowRow
// uses for a mode outside the four. A missing control is skipped.
void FillComboWith(HWND dialog, int id, const std::vector<std::string>& texts, int selected) {
  HWND combo = ::GetDlgItem(dialog, id);
  if (combo == nullptr) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& t : texts)
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  if (selected >= 0) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

}  // namespace

// A grid of two columns. Every field, the direction list, and the pause and option boxes only mark
// the dialog modified. Exit closes the dialog the way Cancel does, without Apply.
CLayerParamDlg::CLayerParamDlg(CAppState& state, HWND pane, int row)
    : CDialog(IDD), m_grid(2), state_(state), pane_(pane), m_row(row) {
  MapNotify(kGrid, NM_CLICK, [this](NMHDR*, LRESULT* r) {
    OnGridClick();
    *r = 0;
  });
  MapControl(kWorkMode, CBN_SELCHANGE, [this] { OnWorkModeChanged(); });
  MapControl(kScanMode, CBN_SELCHANGE, [this] { OnScanModeChanged(); });
  for (int id : kParamEdits)
    MapControl(static_cast<UINT>(id), EN_CHANGE, [this] { OnFieldChanged(); });
  MapControl(kScanDir, CBN_SELCHANGE, [this] { OnFieldChanged(); });
  MapCommand(kPause, [this] { OnFieldChanged(); });
  MapCommand(kOption, [this] { OnFieldChanged(); });
  MapCommand(kSamePower, [this] { OnSamePower(); });
  MapCommand(kScanSettings, [this] { OnScanSettings(); });
  MapCommand(kAdvanced, [this] { OnAdvanced(); });
  MapCommand(kExit, [this] { OnCancel(); });
}

CFileModule* CLayerParamDlg::Module() const {
  return state_.m_pFileModule;
}

CQuelmarkView* CLayerParamDlg::View() const {
  return dynamic_cast<CQuelmarkView*>(state_.m_pView);
}

// A used-layer entry with mode 0 is a bitmap layer. A row out of the table counts as a vector row.
bool CLayerParamDlg::IsBitmapRow() const {
  CFileModule* module = Module();
  if (module == nullptr || m_row < 0 || m_row >= static_cast<int>(module->m_vUsedLay.size()))
    return false;
  return module->m_vUsedLay[static_cast<std::size_t>(m_row)].mode == 0;
}

// The entry's mode picks the table, non-zero for the vector table and 0 for the bitmap one. The
// entry's layer indexes that table.
LayerInfo* CLayerParamDlg::Record() const {
  CFileModule* module = Module();
  if (module == nullptr || m_row < 0 || m_row >= static_cast<int>(module->m_vUsedLay.size()))
    return nullptr;
  const UsedLayer& used = module->m_vUsedLay[static_cast<std::size_t>(m_row)];
  std::vector<LayerInfo>& table = used.mode != 0 ? module->m_vLayInfo : module->m_vBmpLayInfo;
  if (used.layer < 0 || used.layer >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(used.layer)];
}

// -1 without a module or for a row out of the table. The layer is not checked against either table
// here.
int CLayerParamDlg::LayerIndex() const {
  CFileModule* module = Module();
  if (module == nullptr || m_row < 0 || m_row >= static_cast<int>(module->m_vUsedLay.size()))
    return -1;
  return module->m_vUsedLay[static_cast<std::size_t>(m_row)].layer;
}

BOOL CLayerParamDlg::OnInitDialog() {
  // The base initialisation can raise EN_CHANGE from the edits, and loading_ keeps that from
  // counting as an edit.
  loading_ = true;
  CDialog::OnInitDialog();
  loading_ = false;
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // Subclassed before SetUpGrid so that the grid object owns the rows it inserts.
  m_grid.SubclassDlgItem(kGrid, this);
  SetUpGrid();
  FillLists();
  HideModeControls();
  keys_.Watch(m_hWnd, std::vector<int>(std::begin(kParamEdits), std::end(kParamEdits)));
  MakeSwatch();
  ShowRow();
  MembersToControls();
  // Whatever showing the first row raised counts as unedited.
  m_modified = false;
  return TRUE;
}

void CLayerParamDlg::SetUpGrid() {
  m_grid.SetFocusRectStyle(0);
  m_grid.SetRowHeight(20);
  m_grid.SetFocusColumn(1);
  std::vector<std::string> titles;
  for (int id : {kTextLayer, kTextLayerColour}) titles.emplace_back(LayerDialogText(IDD, id));
  // 50 and 50 sum to exactly 100, as SetColumns requires.
  const std::vector<BYTE> percents{50, 50};
  m_grid.SetColumns(&titles, &percents);
  CFileModule* module = Module();
  if (module == nullptr) return;
  for (std::size_t i = 0; i < module->m_vUsedLay.size(); ++i) {
    char index[16];
    std::snprintf(index, sizeof index, "%d", static_cast<int>(i));
    // Each row shows its entry's index. As long as every insert succeeds, row i is entry i, which
    // OnGridClick relies on when it takes the grid row as m_row.
    const int row = m_grid.InsertRow({index, " "}, -1);
    // Code layer + 6 is layer colour `layer` in GridColorFromCode; for example, layer 3 gets code
    // 9. Column 1 is the focus column, so the colour stays visible when the row is selected.
    if (row >= 0) m_grid.SetCellColor(module->m_vUsedLay[i].layer + 6, row, 1);
  }
}

void CLayerParamDlg::FillLists() {
  std::vector<std::string> scan, dir;
  for (int id : kScanModeTexts) scan.emplace_back(LayerDialogText(IDD, id));
  for (int id : kScanDirTexts) dir.emplace_back(LayerDialogText(IDD, id));
  FillComboWith(m_hWnd, kScanMode, scan, 0);
  // Both lists start on their first entry, and ShowRow leaves them as they are.
  FillComboWith(m_hWnd, kScanDir, dir, 0);
}

// The mode-dependent controls, hidden before each row or work mode is shown.
void CLayerParamDlg::HideModeControls() {
  for (int id : {kScanMode, kScanDir, kScanDirLabel, kOption, kScanSettings, kAdvanced})
    if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
}

void CLayerParamDlg::ShowRow() {
  LayerInfo* record = Record();
  // Reset so that the row's work mode is not taken as changed until the list changes it.
  m_chosenMode = 0;
  if (record == nullptr) return;
  if (IsBitmapRow()) {
    // A bitmap row gets a one-entry list, so ChosenLayout and OnWorkModeChanged treat it apart.
    FillComboWith(m_hWnd, kWorkMode, {LayerDialogText(IDD, kTextBitmapEngraving)}, 0);
    m_shownMode = 0;
    m_pause = record->pause != 0 ? 1 : 0;
    LoadLayout(Layout::kBitmap);
    return;
  }
  std::vector<std::string> modes;
  for (int id : kWorkModeTexts) modes.emplace_back(LayerDialogText(IDD, id));
  FillComboWith(m_hWnd, kWorkMode, modes, -1);
  m_pause = record->pause != 0 ? 1 : 0;
  // Selects the entry whose mode is the record's and loads that entry's layout. The first match
  // wins.
  for (int entry = 0; entry < 4; ++entry) {
    if (kWorkModeOfEntry[entry] != record->mode) continue;
    SendDlgItemMessage(kWorkMode, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    m_shownMode = record->mode;
    static constexpr Layout kLayouts[] = {Layout::kCut, Layout::kEngrave, Layout::kEngraveOutline,
                                          Layout::kDot};
    LoadLayout(kLayouts[entry]);
    return;
  }
  // A mode outside the four: no layout, the fields keep what they show.
  m_layout = Layout::kNone;
  // The record's mode is still kept as the shown one, so a later Apply with one of the four
  // entries regroups from it.
  m_shownMode = record->mode;
}

void CLayerParamDlg::DoDataExchange(CDataExchange* dx) {
  // Field ids in the order of LayerParamValues. The boxes are ints, and the two lists are
  // exchanged as entry indexes.
  DDX_Text(dx, 1090, m_values.speed);
  DDX_Text(dx, 1094, m_values.acc);
  DDX_Text(dx, 1104, m_values.low1);
  DDX_Text(dx, 1105, m_values.low2);
  DDX_Text(dx, 1098, m_values.high1);
  DDX_Text(dx, 1099, m_values.high2);
  DDX_Text(dx, 1111, m_values.fieldA);
  DDX_Text(dx, 1107, m_values.fieldB);
  DDX_Text(dx, 1595, m_values.fieldC);
  DDX_Check(dx, kPause, m_pause);
  DDX_Check(dx, kOption, m_option);
  DDX_Check(dx, kSamePower, m_same);
  DDX_CBIndex(dx, kScanMode, m_values.scanMode);
  DDX_CBIndex(dx, kScanDir, m_values.scanDir);
}

void CLayerParamDlg::MembersToControls() {
  // Pushing the members raises EN_CHANGE, which must not count as an edit.
  loading_ = true;
  UpdateData(FALSE);
  loading_ = false;
}

void CLayerParamDlg::OnOK() {
  // A refused or unapplied field keeps the dialog open.
  if (OnApply()) EndDialog(IDOK);
}

void CLayerParamDlg::OnFieldChanged() {
  if (!loading_) m_modified = true;
}

void CLayerParamDlg::OnGridClick() {
  // The grid's new selection. A click on the shown row, or off all rows, changes nothing.
  const int selected = m_grid.GetNextItem(-1, static_cast<int>(LVNI_SELECTED));
  if (selected < 0 || selected == m_row) return;
  if (m_modified) {
    const std::string ask = LayerDialogText(IDD, kTextSaveChanges);
    // Cancel drops the edits and switches. OK switches only when Apply succeeds, otherwise the old
    // row is selected again.
    if (::MessageBox(m_hWnd, ask.c_str(), "", MB_OKCANCEL | MB_ICONQUESTION) == IDOK &&
        !OnApply()) {
      m_grid.SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
      m_grid.SetItemState(m_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_grid.SetSelectionMark(m_row);
      return;
    }
  }
  // Each switch starts unedited and reloads the swatch, the mode controls and the fields from the
  // new row's record.
  m_modified = false;
  m_row = selected;
  if (swatch_ != nullptr) ::InvalidateRect(swatch_, nullptr, TRUE);
  HideModeControls();
  ShowRow();
  MembersToControls();
}

void CLayerParamDlg::OnWorkModeChanged() {
  if (state_.m_pMainFrame != nullptr) state_.m_pMainFrame->InvalidateOrder();
  m_modified = true;
  // The one entry of a bitmap row leaves nothing to change, but the dialog still counts as
  // modified.
  if (IsBitmapRow()) {
    m_chosenMode = 0;
    return;
  }
  HideModeControls();
  const int entry = static_cast<int>(SendDlgItemMessage(kWorkMode, CB_GETCURSEL, 0, 0));
  // No valid entry: the mode controls stay hidden and the fields keep their values.
  if (entry < 0 || entry > 3) return;
  static constexpr Layout kLayouts[] = {Layout::kCut, Layout::kEngrave, Layout::kEngraveOutline,
                                        Layout::kDot};
  m_chosenMode = kWorkModeOfEntry[entry];
  LoadLayout(kLayouts[entry]);
  MembersToControls();
}

void CLayerParamDlg::OnScanModeChanged() {
  m_modified = true;
  const int index = static_cast<int>(SendDlgItemMessage(kScanMode, CB_GETCURSEL, 0, 0));
  m_values.scanMode = index;
  // Written into the record at once, before and without Apply.
  if (LayerInfo* record = Record()) record->SCANMODE = index;
}

void CLayerParamDlg::OnScanSettings() {
  CScanParamDlg dialog(state_, this);
  dialog.DoModal();
}

void CLayerParamDlg::OnAdvanced() {
  // Entry 0 (cut) opens the hole fields and entry 2 (cut after engraving) opens its cutting
  // fields. Both dialogs edit the record of m_row directly. Other entries and bitmap rows open
  // nothing.
  const int entry = static_cast<int>(SendDlgItemMessage(kWorkMode, CB_GETCURSEL, 0, 0));
  if (IsBitmapRow()) return;
  if (entry == 0) {
    CHoleParamDlg dialog(state_, m_row, this);
    dialog.DoModal();
  } else if (entry == 2) {
    CLayerSpeedDlg dialog(state_, m_row, this);
    dialog.DoModal();
  }
}

COLORREF CLayerParamDlg::SwatchColour() const {
  CFileModule* module = Module();
  const int layer = LayerIndex();
  // White without a module or layer. Otherwise the module's colour for the layer index.
  if (module == nullptr || layer < 0) return RGB(255, 255, 255);
  return static_cast<COLORREF>(module->GetColor_Index(layer));
}

// The swatch is a window of its own over static 1078, painted in the
// current layer's colour.
void CLayerParamDlg::MakeSwatch() {
  CWnd* frame = GetDlgItem(kSwatch);
  if (frame == nullptr) return;
  RECT r{};
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  // Inset by 1 pixel on every side within the static, so that the static's frame stays visible
  // around the colour.
  swatch_ =
      CreateWindowEx(0, "", "", WS_CHILD | WS_VISIBLE, r.left + 1, r.top + 1, r.right - r.left - 2,
                     r.bottom - r.top - 2, m_hWnd, nullptr, nullptr, nullptr);
  if (swatch_ == nullptr) return;
  platform::SetWindowHandler(swatch_, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      PaintSwatch(h);
      return 0;
    }
    // The background is not erased, since each paint fills the whole client area.
    if (m == WM_ERASEBKGND) return 1;
    return ::DefWindowProc(h, m, w, l);
  });
  ::InvalidateRect(swatch_, nullptr, TRUE);
}

void CLayerParamDlg::PaintSwatch(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT r{};
  ::GetClientRect(window, &r);
  // A brush is made for each paint and deleted after the fill, so the colour follows the current
  // row after each invalidation.
  HBRUSH brush = CreateSolidBrush(SwatchColour());
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  EndPaint(window, &paint);
}
