/*
 * Edits a sheet height and width and three automatic nesting options: the minimum gap, the
 * single-mirror switch and the auto-nest switch. OnInitDialog loads only the three options from
 * the AUTONEST section of the configuration ini file. OnConfirm reads the controls back through
 * DoDataExchange and writes those options to the same file. OnDiscard closes without writing
 * anything. The gap edit and the mirror box are enabled only while the auto-nest box is checked.
 */
#include "view/arrays/material_size_dialog.h"

#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kSheetHeightEdit = 1425;
constexpr int kSheetWidthEdit = 1424;
constexpr int kMinGapEdit = 1297;
constexpr int kSingleMirrorCheck = 1107;
constexpr int kAutoNestCheck = 1644;
constexpr int kConfirmButton = 1288;
constexpr int kDiscardButton = 1439;
constexpr char kAutoNestSection[] = "AUTONEST";

}  // namespace

CMaterialSizeDlg::CMaterialSizeDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kConfirmButton, [this] { OnConfirm(); });
  MapCommand(kDiscardButton, [this] { OnDiscard(); });
  MapCommand(kAutoNestCheck, [this] { OnToggleAutoNest(); });
}

BOOL CMaterialSizeDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  IniFile ini(ConfigIniPath().c_str());
  minGap = ini.ReadDouble(kAutoNestSection, "DMINDIS", 2.0);
  // Any nonzero stored value becomes 1, so autoNest is always 0 or 1. A missing key gives 1.
  autoNest = ini.ReadInt(kAutoNestSection, "BAUTO", 1) != 0 ? 1 : 0;
  singleMirror = ini.ReadInt(kAutoNestSection, "BSMIR", 1);
  // The auto-nest box is not part of DoDataExchange. It is set here and in OnToggleAutoNest from
  // autoNest, which is the only copy of its state.
  CheckDlgButton(kAutoNestCheck, autoNest != 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableCompactionOptions();
  // The base class pushes the values read above into the controls through DoDataExchange.
  return CDialog::OnInitDialog();
}

void CMaterialSizeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSheetHeightEdit, sheetHeight);
  DDX_Text(dx, kSheetWidthEdit, sheetWidth);
  DDX_Text(dx, kMinGapEdit, minGap);
  DDX_Check(dx, kSingleMirrorCheck, singleMirror);
}

void CMaterialSizeDlg::EnableCompactionOptions() {
  if (CWnd* edit = GetDlgItem(kMinGapEdit)) edit->EnableWindow(autoNest != 0);
  if (CWnd* box = GetDlgItem(kSingleMirrorCheck)) box->EnableWindow(autoNest != 0);
}

void CMaterialSizeDlg::OnToggleAutoNest() {
  autoNest = autoNest != 0 ? 0 : 1;
  CheckDlgButton(kAutoNestCheck, autoNest != 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableCompactionOptions();
}

void CMaterialSizeDlg::OnConfirm() {
  // If a field fails to convert, the dialog stays open and nothing is written.
  if (!UpdateData(TRUE)) return;
  // A negative gap is clamped, so -1.5 is stored as 0.
  if (minGap < 0.0) minGap = 0.0;
  // The options are stored even while disabled: the last values stand.
  IniFile ini(ConfigIniPath().c_str());
  ini.WriteDouble(kAutoNestSection, "DMINDIS", minGap);
  ini.WriteInt(kAutoNestSection, "BAUTO", autoNest);
  ini.WriteInt(kAutoNestSection, "BSMIR", singleMirror);
  EndDialog(IDOK);
}

void CMaterialSizeDlg::OnDiscard() {
  // Closes with 0 rather than IDOK, so callers testing for IDOK treat it as not confirmed.
  EndDialog(0);
}
