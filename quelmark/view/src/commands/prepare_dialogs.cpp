/*
 * Dialogs for the offset, filter and gap-closing commands. The offset and close-gap dialogs read
 * their last values from the config file before the base initialisation shows them, and write them
 * back only when OK passes validation. The filter dialog reads nothing itself: its caller seeds
 * m_length, and OK only range-checks it. Each dialog ends with IDOK or 0, and its caller acts only
 * on IDOK.
 */
#include "view/commands/prepare_dialogs.h"

#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kSpacingEdit = 143;
constexpr int kOutwardRadio = 140;
constexpr int kInwardRadio = 141;
constexpr int kAutomaticRadio = 146;
constexpr const char* kOffsetSection = "OFFSET";

constexpr int kFilterEdit = 1352;
constexpr int kFilterOk = 1288;
constexpr int kFilterCancel = 1353;
constexpr int kFilterRefused = 33057;

constexpr int kCloseEdit = 1472;
constexpr int kForceCheck = 1097;
constexpr int kCloseOk = 1469;
constexpr int kCloseCancel = 1470;
constexpr const char* kCloseSection = "DLGBIHE";

}  // namespace

// A click writes m_side at once. 1 is the inward side and 2 the automatic one, the values OnOffset
// compares against.
COffsetDlg::COffsetDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kOutwardRadio, [this] { m_side = 0; });
  MapCommand(kInwardRadio, [this] { m_side = 1; });
  MapCommand(kAutomaticRadio, [this] { m_side = 2; });
}

void COffsetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kSpacingEdit, m_spacing);
  // A spacing outside 0 to 1000 fails UpdateData, so OnOK returns with the dialog still open. A
  // spacing of exactly 0 passes here, but OnOffset then stops without offsetting.
  DDV_MinMaxFloat(dx, m_spacing, 0.0f, 1000.0f);
}

BOOL COffsetDlg::OnInitDialog() {
  IniFile config(ConfigIniPath().c_str());
  // Read before CDialog::OnInitDialog, whose data exchange puts the values into the controls. A
  // missing key gives a spacing of 2.0 and side 0.
  m_spacing = static_cast<float>(config.ReadDouble(kOffsetSection, "JIANGE", 2.0));
  m_side = config.ReadInt(kOffsetSection, "ITYPE", 0);
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // The radios are not part of the data exchange, so they are checked by hand. An m_side outside 0
  // to 2 leaves none of them checked.
  CheckDlgButton(kOutwardRadio, m_side == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kInwardRadio, m_side == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kAutomaticRadio, m_side == 2 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void COffsetDlg::OnOK() {
  // The config is written only after validation succeeds, so a refused spacing is never stored.
  if (!UpdateData(TRUE)) return;
  IniFile config(ConfigIniPath().c_str());
  config.WriteDouble(kOffsetSection, "JIANGE", m_spacing);
  config.WriteInt(kOffsetSection, "ITYPE", m_side);
  EndDialog(IDOK);
}

CFilterDlg::CFilterDlg(CWnd* parent) : CDialog(IDD, parent) {
  // OK and cancel are mapped to this dialog's own control ids. Cancel ends with 0, which OnFilter
  // treats like any other non-IDOK result.
  MapCommand(kFilterOk, [this] { OnOK(); });
  MapCommand(kFilterCancel, [this] { EndDialog(0); });
}

void CFilterDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kFilterEdit, m_length);
}

BOOL CFilterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  return TRUE;
}

void CFilterDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Written so that a value that compares with nothing is refused too.
  if (!(m_length >= 0.0 && m_length <= 1.0)) {
    // A refused length closes the dialog with 0 instead of keeping it open. OnFilter then changes
    // neither the state nor the config, e.g. for a length of 1.5.
    MessageBox(m_hWnd, GetLangString(kFilterRefused), "", MB_OK | MB_ICONWARNING);
    EndDialog(0);
    return;
  }
  EndDialog(IDOK);
}

CCloseGapDlg::CCloseGapDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapCommand(kCloseOk, [this] { OnOK(); });
  MapCommand(kCloseCancel, [this] { EndDialog(0); });
}

void CCloseGapDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kCloseEdit, m_length);
  // Lengths from 0 to 5 pass. m_force is exchanged as an int, and OnCloseCurves tests it with !=
  // 0.
  DDV_MinMaxDouble(dx, m_length, 0.0, 5.0);
  DDX_Check(dx, kForceCheck, m_force);
}

BOOL CCloseGapDlg::OnInitDialog() {
  IniFile config(ConfigIniPath().c_str());
  // Defaults when the keys are missing: a length of 0.1 and force off.
  m_length = config.ReadDouble(kCloseSection, "BIHELEN", 0.1);
  m_force = config.ReadInt(kCloseSection, "BIHEFORE", 0);
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  return TRUE;
}

void CCloseGapDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  IniFile config(ConfigIniPath().c_str());
  config.WriteDouble(kCloseSection, "BIHELEN", m_length);
  config.WriteInt(kCloseSection, "BIHEFORE", m_force);
  EndDialog(IDOK);
}
