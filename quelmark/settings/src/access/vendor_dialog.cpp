/*
 * Shows and stores the vendor limits, each tied by kLimits to an edit, a "VENDOR" key in
 * "Config.ini" and a CAppState member. OnInitDialog shows every limit with two decimals. OnOK
 * reads all eight edits before storing anything, then writes each value to the state and the file
 * in one pass. RunVendorLimits opens the dialog only after the vendor password was answered.
 */
#include "settings/access/vendor_dialog.h"

#include <array>
#include <optional>

#include "settings/access/password_dialog.h"
#include "settings/common/page_support.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

// The member pointer lets the same loops read, show and store every limit without naming its
// field.
struct Limit {
  int id;
  const char* key;
  double CAppState::*member;
};

constexpr std::array<Limit, 8> kLimits{{
    {1597, "MAXSTARTVEL", &CAppState::m_dMaxStartVel},
    {1598, "MAXBMPSTARTVEL", &CAppState::m_dMaxBmpStartVel},
    {1469, "MAXVEL", &CAppState::m_dMaxVel},
    {1600, "MAXBMPVEL", &CAppState::m_dMaxBmpVel},
    {1470, "MAXACC", &CAppState::m_dMaxAcc},
    {1602, "MAXBMPACC", &CAppState::m_dMaxBmpAcc},
    {1603, "MAXJERK", &CAppState::m_dMaxJerk},
    {1604, "MAXBMPJERK", &CAppState::m_dMaxBmpJerk},
}};

}  // namespace

CVendorParamDlg::CVendorParamDlg(CWnd* parent) : CVendorParamDlg(g_appState, parent) {}

CVendorParamDlg::CVendorParamDlg(CAppState& state, CWnd* parent)
    : CDialog(IDD, parent), state_(state) {}

BOOL CVendorParamDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  for (const Limit& l : kLimits) {
    settings::ShowNumber(*this, l.id, "%.2f", state_.*l.member);
    // Limits are never negative: no minus sign can be typed.
    keys_.Watch(GetDlgItem(l.id)->m_hWnd, true);
  }
  return TRUE;
}

void CVendorParamDlg::OnOK() {
  std::array<double, kLimits.size()> values{};
  for (std::size_t i = 0; i < kLimits.size(); ++i) {
    const std::optional<double> v = settings::ReadNumber(*this, kLimits[i].id);
    // Returning at the first edit that is not a number leaves both the state and "Config.ini"
    // unchanged; ReadNumber has already shown the message and moved the focus.
    if (!v) return;
    values[i] = *v;
  }
  IniFile config = settings::Config();
  for (std::size_t i = 0; i < kLimits.size(); ++i) {
    state_.*kLimits[i].member = values[i];
    config.WriteDouble("VENDOR", kLimits[i].key, values[i]);
  }
  EndDialog(IDOK);
}

void RunVendorLimits(CAppState& state, CWnd* parent) {
  if (!AskAccessPassword(state, true, parent)) return;
  CVendorParamDlg dialog(state, parent);
  dialog.DoModal();
}
