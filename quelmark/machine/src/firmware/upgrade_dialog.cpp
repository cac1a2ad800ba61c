#include "machine/firmware/upgrade_dialog.h"

#include <filesystem>

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "shell/app/firmware_file.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kUpgradePathEdit = 1216;
constexpr int kUpgradeBrowse = 194;
constexpr int kUpgradeStart = 198;
constexpr int kUpgradeProgress = 1226;
// Shorter paths cannot name a file: the button does nothing.
constexpr std::size_t kShortestUpgradePath = 5;

}  // namespace

CUpgradeDlg::CUpgradeDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  MapCommand(kUpgradeBrowse, [this] { OnBrowse(); });
  MapCommand(kUpgradeStart, [this] { OnUpgrade(); });
}

void CUpgradeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kUpgradePathEdit, m_path);
}

BOOL CUpgradeDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  _SysParamSet record = state_.m_sysParam;
  record.cardType = static_cast<decltype(record.cardType)>(state_.m_iCardType);
  record.hardVersion = static_cast<decltype(record.hardVersion)>(state_.m_iCardSubType);
  const std::string proposed = CAppState::UpgradeFilePath(record);
  std::error_code ec;
  if (!proposed.empty() && std::filesystem::exists(proposed, ec)) m_path = proposed;
  SendDlgItemMessage(kUpgradeProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  return CDialog::OnInitDialog();
}

void CUpgradeDlg::OnBrowse() {
  CFileDialog dialog(TRUE, "UPD", "*.upd", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "*.upd|*.upd||", this);
  if (dialog.DoModal() != IDOK) return;
  m_path = dialog.GetPathName();
  UpdateData(FALSE);
}

long CUpgradeDlg::OnUpgrade() {
  if (m_path.size() < kShortestUpgradePath) return 1;
  if (!ConfirmFirmwareFile(state_, m_path, m_hWnd)) return 1;
  long result = -1;
  if (state_.m_pMotion != nullptr) {
    result = state_.m_pMotion->UpdateContronlSys(
        m_path, [this](int position) { SendDlgItemMessage(kUpgradeProgress, PBM_SETPOS, position, 0); },
        true);
  }
  ReportControllerResult(state_, result);
  // The reporter takes 3 and the high codes for success; from an upgrade
  // they mean it did not finish. The controller acknowledged every block
  // only with 0: the person hears that it took the upgrade, with the bar full.
  if (result == 3 || result >= 74) {
    MessageBox(m_hWnd, GetLangString(firmware_text::kNotFinished), "", MB_OK | MB_ICONWARNING);
  } else if (result == 0) {
    SendDlgItemMessage(kUpgradeProgress, PBM_SETPOS, 100, 0);
    MessageBox(m_hWnd, GetLangString(firmware_text::kTaken), "", MB_OK | MB_ICONINFORMATION);
  }
  SendDlgItemMessage(kUpgradeProgress, PBM_SETPOS, 0, 0);
  return result;
}

// The device connection's command, which the connection pane runs when no
// upgrade waits.
constexpr unsigned kConnectionDialogCommand = 32818;

void InstallUpgradeCommands(CMainFrame& frame, CAppState& state) {
  platform::Frame* window = frame.GetFrame();
  if (window == nullptr) return;
  CMainFrame* owner = &frame;
  auto open = [owner, &state] {
    CUpgradeDlg dialog(state, CWnd::FromHandle(owner->GetSafeHwnd()));
    dialog.DoModal();
  };
  window->Actions().OnCommand(kCommandUpgrade, [open] {
    if (g_pActiveView != nullptr && g_pActiveView->m_bConnected) open();
  });
  // The connection pane offers a pending upgrade first; otherwise it opens
  // the device connection as before.
  window->Actions().OnCommand(kConnectionPane, [open, window, &state] {
    if (g_pActiveView != nullptr && g_pActiveView->m_bConnected && state.m_bUpgradeAvailable)
      open();
    else if (window->Actions().HasHandler(kConnectionDialogCommand))
      window->Actions().Execute(kConnectionDialogCommand);
  });
}
