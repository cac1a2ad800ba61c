#pragma once
// A message box that confirms itself: the OK button counts the seconds down
// in its caption and the box closes with OK when the count reaches 0. It
// tells of a success, beside the information sign.
#include <string>

#include "platform/dialogs/dialog.h"

class CCountdownDlg : public CDialog {
 public:
  static constexpr UINT IDD = 186;
  static constexpr int kSign = 20;
  explicit CCountdownDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  std::string m_strText;     // the static's text
  int m_nTicks = 0;          // 100 ms ticks since the box opened
  int m_nSeconds = 0;        // seconds left; set by the caller
  std::string m_strMessage;  // set by the caller

 private:
  void OnTick();
};

// Shows `message` in a countdown box of `seconds` over `parent`.
INT_PTR ShowCountdown(const std::string& message, int seconds, CWnd* parent = nullptr);
