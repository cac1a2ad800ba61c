// The selection frame the view's commands keep: handles around the
// selection's extents, drawn by the paint's callback.
#include <algorithm>
#include <cmath>

#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "geomkit/surface/qdc.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr double kFrameGapPixels = 3.0;
// A frame kept as it is may lie this far from the selection: gaps scaled or
// zoomed since the frame was made, not a frame made for something else.
constexpr double kWidestKeptGapPixels = 10.0;

}  // namespace

void UpdateSelectionFrame() {
  Dw_Operation* op = g_active_operation;
  if (op == nullptr || op->system_setting().get_bool_val(kSelectionBoxSetting) != 1) return;
  if (op->selection().is_empty()) {
    g_draw_callback = nullptr;
    g_callback_vobj = nullptr;
    return;
  }
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(op->selection(), extents, overall);
  SetSelectionFrame(*op, extents, overall);
}

bool FrameSurrounds(const Gk_Rect& frame, const Gk_Rect& box, double widest) {
  const double left =
      std::min(box.lt().x(), box.rb().x()) - std::min(frame.lt().x(), frame.rb().x());
  const double right =
      std::max(frame.lt().x(), frame.rb().x()) - std::max(box.lt().x(), box.rb().x());
  const double bottom =
      std::min(box.lt().y(), box.rb().y()) - std::min(frame.lt().y(), frame.rb().y());
  const double top =
      std::max(frame.lt().y(), frame.rb().y()) - std::max(box.lt().y(), box.rb().y());
  // Rounding of the moves and scales that carried the frame along.
  const double far = std::max({std::fabs(box.lt().x()), std::fabs(box.lt().y()),
                               std::fabs(box.rb().x()), std::fabs(box.rb().y()), 1.0});
  const double tolerance = 1e-9 * far;
  return left >= -tolerance && left <= widest + tolerance && std::fabs(left - right) <= tolerance &&
         std::fabs(left - bottom) <= tolerance && std::fabs(left - top) <= tolerance;
}

bool FollowSelectionFrame(Dw_Operation& op, const Gk_Rect& extents, const Gk_Rect& overall) {
  if (op.selection().is_empty() || op.system_setting().get_bool_val(kSelectionBoxSetting) != 1)
    return false;
  // Frames the commands made or carried along with the selection are kept:
  // only a frame around something else (or none at all) is made again. A
  // frame far wider than the gap it is made with was made for something
  // bigger (the selection before a paste, say), even when it lies evenly
  // around this one.
  const double widest = kWidestKeptGapPixels * PixelLength(op);
  if (g_draw_callback != nullptr && (FrameSurrounds(op.frame_rect(), extents, widest) ||
                                     FrameSurrounds(op.frame_rect(), overall, widest)))
    return false;
  SetSelectionFrame(op, extents, overall);
  return true;
}

void SetSelectionFrame(Dw_Operation& op, const Gk_Rect& extents, const Gk_Rect& overall) {
  op.select_extents().set_two_points(extents.lt(), extents.rb());
  op.select_box().set_two_points(overall.lt(), overall.rb());
  Gk_Rect frame = op.select_extents();
  frame.offset(kFrameGapPixels * PixelLength(op));
  op.frame_rect() = frame;
  g_draw_callback = DrawSelectionFrame;
  g_callback_vobj = nullptr;
  op.redraw_all();
}

void DrawSelectionFrame(HDC dc, void*) {
  Dw_Operation* op = g_active_operation;
  if (op == nullptr || op->selection().is_empty()) return;
  DrawHandleMarkers(dc, op->frame_rect(), op->drawing_to_screen());
}
