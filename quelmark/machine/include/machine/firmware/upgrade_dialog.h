#pragma once
// The controller firmware upgrade (dialog 176): an upgrade file, proposed
// from the program's "updatefile" folder or chosen by the person, sent to
// the controller under a progress bar once its checks passed.
#include <string>

#include "platform/dialogs/dialog.h"

class CAppState;
class CMainFrame;

class CUpgradeDlg : public CDialog {
 public:
  static constexpr UINT IDD = 176;
  explicit CUpgradeDlg(CAppState& state, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnBrowse();
  // Sends the file; the answer is the controller's result, or 1 when
  // nothing was sent (no path, refused by the checks).
  long OnUpgrade();

  std::string m_path;

 private:
  CAppState& state_;
};

// The upgrade commands of the main window: 32840 opens the dialog while a
// controller is connected, and a click on the connection pane (218) does
// so while the connected controller waits for an upgrade (otherwise it runs
// the device connection command 32818). Installed after the device
// connection's commands, whose pane handler it takes over.
inline constexpr unsigned kCommandUpgrade = 32840;
inline constexpr unsigned kConnectionPane = 218;
void InstallUpgradeCommands(CMainFrame& frame, CAppState& state);
