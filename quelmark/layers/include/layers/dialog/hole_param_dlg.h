#pragma once
// The small-circle punching values of a cut layer (template 300): the
// diameter up to which circles are punched instead of cut, and the time of
// each punch.
#include "platform/dialogs/dialog.h"

class CAppState;
struct LayerInfo;

class CHoleParamDlg : public CDialog {
 public:
  static constexpr UINT IDD = 300;
  // `row` is the used-layer entry whose vector record is edited.
  CHoleParamDlg(CAppState& state, int row, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  double m_diameter = 0.0;
  int m_time = 0;

 private:
  LayerInfo* Record() const;

  CAppState& state_;
  int m_row;
};
