#pragma once
// The dialogs of the commands that prepare contours for cutting: the
// parallel offset (dialog 126, "Config.ini" [OFFSET]), the filter of
// retraced stretches (dialog 206) and the closing of open curves (dialog
// 254, [DLGBIHE]).
#include "platform/dialogs/dialog.h"

class COffsetDlg : public CDialog {
 public:
  static constexpr UINT IDD = 126;
  explicit COffsetDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  float m_spacing = 2.0f;  // edit 143, mm
  int m_side = 0;          // 0 outward, 1 inward, 2 automatic
};

class CFilterDlg : public CDialog {
 public:
  static constexpr UINT IDD = 206;
  explicit CFilterDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_length = 0.0;  // edit 1352, mm; 0..1
};

class CCloseGapDlg : public CDialog {
 public:
  static constexpr UINT IDD = 254;
  explicit CCloseGapDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_length = 0.1;  // edit 1472, mm; 0..5
  int m_force = 0;        // check 1097
};
