/*
 * Edits the scan settings held in CAppState: skip speed and acceleration, vertical feed, laser
 * delay and bitmap mode. OnInitDialog copies the state into the members before the base class
 * exchanges them into the edits, then fills the bitmap mode list with two texts and sets the check
 * box. OnOK checks the laser delay, writes every value back to the state and saves the whole
 * SCANPARA section.
 */
#include "layers/dialog/scan_param_dlg.h"

#include <string>

#include "layers/dialog/layer_dialog_text.h"
#include "platform/files/ini_file.h"
#include "platform/window/control_messages.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kScanInputError = 32917;
constexpr int kBmpModeTexts[] = {33151, 33152};
constexpr int kHiddenTimeLabel = 1599, kHiddenDiameterLabel = 1600;

}  // namespace

CScanParamDlg::CScanParamDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  // m_vertical is not part of the data exchange; each click on the box flips it, which keeps it in
  // step with the box that OnInitDialog set from it.
  MapCommand(kVertical, [this] { OnVerticalFeed(); });
}

BOOL CScanParamDlg::OnInitDialog() {
  m_skipVel = state_.m_dSkipVel;
  m_skipAcc = state_.m_dSkipAcc;
  m_vertical = state_.m_bScanMode ? 1 : 0;
  m_laserDelay = state_.m_iLaserDelay;
  m_bmpMode = state_.m_iBmpMode;
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  HWND list = ::GetDlgItem(m_hWnd, kBmpMode);
  // The stored mode is used directly as the list index, so a value outside 0 to 1 leaves no entry
  // selected.
  if (list != nullptr) {
    ::SendMessage(list, CB_RESETCONTENT, 0, 0);
    for (int id : kBmpModeTexts) {
      const std::string text = LayerDialogText(IDD, id);
      ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(m_bmpMode), 0);
  }
  SetDlgItemText(kHiddenTimeLabel, LayerDialogText(IDD, 33160));
  SetDlgItemText(kHiddenDiameterLabel, LayerDialogText(IDD, 33161));
  CheckDlgButton(kVertical, m_vertical != 0 ? BST_CHECKED : BST_UNCHECKED);
  keys_.Watch(m_hWnd, {kSkipVel, kSkipAcc, kLaserDelay});
  return TRUE;
}

void CScanParamDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSkipVel, m_skipVel);
  DDX_Text(dx, kSkipAcc, m_skipAcc);
  DDX_Text(dx, kLaserDelay, m_laserDelay);
}

void CScanParamDlg::OnVerticalFeed() {
  m_vertical = m_vertical != 0 ? 0 : 1;
}

void CScanParamDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Only the laser delay is range-checked; the skip speed and acceleration go through as typed.
  if (m_laserDelay < 0 || m_laserDelay > kMaxLaserDelay) {
    RefuseLayerField(m_hWnd, kLaserDelay, LayerDialogText(IDD, kScanInputError),
                     "0~" + std::to_string(kMaxLaserDelay));
    return;
  }
  const int mode = static_cast<int>(SendDlgItemMessage(kBmpMode, CB_GETCURSEL, 0, 0));
  // With no selection, CB_GETCURSEL returns -1, which is saved as mode 0.
  m_bmpMode = mode < 0 ? 0 : mode;
  state_.m_dSkipVel = m_skipVel;
  state_.m_dSkipAcc = m_skipAcc;
  state_.m_bScanMode = m_vertical != 0;
  state_.m_iBmpMode = m_bmpMode;
  state_.m_iLaserDelay = m_laserDelay;
  IniFile ini(ConfigIniPath().string().c_str());
  ini.WriteInt("SCANPARA", "SCANMODE", state_.m_bScanMode ? 1 : 0);
  ini.WriteDouble("SCANPARA", "SKIPVEL", state_.m_dSkipVel);
  ini.WriteDouble("SCANPARA", "SKIPACC", state_.m_dSkipAcc);
  ini.WriteInt("SCANPARA", "BMPMODE", state_.m_iBmpMode);
  ini.WriteInt("SCANPARA", "LASERDELAY", state_.m_iLaserDelay);
  // LASERTIME is not edited in this dialog and is saved as the state holds it.
  ini.WriteInt("SCANPARA", "LASERTIME", state_.m_iLaserTime);
  EndDialog(IDOK);
}
