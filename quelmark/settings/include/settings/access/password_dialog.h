#pragma once
// The access-password question (dialog 207): the user password guards the
// controller parameters, the vendor password the vendor limits. The holder
// of a password may change it here.
#include <string>

#include "platform/dialogs/dialog.h"

class CAppState;

class CPasswordDlg : public CDialog {
 public:
  static constexpr UINT IDD = 207;
  explicit CPasswordDlg(CWnd* parent = nullptr);
  CPasswordDlg(CAppState& state, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::string m_password;     // edit 1355
  std::string m_newPassword;  // edit 1357
  bool m_vendorMode = false;  // set before the dialog runs

 private:
  void OnChangeCheck();
  CAppState& state_;
};

// Runs the question in user or vendor mode; true when it was answered.
bool AskAccessPassword(CAppState& state, bool vendor, CWnd* parent = nullptr);
