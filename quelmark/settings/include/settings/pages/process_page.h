#pragma once
// The processing parameters page (dialog 220): the head mode of a dual-head
// machine with its distances, continuous cutting, the pen and the second
// head for the red layer, the planner's speed and acceleration limits and
// the effect presets.
#include "platform/dialogs/dialog.h"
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
  bool Validate();
  void Enable(int id, bool on);

  CAppState& state_;
  NumericKeyFilter keys_;
  bool s_curve_ = false;
  bool pen_high_ = false;
};
