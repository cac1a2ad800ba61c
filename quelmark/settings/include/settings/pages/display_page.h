#pragma once
// The display settings page (dialog 216): grid, nudge steps, language, the
// controller panel's size, filled engraving graphics, rotary-knife mode and
// the reset to the factory settings.
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "settings/common/shown_numbers.h"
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

  // Checks the page's ranges, showing the message of the first bad field;
  // stores nothing.
  bool CheckValues();
  // 0 when stored, -1 when a value was refused.
  int OnApply();
  // Button 1630: "Config.ini" from the factory copy, the passwords kept.
  void OnInitParams();
  // Opening the page makes the machine travel the work table at once; a
  // sheet closed without applying takes that back. True when it did.
  bool TakeBackUnappliedTable();

  // The windows told of a language change (the sheet and its pages).
  std::vector<HWND> m_languageListeners;

 private:
  void FillPanelSizes();
  // The grid spacing, paste step and move step, in the order they are checked.
  bool ReadSteps(double (&values)[3]);
  CAppState& state_;
  // Whether the machine travel is the work table, as the page found it or
  // last applied it.
  std::optional<int> applied_virtual_;
  NumericKeyFilter keys_;
  settings::ShownNumbers numbers_;
};

// Replaces "Config.ini" by "Config.bak" with the stored passwords and the
// master-password switch of the current file carried over; the file is
// replaced in one step, so a failure leaves it as it was. True on success.
bool ResetToFactorySettings(CAppState& state);
