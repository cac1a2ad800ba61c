#pragma once
// The pulse-equivalent calculator (dialog 175): a drive's millimetres per
// step pulse from the motor and transmission, or from a measured move, and
// the drive's pulse-signal options.
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

// To 7 decimals, halves up.
double RoundTo7(double value);

class CPulseCalcDlg : public CDialog {
 public:
  static constexpr UINT IDD = 175;
  explicit CPulseCalcDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_pulseEquivalent = 0.0;  // the result; the caller sets the current one
  double m_currentEquivalent = 0.0;
  double m_commandedLength = 0.0;
  double m_measuredLength = 0.0;
  double m_pulsesPerRevolution = 0.0;
  double m_travelPerRevolution = 0.0;
  bool m_fallingEdge = false;
  bool m_invertedDirection = false;
  bool m_keysReversed = false;

 private:
  bool ReadEdits();
  void ShowValues();
  void OnTheoretical();
  void OnPractical();
  NumericKeyFilter keys_;
};
