#pragma once
// The feed settings: before or after the work, a fixed length or a spacing
// added to the drawing, along X or Y, and the press time of synchronous
// feeding. The caller passes the values in and reads them back after OK.
#include <cstdint>

#include "platform/dialogs/dialog.h"

class CZAxisDlg : public CDialog {
 public:
  static constexpr UINT IDD = 180;
  static constexpr int kOrder = 1211;
  static constexpr int kKind = 1212;
  static constexpr int kLength = 1221;
  static constexpr int kLengthLabel = 1230;
  static constexpr int kHorizontal = 1097;
  static constexpr int kPressTime = 1467;
  static constexpr int kPressLabel = 1548;
  static constexpr int kPressUnit = 1288;

  explicit CZAxisDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnKindChanged();

  int m_order = 0;
  int m_kind = 0;
  double m_length = 0.0;
  int m_horizontal = 0;
  int m_pressTime = 0;
  bool m_synchronous = false;
};
