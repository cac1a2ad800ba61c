#pragma once
// The picture size asked while a bitmap is imported (template 131): the
// picture keeps its natural size (from its resolution) or takes a width and
// height typed in millimetres.
#include "platform/dialogs/dialog.h"

class CQuelmarkDoc;

class CImageSizeDlg : public CDialog {
 public:
  static constexpr UINT IDD = 131;
  explicit CImageSizeDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  // The typed width and height go into the document whatever the mode.
  void OnOK() override;

  CQuelmarkDoc* m_pDoc = nullptr;  // reads the natural size, takes the answer
  double m_dHeight = 0.0;          // mm, edit 1237
  double m_dWidth = 0.0;           // mm, edit 1235

 private:
  // Mode 1 shows the natural size, mode 2 the two edits.
  void ShowMode(int mode);
};
