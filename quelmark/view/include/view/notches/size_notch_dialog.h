#pragma once
// The size-notch dialog (270): the size with its -1 and +1 buttons, half
// size, inward teeth and the tooth dimensions, kept in "Config.ini"
// [ADDSIZE]. Modeless and made once: "选取" starts the pick tool, "保存"
// stores the values and hides it, closing hides it too.
#include <vector>

#include "geomkit/values/vectors.h"
#include "platform/dialogs/dialog.h"
#include "view/notches/notch_outline.h"

class Dw_Lines;

class CSizeNotchDlg : public CDialog {
 public:
  static constexpr UINT IDD = 270;
  CSizeNotchDlg();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter and Esc do not end a dialog that lives with the program.
  void OnOK() override {}
  void OnCancel() override { OnClose(); }

  void OnMinus();
  void OnPlus();
  void OnPick();
  void OnSave();
  void OnClose();
  // Called by the pick tool for the polyline clicked at `pick`.
  void ApplyToContour(Dw_Lines& entity, const Gk_Pt& pick);
  std::vector<Gk_Pt> BuildNotchedOutline(Dw_Lines& contour, const Gk_Pt& pick, int size, bool half,
                                         bool inward, bool& ok) const;

  int m_size = 36;
  int m_half = 0;
  int m_inward = 0;
  double m_width = 2.5;
  double m_height = 2.5;
  double m_gap = 2.0;
  double m_halfGap = 5.0;

 private:
  // The select tool instead of the pick tool, when that is active.
  void EndPicking();
};

// The largest size the teeth can spell.
inline constexpr int kMostNotchSize = 50;
