#pragma once
// The display settings page (dialog 216): grid, nudge steps, language, the
// controller panel's size, filled engraving graphics, rotary-knife mode and
// the reset to the factory settings.
#include <functional>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;

class CDisplayParamPage : public CDialog {
 public:
  static constexpr UINT IDD = 216;
  explicit CDisplayParamPage(CAppState& state);

  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // 0 when stored, -1 when a value was refused.
  int OnApply();
  // Button 1630: "Config.ini" from the factory copy, the passwords kept.
  void OnInitParams();

  // The windows told of a language change (the sheet and its pages).
  std::vector<HWND> m_languageListeners;

 private:
  void FillPanelSizes();
  CAppState& state_;
  NumericKeyFilter keys_;
};

// Replaces "Config.ini" by "Config.bak" with the stored passwords and the
// master-password switch of the current file carried over; the file is
// replaced in one step, so a failure leaves it as it was. True on success.
bool ResetToFactorySettings(CAppState& state);
