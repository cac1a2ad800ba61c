#pragma once
// The cutting fields of a cut-after-engraving layer (template 299): the
// layer parameter dialog shows such a layer's engraving fields, this one
// the speed, acceleration, powers and delays of the cut along its outlines.
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;
struct LayerInfo;

class CLayerSpeedDlg : public CDialog {
 public:
  static constexpr UINT IDD = 299;
  // `row` is the used-layer entry whose vector record is edited.
  CLayerSpeedDlg(CAppState& state, int row, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  double m_speed = 0.0, m_acc = 0.0;
  double m_min1 = 0.0, m_max1 = 0.0, m_min2 = 0.0, m_max2 = 0.0;
  double m_outDelay = 0.0, m_closeDelay = 0.0;

 private:
  LayerInfo* Record() const;

  CAppState& state_;
  int m_row;
  NumericKeyFilter keys_;
};
