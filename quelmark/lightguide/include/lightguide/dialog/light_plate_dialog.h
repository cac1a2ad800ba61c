#pragma once
// The light-guide-plate design dialog (dialog 258): dot sizes and spacings
// graded away from the light source, the source on one or both sides,
// straight or staggered rows, a rectangular or elliptic plate and one of ten
// dot shapes, a zoomable preview, and Import, which puts the dots into the
// drawing as selected polylines on layer 0. Nothing is remembered between
// openings.
#include <string>

#include "lightguide/placement/dot_placement.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog.h"
#include "widgets/keys/numeric_filter.h"

class CAppState;
class CQuelmarkDoc;
class Gk_Rect;

class CLightPlateDlg : public CDialog {
 public:
  static constexpr UINT IDD = 258;
  // The ten value edits.
  static constexpr int kInitWidth = 1533;
  static constexpr int kInitHeight = 1534;
  static constexpr int kFinalWidth = 1374;
  static constexpr int kFinalHeight = 1375;
  static constexpr int kStartX = 1537;
  static constexpr int kFinalX = 1376;
  static constexpr int kStartY = 1538;
  static constexpr int kFinalY = 1377;
  static constexpr int kPlateWidth = 1387;
  static constexpr int kPlateHeight = 1388;
  // The edits in exchange order (PlateField).
  static constexpr int kValueEdits[kPlateFieldCount] = {
      kInitHeight, kInitWidth, kStartX, kStartY, kFinalHeight,
      kFinalWidth, kFinalX,    kFinalY, kPlateHeight, kPlateWidth};
  static constexpr int kOneSide = 1153;
  static constexpr int kBothSides = 1154;
  static constexpr int kLShaped = 1155;
  static constexpr int kVertical = 1156;
  static constexpr int kCross = 1157;
  static constexpr int kRectanglePlate = 1393;
  static constexpr int kEllipsePlate = 1394;
  static constexpr int kDotMode = 1395;
  static constexpr int kZoom = 1389;
  static constexpr int kPreviewArea = 1390;
  static constexpr int kImport = 1369;
  static constexpr int kPreview = 1540;
  static constexpr int kClose = 1416;
  // The icons of the ten dot modes, in mode order.
  static constexpr int kModeIcons[10] = {215, 220, 216, 217, 218, 219, 221, 222, 223, 224};
  static constexpr int kZoomLeast = 1;
  static constexpr int kZoomMost = 200;
  static constexpr int kZoomStep = 5;

  // Import works on `state`'s view and puts the dots on layer 0 through
  // `document`.
  CLightPlateDlg(CAppState& state, CQuelmarkDoc* document, CWnd* parent = nullptr);
  ~CLightPlateDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Reads the edits and shows the pattern: rendered anew when a choice or
  // the zoom changed, else the last picture copied. A rendered pattern the
  // values leave without dots is refused with a message, the field to put
  // right focused, as Import refuses it.
  void DrawPreview();
  // Generates the dots into the drawing and ends the dialog with OK; values
  // that cannot make a pattern are refused and the dialog stays.
  void OnImport();
  void OnHScroll();
  // `screen` is where the cursor was; only a wheel over the preview area
  // zooms.
  void OnMouseWheel(short delta, POINT screen);
  void OnPaint();
  // One dot's polyline in the current dot mode, added and selected.
  void AddDotOutline(const Gk_Rect& box);

  LightPlateValues m_values;
  LightPlateChoices m_choices;
  int m_zoom = 10;
  int m_previousZoom = 10;
  bool m_changed = false;
  // How often the preview was rendered rather than copied.
  int m_renderCount = 0;
  // The off-screen surface of the preview, while the dialog has one.
  HDC MemoryDC() const { return m_memoryDC; }

 private:
  void InitModeCombo();
  void ChooseAndShow(void (CLightPlateDlg::*set)(int), int value);
  void SetSource(int v) { m_choices.source = static_cast<LightSource>(v); }
  void SetArrangement(int v) { m_choices.arrangement = static_cast<RowArrangement>(v); }
  void SetPlate(int v) { m_choices.plate = static_cast<PlateShape>(v); }
  int DotMode() const;
  // DrawPreview's work; a repaint (`say` false) raises no message.
  void ShowPreview(bool say);
  // The message of a refusal; the field (one of kValueEdits, or 0) focused.
  void Refuse(int field, const std::string& detail);
  // Refuses what the values cannot make by the placement's `result`; false
  // when it made a pattern.
  bool RefusePattern(PlacementResult result);
  void ReleasePreviewSurface();

  CAppState& state_;
  CQuelmarkDoc* document_;
  CComboBoxEx m_modeCombo;
  CSliderCtrl m_slider;
  CImageList m_images;
  NumericKeyFilter m_keys;
  HDC m_memoryDC = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_firstBitmap = nullptr;
  int m_bitmapWidth = 0;
  int m_bitmapHeight = 0;
};
