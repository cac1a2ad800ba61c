#include "shell/app/upgrade_prompt.h"

#include "shell/language/language.h"

CUpgradePromptDlg::CUpgradePromptDlg(CWnd* parent) : CDialog(IDD, parent) {
  // Cancel keeps the box's state too: it decides whether to ask again.
  MapCommand(IDCANCEL, [this] {
    m_dontAskAgain = IsDlgButtonChecked(kDontAskAgain) == BST_CHECKED ? 1 : 0;
    EndDialog(IDCANCEL);
  });
}

BOOL CUpgradePromptDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  CheckDlgButton(kDontAskAgain, BST_UNCHECKED);
  return TRUE;
}

void CUpgradePromptDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kDontAskAgain, m_dontAskAgain);
}
