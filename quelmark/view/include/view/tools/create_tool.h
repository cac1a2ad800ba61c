#pragma once
// The drawing tool: its tag picks the shape (rectangle, polyline, circle,
// arc by centre/start/end, arc through three points, ellipse, open and
// closed spline). Clicks collect the points; once a shape has them it is
// tessellated into a polyline, added to the drawing, selected and put on a
// layer. The tool stays for the next shape until a right click ends it.
// F8 switches orthogonal mode: every further point is pulled onto the
// horizontal or vertical through the last one.
#include "cadcore/tools/mouse_tool.h"

class CQuelmarkDoc;

inline constexpr long kCreateRectTag = -233;
inline constexpr long kCreateLinesTag = -203;
inline constexpr long kCreateCircleTag = -208;
inline constexpr long kCreateArcCseTag = -204;  // centre, start, end
inline constexpr long kCreateArc3ptTag = -206;  // start, end, a point on the arc
inline constexpr long kCreateEllipseTag = -212;
inline constexpr long kCreateSplineTag = -214;
inline constexpr long kCreateClosedSplineTag = -221;

class CCreateTool : public Dw_Mouse_Tool {
 public:
  CCreateTool(long tag, Dw_String title, Dw_Operation* operation, CQuelmarkDoc* document);
  ~CCreateTool() override;

  static bool IsCreateTag(long tag);

  int process_keyboard_event(int message, unsigned key, unsigned repeat, unsigned data) override;
  void lbuttondown(int flags) override;
  void lbuttondblclk(int) override {}
  void rbuttondown(int flags) override;
  void rbuttondblclk(int) override {}
  void mousemove(int flags) override;

  // Puts a new entity on a layer of the mode (a used one, else a free one,
  // else layer record 0 with the layers-used-up message).
  void AssignModeLayer(Dw_Drawable* entity, long mode);
  // The context's selection box from the selection, and a redraw.
  void RefreshSelectionBox();
  bool orthogonal() const { return orthogonal_; }

 private:
  long Tag() const { return static_cast<long>(tag_); }
  bool CollectsPoints() const;
  Gk_Pt Point(int i) const;
  void ShapeStep();
  // The polyline through `points` (or through the display points of the
  // temporary `curve`, which it deletes) as a new selected entity.
  void FinishShape(const Gk_Pt_List& points, Dw_Drawable* curve, const char* undo_name,
                   bool closed);
  void FinishCurve(Dw_Drawable* curve, const char* undo_name);
  void FinishSpline();
  void AfterClick();
  // The tool goes; the context frees it once the handler has returned.
  void Retire();
  void DrawArcThroughCursor();

  bool orthogonal_ = false;
  Gk_Pt last_;
  CQuelmarkDoc* document_ = nullptr;
};

// The context's selection box and frame from the selection's overall
// rectangles (when the context shows the selection box), and a redraw; the
// drawing and rotate tools refresh the box so after a change.
void RefreshSelectionBox(Dw_Operation& op);
