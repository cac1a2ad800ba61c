/*
 * A modal information box that closes itself with OK after a given number of seconds and counts
 * them down on its OK button. ShowCountdown sets the message and the seconds before DoModal.
 * OnInitDialog puts the message in the static and starts a 100 ms timer. WindowProc passes that
 * timer to OnTick and kills it when the window is destroyed.
 */
#include "shell/report/countdown_dialog.h"

#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "shell/language/language.h"

namespace {
constexpr UINT_PTR kTimer = 1;
// Ten ticks make about one second of the countdown.
constexpr UINT kTickMs = 100;
constexpr int kMessageStatic = 1284;
constexpr int kOkText = 32923;
}  // namespace

CCountdownDlg::CCountdownDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CCountdownDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kMessageStatic, m_strText);
}

BOOL CCountdownDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateBox(m_hWnd, static_cast<int>(IDD));
  SendDlgItemMessage(kSign, STM_SETICON,
                     reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_INFORMATION)));
  // Starting at 1 makes the first tick label the button at once.
  m_nTicks = 1;
  m_strText = m_strMessage;
  SetDlgItemText(kMessageStatic, m_strText);
  ::SetTimer(m_hWnd, kTimer, kTickMs, nullptr);
  return TRUE;
}

LRESULT CCountdownDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == kTimer) {
    OnTick();
    return 0;
  }
  // The timer is killed before the window goes, so no tick arrives for a dead dialog.
  if (message == WM_DESTROY) ::KillTimer(m_hWnd, kTimer);
  return CDialog::WindowProc(message, wparam, lparam);
}

void CCountdownDlg::OnTick() {
  // Acts on ticks 1, 11, 21 and so on; with 3 seconds the button reads OK(3), OK(2), OK(1), then
  // OK(0) on tick 31, and the box closes.
  if (m_nTicks % 10 == 1) {
    SetDlgItemText(IDOK, std::string(GetLangString(kOkText)) + "(" + std::to_string(m_nSeconds) + ")");
    if (m_nSeconds == 0) {
      ::KillTimer(m_hWnd, kTimer);
      EndDialog(IDOK);
      return;
    }
    --m_nSeconds;
  }
  ++m_nTicks;
}

INT_PTR ShowCountdown(const std::string& message, int seconds, CWnd* parent) {
  CCountdownDlg box(parent);
  box.m_strMessage = message;
  box.m_nSeconds = seconds;
  return box.DoModal();
}
