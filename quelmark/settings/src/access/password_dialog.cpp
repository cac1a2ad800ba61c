/*
 * Asks for the user or vendor access password and, when the change box is checked, replaces it
 * with a new one. OnOK reads both edits and checks the typed password against the state for the
 * mode in m_vendorMode, which must be set before DoModal, as AskAccessPassword does. A wrong
 * answer shows a message and leaves the dialog open; only a match ends it with IDOK.
 */
#include "settings/access/password_dialog.h"

#include "settings/common/page_support.h"
#include "shell/language/language.h"
#include "shell/report/countdown_dialog.h"
#include "shell/state/app_state.h"

namespace {
constexpr int kPassword = 1355;
constexpr int kChange = 1356;
constexpr int kNewPassword = 1357;
constexpr int kPasswordOk = 1288;
constexpr int kPasswordCancel = 1358;
constexpr std::size_t kMinimumLength = 6;
constexpr int kWrongPassword = 32965;
constexpr int kWrongOldPassword = 32966;
constexpr int kTooShort = 32967;
constexpr int kChanged = 33164;
// Shown when the changed password could not be written to "Config.ini".
constexpr int kNotStored = 33165;
}  // namespace

CPasswordDlg::CPasswordDlg(CWnd* parent) : CPasswordDlg(g_appState, parent) {}

CPasswordDlg::CPasswordDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  MapCommand(kPasswordOk, [this] { OnOK(); });
  MapCommand(kPasswordCancel, [this] { OnCancel(); });
  MapCommand(kChange, [this] { OnChangeCheck(); });
}

BOOL CPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  CheckDlgButton(kChange, BST_UNCHECKED);
  // The new-password edit starts disabled; OnChangeCheck enables it and gives it the focus only
  // while the change box is checked.
  if (CWnd* edit = GetDlgItem(kNewPassword)) edit->EnableWindow(FALSE);
  return TRUE;
}

void CPasswordDlg::OnChangeCheck() {
  CWnd* edit = GetDlgItem(kNewPassword);
  if (edit == nullptr) return;
  const bool on = IsDlgButtonChecked(kChange) == BST_CHECKED;
  edit->EnableWindow(on ? TRUE : FALSE);
  if (on) edit->SetFocus();
}

void CPasswordDlg::OnOK() {
  m_password = GetDlgItemText(kPassword);
  m_newPassword = GetDlgItemText(kNewPassword);
  // Computed once, since both the plain check and the change path refuse on a mismatch.
  const bool matches = state_.AccessPasswordMatches(m_vendorMode, m_password);
  if (IsDlgButtonChecked(kChange) != BST_CHECKED) {
    if (!matches) return settings::ShowText(this, kWrongPassword);
    EndDialog(IDOK);
    return;
  }
  if (!matches) return settings::ShowText(this, kWrongOldPassword);
  // Fewer than kMinimumLength characters is refused, so a five-character password keeps the dialog
  // open.
  if (m_newPassword.size() < kMinimumLength) return settings::ShowText(this, kTooShort);
  if (!state_.ChangeAccessPassword(m_vendorMode, m_newPassword)) {
    // The new password holds until the program ends; the person is told
    // that the file does not keep it.
    settings::ShowText(this, kNotStored);
  } else {
    ShowCountdown(GetLangString(kChanged), 3, this);
  }
  // Both typed passwords are cleared from the public fields once a change has been handled,
  // whether or not the file kept it.
  m_password.clear();
  m_newPassword.clear();
  EndDialog(IDOK);
}

// True only when OnOK ended the dialog, which happens only after a matching password.
bool AskAccessPassword(CAppState& state, bool vendor, CWnd* parent) {
  CPasswordDlg dialog(state, parent);
  dialog.m_vendorMode = vendor;
  return dialog.DoModal() == IDOK;
}
