// The selection frame the view's commands keep: handles around the
// selection's extents, drawn by the paint's callback.
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "geomkit/surface/qdc.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr double kFrameGapPixels = 3.0;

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
  op->select_extents().set_two_points(extents.lt(), extents.rb());
  op->select_box().set_two_points(overall.lt(), overall.rb());
  Gk_Rect frame = op->select_extents();
  frame.offset(kFrameGapPixels * PixelLength(*op));
  op->frame_rect() = frame;
  g_draw_callback = DrawSelectionFrame;
  g_callback_vobj = nullptr;
  op->redraw_all();
}

void DrawSelectionFrame(HDC dc, void*) {
  Dw_Operation* op = g_active_operation;
  if (op == nullptr || op->selection().is_empty()) return;
  DrawHandleMarkers(dc, op->frame_rect(), op->drawing_to_screen());
}
