#pragma once
// The processing parameters page (dialog 220): the head mode of a dual-head
// machine with its distances, continuous cutting, the pen and the second
// head for the red layer, the planner's speed and acceleration limits and
// the effect presets.
#include "platform/dialogs/dialog.h"
#include "settings/common/shown_numbers.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;

class CProcessParamPage : public CDialog {
 public:
  static constexpr UINT IDD = 220;
  explicit CProcessParamPage(CAppState& state);

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Fills the page from the application state.
  void Refresh();
  // Checks the page, showing the message of the first bad field; stores
  // nothing.
  bool CheckValues();
  // 0 when stored, -1 when a value was refused.
  int OnApply();
  // Whether the machine has a second head (the controller's record while
  // the link is open, else the setting).
  bool DualHead() const;
  // Copies preset `index` (0..4) into the edits; other values do nothing.
  void ApplyPreset(int index);

 private:
  void OnModeRadio(int id);
  void OnSmartSplit();
  void OnContinuous();
  void OnPen();
  void OnRedLaser2();
  void OnPenTime(int id);
  void OnSCurve();
  void ShowSCurve(bool on);
  void FillPresets(bool select);
  // The head values as checked, stored by OnApply.
  struct Heads {
    int work_style = 0;
    double min_dis_y = 0.0, work_dis = 0.0, mirror_dis = 0.0;
  };
  // Every edit a number, then the ranges.
  bool Check(Heads& heads);
  bool Validate(Heads& heads);
  double Value(int id);
  void Enable(int id, bool on);

  CAppState& state_;
  NumericKeyFilter keys_;
  settings::ShownNumbers numbers_;
  bool s_curve_ = false;
  bool pen_high_ = false;
};
