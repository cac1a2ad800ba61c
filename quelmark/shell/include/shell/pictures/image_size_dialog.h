#pragma once
// The picture size question of the bitmap import (dialog 131): the picture
// keeps the size its resolution gives, or takes a width and height typed in
// millimetres. The answers go into the document's picture size members.
#include "platform/dialogs/dialog.h"

class CQuelmarkDoc;

class CImageSizeDlg : public CDialog {
 public:
  static constexpr UINT IDD = 131;
  static constexpr int kWidthEdit = 1235;
  static constexpr int kHeightEdit = 1237;
  static constexpr int kNaturalWidth = 1239;
  static constexpr int kNaturalHeight = 1241;
  static constexpr int kGivenSize = 1243;
  static constexpr int kNaturalSize = 1245;

  explicit CImageSizeDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // The typed width and height become the document's given size whatever
  // the mode; the mode says which size the import uses.
  void OnOK() override;

  CQuelmarkDoc* m_pDoc = nullptr;
  double m_dHeight = 0.0;  // mm
  double m_dWidth = 0.0;   // mm

 private:
  void ShowMode(int mode);
};
