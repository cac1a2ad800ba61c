#pragma once
// The smoothing preview (dialog 255): works on copies of the selected
// entities; the coefficient comes from the slider or the percentage edit,
// Apply smooths the copies (or the restore-circles switch makes circles of
// them), and the preview pane shows the copies in their colours and the
// result in red, zoomable with the wheel. OK replaces the entities that got
// a result in one undo step; the others stay as they are.
#include <memory>
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "platform/dialogs/dialog.h"

class CAppState;
class Dw_Drawable;
class Dw_Operation;

class CSmoothPreviewDlg : public CDialog {
 public:
  static constexpr UINT IDD = 255;
  CSmoothPreviewDlg(Dw_Operation& operation, CAppState& state, CWnd* parent = nullptr);
  ~CSmoothPreviewDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnApply();
  void OnHScroll();
  void OnRestoreCircles();
  void OnShowToggle();
  void OnViewReset();
  // A wheel step at a point of the preview pane (pane pixels).
  void OnMouseWheel(int delta, POINT pane_point);

  void SmoothAll(double a);
  void RestoreCircles();
  void DrawPreview();
  // Where the preview shows a drawing point (pane pixels), as last drawn.
  Gk_Tran PreviewTransform() const;

  // What the dialog holds, for the program and its tests.
  struct Result {
    std::unique_ptr<Dw_Drawable> entity;
    std::size_t source = 0;  // index of the source it was made from
  };
  const std::vector<Result>& Results() const { return results_; }
  const std::vector<std::unique_ptr<Dw_Drawable>>& Sources() const { return sources_; }
  double PendingCoefficient() const { return m_pending; }
  double LastApplied() const { return m_lastApplied; }
  double Zoom() const { return m_zoom; }
  HWND PreviewSurface() const { return surface_; }

  int m_restoreCircles = 0;  // check 1351
  int m_hideSource = 0;      // check 1481
  int m_hideResult = 0;      // check 1482
  Gk_Rect m_previewBox;

 private:
  // The window over the pane that shows the preview bitmap and takes the
  // wheel (a plain window, so that the wheel reaches it on screen too).
  void CreatePreviewSurface();
  LRESULT OnPreviewSurface(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void FreeResults();
  void SetProgress(int position);
  void SetSliderAndEdit(int position, int percent);
  Gk_Rect ShownBox();

  Dw_Operation& operation_;
  CAppState& state_;
  std::vector<std::unique_ptr<Dw_Drawable>> sources_;  // copies of the selection
  std::vector<Dw_Drawable*> originals_;                // the selected entities
  std::vector<Result> results_;
  bool m_applied = false;
  double m_lastApplied = 0.0;
  int m_editUsed = 0;
  RECT m_pane{};
  double m_zoom = 1.0;
  double m_previousZoom = 1.0;
  Gk_Pt m_panCentre;
  Gk_Pt m_anchor;
  double m_pending = 0.1;
  Gk_Tran fitted_;  // the fitted picture's transform of the last paint
  Gk_Tran shown_;   // ... with the user's zoom
  HBITMAP m_previewBitmap = nullptr;
  HWND surface_ = nullptr;
};
