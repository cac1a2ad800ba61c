/*
 * Two dialogs for commands on the selection. The reference-point dialog picks one of nine box
 * positions through a grid of radio buttons; the caller sets m_position before opening it and
 * reads it afterwards. The size dialog chooses between scaling by a percentage and an outline
 * offset with two options. It reads its five values from the config's DLGSIZE section before the
 * controls are filled, enables only the current mode's controls, and writes all five back on an
 * accepted OK.
 */
#include "view/commands/selection_dialogs.h"

#include <cmath>

#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

// The reference positions and their radio buttons, in the dialog's grid.
struct PositionControl {
  int position;
  int control;
};
// Laid out row by row: 11, 12, 2 on top, 9, 0, 3 in the middle, 8, 6, 5 below. These are the codes
// ReferencePoint turns into corners, edge midpoints and the centre.
constexpr PositionControl kPositionControls[] = {
    {11, 1204}, {12, 1198}, {2, 1207}, {9, 1196}, {0, 1218},
    {3, 1197},  {8, 1210},  {6, 1199}, {5, 1214},
};

constexpr int kPercentEdit = 1012;
constexpr int kOffsetEdit = 1010;
constexpr int kScaleRadio = 1154;
constexpr int kOutlineRadio = 1153;
constexpr int kKeepCheck = 1070;
constexpr int kAutoCheck = 1071;
constexpr const char* kSizeSection = "DLGSIZE";
// A percentage of 0 or less would record a transform without an inverse.
constexpr int kPercentRefused = 33290;

}  // namespace

// Returns the radio control for a position code, or 0 for a code not in the table.
int ReferencePositionControl(int position) {
  for (const PositionControl& p : kPositionControls)
    if (p.position == position) return p.control;
  return 0;
}

// Each radio's click stores its own position. p is captured by value, so each handler keeps its
// own pair after the loop.
CRefPointDlg::CRefPointDlg(CWnd* parent) : CDialog(IDD, parent) {
  for (const PositionControl& p : kPositionControls)
    MapCommand(static_cast<UINT>(p.control), [this, p] { m_position = p.position; });
}

BOOL CRefPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // A position not in the table leaves every radio unchecked. m_position then stays as the caller
  // set it unless a radio is clicked.
  for (const PositionControl& p : kPositionControls)
    CheckDlgButton(p.control, p.position == m_position ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

CSizeDlg::CSizeDlg(CWnd* parent) : CDialog(IDD, parent) {
  // Switching mode also re-enables the controls, so only the chosen mode's fields can be edited.
  MapCommand(kScaleRadio, [this] {
    m_scaleMode = true;
    ShowMode();
  });
  MapCommand(kOutlineRadio, [this] {
    m_scaleMode = false;
    ShowMode();
  });
  // These toggles track clicks, but OnOK reads both check boxes back, so the stored flags follow
  // the boxes as shown.
  MapCommand(kKeepCheck, [this] { m_keepSource = !m_keepSource; });
  MapCommand(kAutoCheck, [this] { m_autoSide = !m_autoSide; });
}

void CSizeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kPercentEdit, m_percent);
  DDX_Text(dx, kOffsetEdit, m_offset);
}

BOOL CSizeDlg::OnInitDialog() {
  IniFile config(ConfigIniPath().c_str());
  // Read before CDialog::OnInitDialog fills the edits. The defaults are outline mode, 100 percent,
  // an offset of 2, keep off and auto on.
  m_scaleMode = config.ReadInt(kSizeSection, "BSACLE", 0) != 0;
  m_percent = config.ReadDouble(kSizeSection, "SCALE", 100.0);
  m_offset = config.ReadDouble(kSizeSection, "OFFSET", 2.0);
  m_keepSource = config.ReadInt(kSizeSection, "RETAIN", 0) != 0;
  m_autoSide = config.ReadInt(kSizeSection, "AUTO", 1) != 0;
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  CheckDlgButton(kScaleRadio, m_scaleMode ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOutlineRadio, m_scaleMode ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(kKeepCheck, m_keepSource ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kAutoCheck, m_autoSide ? BST_CHECKED : BST_UNCHECKED);
  ShowMode();
  filter_.Watch(m_hWnd, std::vector<int>{kOffsetEdit});
  filter_.Watch(m_hWnd, std::vector<int>{kPercentEdit}, true);
  return TRUE;
}

// Scale mode enables only the percent edit. Outline mode enables the offset edit and both check
// boxes instead.
void CSizeDlg::ShowMode() {
  const BOOL outline = m_scaleMode ? FALSE : TRUE;
  if (CWnd* c = GetDlgItem(kPercentEdit)) c->EnableWindow(m_scaleMode ? TRUE : FALSE);
  for (int id : {kOffsetEdit, kKeepCheck, kAutoCheck})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(outline);
}

void CSizeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_keepSource = IsDlgButtonChecked(kKeepCheck) == BST_CHECKED;
  m_autoSide = IsDlgButtonChecked(kAutoCheck) == BST_CHECKED;
  // Only scale mode checks the percentage. Zero, negative, infinite or NaN values keep the dialog
  // open with the focus on the edit, and nothing is written.
  if (m_scaleMode && !(m_percent > 0.0 && std::isfinite(m_percent))) {
    MessageBox(m_hWnd, GetLangString(kPercentRefused), "", MB_OK | MB_ICONWARNING);
    if (CWnd* edit = GetDlgItem(kPercentEdit)) edit->SetFocus();
    return;
  }
  // All five values are written whichever mode is chosen, so the other mode's fields keep what was
  // last shown.
  IniFile config(ConfigIniPath().c_str());
  config.WriteInt(kSizeSection, "BSACLE", m_scaleMode ? 1 : 0);
  config.WriteDouble(kSizeSection, "SCALE", m_percent);
  config.WriteDouble(kSizeSection, "OFFSET", m_offset);
  config.WriteInt(kSizeSection, "RETAIN", m_keepSource ? 1 : 0);
  config.WriteInt(kSizeSection, "AUTO", m_autoSide ? 1 : 0);
  EndDialog(IDOK);
}
