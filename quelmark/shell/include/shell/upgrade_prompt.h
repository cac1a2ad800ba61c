#pragma once
// The upgrade prompt (dialog 297): offered after a controller's parameters
// were read when its firmware is older than the program expects; its check
// box stops further offers.
#include "platform/dialogs/dialog.h"

class CUpgradePromptDlg : public CDialog {
 public:
  static constexpr UINT IDD = 297;
  static constexpr int kDontAskAgain = 1576;
  explicit CUpgradePromptDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  int m_dontAskAgain = 0;  // the check box, read back on OK and on cancel
};
