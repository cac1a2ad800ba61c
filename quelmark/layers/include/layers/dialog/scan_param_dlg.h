#pragma once
// The program-wide scan engraving settings (template 295): vertical line
// feed, the line-feed speed and acceleration, the bitmap engraving mode and
// the laser's response time, kept in section SCANPARA.
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;

class CScanParamDlg : public CDialog {
 public:
  static constexpr UINT IDD = 295;
  static constexpr int kVertical = 1097;
  static constexpr int kSkipVel = 1469;
  static constexpr int kSkipAcc = 1470;
  static constexpr int kBmpMode = 1584;
  static constexpr int kLaserDelay = 1471;
  static constexpr int kMaxLaserDelay = 20000;  // µs

  explicit CScanParamDlg(CAppState& state, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnVerticalFeed();

  int m_vertical = 0;
  double m_skipVel = 0.0;
  double m_skipAcc = 0.0;
  int m_bmpMode = 0;
  int m_laserDelay = 0;

 private:
  CAppState& state_;
  NumericKeyFilter keys_;
};
