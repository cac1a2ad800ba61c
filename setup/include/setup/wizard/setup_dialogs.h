#pragma once
// The installer's two small dialogs: the question before installing over the
// recorded installation (171) and the update dialog of an update package
// (145).
#include "platform/dialogs/dialog.h"

namespace setup {

class CMProperSheet;

class COverwriteDlg : public CDialog {
 public:
  static constexpr UINT IDD = 171;
  explicit COverwriteDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
};

// OK runs the update; the dialog then ends with IDOK, or with -1 when the
// update could not be made (the program then ends with -1).
class CUpdateDlg : public CDialog {
 public:
  static constexpr UINT IDD = 145;
  explicit CUpdateDlg(CMProperSheet* sheet);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void RunUpdate();

 private:
  CMProperSheet* sheet_;
};

}  // namespace setup
