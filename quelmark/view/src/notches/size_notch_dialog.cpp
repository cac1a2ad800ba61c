/*
 * Holds the notch settings (count, half, inward, width, height, gap, half gap), lets the user pick
 * a contour in the active view, and rewrites that contour's vertices with notches. OnInitDialog
 * loads the settings from the ADDSIZE ini section, data exchange moves them between members and
 * controls, and OnSave writes the same keys back. OnPick starts a pick tool that is handed this
 * dialog. EndPicking, reached from OnSave and OnClose, swaps that tool for the select tool.
 * ApplyToContour checks the contour, builds the new outline through the free BuildNotchedOutline
 * and refreshes the entity.
 */
#include "view/notches/size_notch_dialog.h"

#include <cmath>

#include "cadcore/curves/lines.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"
#include "view/notches/notch_pick_tool.h"
#include "view/tools/select_tool.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kNotchSizeEdit = 1639;
constexpr int kNotchMinusButton = 1640;
constexpr int kNotchPlusButton = 196;
constexpr int kNotchHalfCheck = 1641;
constexpr int kNotchInwardCheck = 1642;
constexpr int kNotchWidthEdit = 1645;
constexpr int kNotchHeightEdit = 1647;
constexpr int kNotchGapEdit = 1649;
constexpr int kNotchHalfGapEdit = 1651;
constexpr int kNotchPickButton = 1643;
constexpr int kNotchSaveButton = 1063;
// These three are language string ids, not controls: ShowNotchText looks them up with
// GetLangString.
constexpr int kNotchSizeRangeText = 33180;
constexpr int kNotchNotClosedText = 33181;
constexpr int kNotchHasLeadsText = 33182;
constexpr double kNotchClosedGap = 0.01;  // first and last vertex this far apart: not closed
// OnInitDialog reads and OnSave writes the same keys under this section, so a key renamed in one
// place must be renamed in the other.
constexpr char kNotchSection[] = "ADDSIZE";

// Both ends are inclusive, so 0 is refused while kMostNotchSize passes. These are the same bounds
// that OnMinus and OnPlus keep.
bool NotchSizeInRange(int size) {
  return size >= 1 && size <= kMostNotchSize;
}

void ShowNotchText(HWND owner, int id) {
  MessageBox(owner, GetLangString(id), "", MB_OK);
}

// Null when no view is active, and every caller then returns without a message.
Dw_Operation* NotchViewOperation() {
  return g_pActiveView != nullptr ? &g_pActiveView->m_operation : nullptr;
}

}  // namespace

// A WM_USER + 4 message translates the dialog texts again and repaints.
CSizeNotchDlg::CSizeNotchDlg() : CDialog(IDD, nullptr) {
  MapCommand(kNotchMinusButton, [this] { OnMinus(); });
  MapCommand(kNotchPlusButton, [this] { OnPlus(); });
  MapCommand(kNotchPickButton, [this] { OnPick(); });
  MapCommand(kNotchSaveButton, [this] { OnSave(); });
  MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    OnClose();
    return 0;
  });
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) -> LRESULT {
    TranslateDialog(m_hWnd, static_cast<int>(IDD));
    Invalidate();
    return 0;
  });
}

void CSizeNotchDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kNotchSizeEdit, m_size);
  DDX_Check(dx, kNotchHalfCheck, m_half);
  DDX_Check(dx, kNotchInwardCheck, m_inward);
  DDX_Text(dx, kNotchWidthEdit, m_width);
  DDX_Text(dx, kNotchHeightEdit, m_height);
  DDX_Text(dx, kNotchGapEdit, m_gap);
  DDX_Text(dx, kNotchHalfGapEdit, m_halfGap);
}

BOOL CSizeNotchDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  IniFile ini(ConfigIniPath().c_str());
  // Each default applies only when its key is missing from the ini file.
  m_size = ini.ReadInt(kNotchSection, "SIZE", 36);
  m_half = ini.ReadInt(kNotchSection, "HALF", 0);
  m_inward = ini.ReadInt(kNotchSection, "INNER", 0);
  m_width = ini.ReadDouble(kNotchSection, "WIDTH", 2.5);
  m_height = ini.ReadDouble(kNotchSection, "HEIGHT", 2.5);
  m_gap = ini.ReadDouble(kNotchSection, "GAP", 2.0);
  m_halfGap = ini.ReadDouble(kNotchSection, "HALFGAP", 5.0);
  return CDialog::OnInitDialog();
}

// The edit is read first so a typed value is stepped from, not the old member. The count stops at
// 1, so 1 stays 1.
void CSizeNotchDlg::OnMinus() {
  if (!UpdateData(TRUE)) return;
  if (m_size > 1) --m_size;
  UpdateData(FALSE);
}

// Counts stop at kMostNotchSize.
void CSizeNotchDlg::OnPlus() {
  if (!UpdateData(TRUE)) return;
  if (m_size < kMostNotchSize) ++m_size;
  UpdateData(FALSE);
}

// No second pick tool is made while one is already active. The tool is created with new and not
// kept here; it receives op, the document and this dialog.
void CSizeNotchDlg::OnPick() {
  if (!UpdateData(TRUE)) return;
  if (!NotchSizeInRange(m_size)) return ShowNotchText(m_hWnd, kNotchSizeRangeText);
  Dw_Operation* op = NotchViewOperation();
  if (op == nullptr || op->get_active_tool_id() == kNotchPickToolTag) return;
  new CNotchPickTool(kNotchPickToolTag, Dw_String("加尺码"), op, g_pActiveView->GetDocument(),
                     this);
}

// Only the pick tool is replaced, so any other tool the user chose stays active.
void CSizeNotchDlg::EndPicking() {
  Dw_Operation* op = NotchViewOperation();
  if (op == nullptr || op->get_active_tool_id() != kNotchPickToolTag) return;
  new CSelectTool(kSelectToolTag, Dw_String("select"), op, g_pActiveView->GetDocument());
}

// The count is checked before anything is written. Picking then ends, all seven keys are written,
// and the dialog is only hidden.
void CSizeNotchDlg::OnSave() {
  if (!UpdateData(TRUE)) return;
  if (!NotchSizeInRange(m_size)) return ShowNotchText(m_hWnd, kNotchSizeRangeText);
  EndPicking();
  IniFile ini(ConfigIniPath().c_str());
  ini.WriteInt(kNotchSection, "SIZE", m_size);
  ini.WriteInt(kNotchSection, "HALF", m_half);
  ini.WriteInt(kNotchSection, "INNER", m_inward);
  ini.WriteDouble(kNotchSection, "WIDTH", m_width);
  ini.WriteDouble(kNotchSection, "HEIGHT", m_height);
  ini.WriteDouble(kNotchSection, "GAP", m_gap);
  ini.WriteDouble(kNotchSection, "HALFGAP", m_halfGap);
  ShowWindow(SW_HIDE);
}

// Closing hides the dialog rather than destroying it, so the next showing keeps the members.
void CSizeNotchDlg::OnClose() {
  EndPicking();
  ShowWindow(SW_HIDE);
}

// Width, height and both gaps come from the members, while count, half and inward come from the
// caller. The contour's points are copied into a vector, and ok is set by the free function.
std::vector<Gk_Pt> CSizeNotchDlg::BuildNotchedOutline(Dw_Lines& contour, const Gk_Pt& pick,
                                                      int size, bool half, bool inward,
                                                      bool& ok) const {
  NotchSettings settings;
  settings.size = size;
  settings.half = half;
  settings.inward = inward;
  settings.width = m_width;
  settings.height = m_height;
  settings.gap = m_gap;
  settings.half_gap = m_halfGap;
  const Gk_Pt* p = contour.points();
  const std::vector<Gk_Pt> vertices(p, p + contour.count());
  return ::BuildNotchedOutline(vertices, pick, settings, ok);
}

void CSizeNotchDlg::ApplyToContour(Dw_Lines& entity, const Gk_Pt& pick) {
  if (!UpdateData(TRUE)) return;
  if (!NotchSizeInRange(m_size)) return ShowNotchText(m_hWnd, kNotchSizeRangeText);
  const int n = entity.count();
  const Gk_Pt* p = entity.points();
  // A contour is taken as closed when it has 3 or more vertices and its first and last vertices
  // lie under kNotchClosedGap apart. For example, 0.005 apart passes and 0.02 fails. On failure
  // the closed flag is also cleared.
  if (n < 3 || std::hypot(p[0].x() - p[n - 1].x(), p[0].y() - p[n - 1].y()) >= kNotchClosedGap) {
    entity.closed(false);
    return ShowNotchText(m_hWnd, kNotchNotClosedText);
  }
  entity.closed(true);
  // The closed flag is already set when a positive GetLineInfo stops the change here.
  if (entity.GetLineInfo() > 0) return ShowNotchText(m_hWnd, kNotchHasLeadsText);
  bool ok = false;
  const std::vector<Gk_Pt> outline =
      BuildNotchedOutline(entity, pick, m_size, m_half != 0, m_inward != 0, ok);
  // When the builder reports failure the entity keeps its points and no message is shown here.
  if (!ok) return;
  // Notches are not an undo step: they have never been one.
  entity.init(static_cast<int>(outline.size()), outline.data());
  // Once the points are replaced, the edges and the draw data are rebuilt before the view
  // repaints.
  entity.UpEdgeNew();
  entity.build_draw();
  if (g_pActiveView != nullptr) g_pActiveView->Invalidate();
}
