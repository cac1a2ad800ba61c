#pragma once
// The vendor limits (dialog 269): the highest start speed, speed,
// acceleration and jerk for cutting and for engraving that every speed and
// acceleration entered elsewhere must respect.
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;

class CVendorParamDlg : public CDialog {
 public:
  static constexpr UINT IDD = 269;
  explicit CVendorParamDlg(CWnd* parent = nullptr);
  CVendorParamDlg(CAppState& state, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CAppState& state_;
  NumericKeyFilter keys_;
};

// Command 32941: the vendor password, then the limits.
void RunVendorLimits(CAppState& state, CWnd* parent = nullptr);
