/*
 * Holds the two modal questions the installer asks, each taking all its captions from the setup
 * texts when it opens. In COverwriteDlg, OK answers yes to overwriting. In CUpdateDlg, OK runs the
 * package's update procedure and the dialog ends with IDOK on success or -1 otherwise.
 */
#include "setup/wizard/setup_dialogs.h"

#include "setup/install/update_procedure.h"
#include "setup/texts/setup_texts.h"
#include "setup/wizard/setup_sheet.h"

namespace setup {

COverwriteDlg::COverwriteDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL COverwriteDlg::OnInitDialog() {
  SetWindowText(SetupText(1065));
  SetDlgItemText(IDOK, SetupText(1064));
  SetDlgItemText(IDCANCEL, SetupText(1052));
  SetDlgItemText(1066, SetupText(1066));
  return CDialog::OnInitDialog();
}

CUpdateDlg::CUpdateDlg(CMProperSheet* sheet) : CDialog(IDD, sheet), sheet_(sheet) {}

BOOL CUpdateDlg::OnInitDialog() {
  SetWindowText(SetupText(1050));
  SetDlgItemText(IDOK, SetupText(1051));
  SetDlgItemText(IDCANCEL, SetupText(1052));
  SetDlgItemText(1060, SetupText(1053));
  return CDialog::OnInitDialog();
}

// Replaces the default OK handling, so OK runs the update and the dialog closes with the update's
// result rather than a plain IDOK.
void CUpdateDlg::OnOK() {
  RunUpdate();
}

void CUpdateDlg::RunUpdate() {
  // Each outcome reports its own text through the sheet before ending the dialog; only kUpdated
  // ends with IDOK.
  switch (setup::RunUpdate(sheet_->m_package, sheet_->m_strSoftType)) {
    case UpdateOutcome::kNotFound:
      sheet_->ShowMessage(SetupText(1047));
      EndDialog(-1);
      return;
    case UpdateOutcome::kFailed:
      sheet_->ShowMessage(SetupText(1048));
      EndDialog(-1);
      return;
    case UpdateOutcome::kUpdated:
      sheet_->ShowMessage(SetupText(1049));
      EndDialog(IDOK);
      return;
  }
}

}  // namespace setup
