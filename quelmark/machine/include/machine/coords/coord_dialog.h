#pragma once
// The coordinate dialog: one machine position in millimetres, typed or taken
// from the machine's current position or a corner of the drawing. The
// caller passes the position in and reads it back after OK.
#include "platform/dialogs/dialog.h"

class CAppState;

class CCoordDlg : public CDialog {
 public:
  static constexpr UINT IDD = 185;
  static constexpr int kX = 1217;
  static constexpr int kY = 1216;
  static constexpr int kSource = 1461;
  static constexpr int kGet = 193;
  static constexpr int kCancel = 1333;

  CCoordDlg(CAppState& state, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // Fills the edits from the chosen source; a failed controller read (it is
  // reported) leaves them as they are.
  void OnGetCoordinates();

  double m_x = 0.0;
  double m_y = 0.0;

 private:
  CAppState& state_;
};

// True when `mm` fits the controller's 32-bit micrometre fields.
bool FitsMicrometres(double mm);
