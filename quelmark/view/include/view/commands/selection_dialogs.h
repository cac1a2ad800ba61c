#pragma once
// The dialogs of the selection commands: the reference point of the
// position edits (dialog 174) and the size dialog (dialog 261), which
// either scales the selection by a percentage or replaces its contours by
// outlines at a distance. The size dialog keeps its values in "Config.ini"
// [DLGSIZE].
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CRefPointDlg : public CDialog {
 public:
  static constexpr UINT IDD = 174;
  explicit CRefPointDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  // One of the nine reference positions (see ReferencePoint); any other
  // value checks no radio button.
  int m_position = 0;
};

// The radio button of a reference position, 0 for a position that has none.
int ReferencePositionControl(int position);

class CSizeDlg : public CDialog {
 public:
  static constexpr UINT IDD = 261;
  explicit CSizeDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  double m_percent = 100.0;  // edit 1012
  double m_offset = 0.0;     // edit 1010, mm
  bool m_scaleMode = false;  // radio 1154 (true) or 1153 (false)
  bool m_keepSource = false;  // check 1070
  bool m_autoSide = false;    // check 1071

 private:
  // Enables the percentage in scale mode and the outline fields otherwise.
  void ShowMode();
  NumericKeyFilter filter_;
};
