#pragma once
// The picture processing dialog (dialog 301) of the halftone command:
// brightness and contrast, negative, a new resolution, black and white by
// adaptive threshold or dithering, and sharpening, tried on a copy in the
// preview and applied to the picture entity on OK.
#include "platform/dialogs/dialog.h"

class CxImage;
class Dw_Image;

class CBitmapProcessDlg : public CDialog {
 public:
  static constexpr UINT IDD = 301;
  static constexpr int kPreviewButton = 194;
  static constexpr int kDitherMode = 1584;
  static constexpr int kPreview = 1618;
  static constexpr int kDpiEdit = 1619;
  static constexpr int kBrightness = 1620;
  static constexpr int kContrast = 1621;
  static constexpr int kChangeDpi = 1622;
  static constexpr int kContrastValue = 1623;
  static constexpr int kBrightnessValue = 1624;
  static constexpr int kSharpen = 1626;
  static constexpr int kConvert = 1627;
  static constexpr int kNegative = 1107;
  static constexpr int kThreshold = 1153;
  static constexpr int kDither = 1154;
  // The highest resolution a change may ask for, and how many times the
  // picture's own it may be at most.
  static constexpr UINT kMaxDpi = 1000;
  static constexpr UINT kMaxDpiFactor = 10;

  explicit CBitmapProcessDlg(CWnd* parent = nullptr);
  ~CBitmapProcessDlg() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // The choices applied to the picture entity itself (marked processed,
  // its display rebuilt); nothing without a picture.
  void OnOK() override;

  // The choices, in their fixed order, applied to `image`. A new resolution
  // whose picture would pass the picture class's limits is left out.
  void ProcessImage(CxImage& image);
  // A processed copy fitted into the preview control.
  void ShowPreview();

  Dw_Image* m_pPicture = nullptr;
  UINT m_nDpi = 0;
  bool m_bConvert = false;
  bool m_bThreshold = false;
  HBITMAP m_hPreview = nullptr;

 private:
  void ChangeResolution(CxImage& image);
  void ShowSliderValues();
  void EnableConversionChoices();
  void DropPreview();
};
