// The view's zoom commands: everything drawn, the work table, one step in
// and one step out. The steps are remembered in the view history.
#include <algorithm>

#include "cadcore/display/coor_lines.h"
#include "cadcore/display/draw_render.h"
#include "platform/window/window.h"
#include "view/view/quelmark_view.h"

namespace {

// The renderer's scale steps of zoom in and zoom out, the same as a wheel
// notch up and down: zoom in shows the drawing larger. The two are not
// inverse: one of each leaves 0.96 of the scale.
constexpr double kZoomInFactor = 1.2;
constexpr double kZoomOutFactor = 0.8;
// The share of the drawing area that "Graph All" leaves free on each side.
constexpr double kFitMargin = 0.05;

}  // namespace

void CQuelmarkView::OnZoomAll() {
  ZoomToDrawing();
  Invalidate();
}

// The kernel's fit places the drawing at the table's origin on the screen
// and centres it over a band as high as the whole window, so a drawing that
// fills the height runs past the bottom by the origin's offset, and one that
// fills the width past the right edge. Here the drawing is fitted into what
// the rulers leave of the window, with a margin, and centred there.
void CQuelmarkView::ZoomToDrawing() {
  Dw_Draw_Render* render = m_operation.cur_draw_render();
  Gk_Rect all;
  if (render == nullptr || !render->shown_extents(all)) return;
  RECT area{};
  GetClientRect(m_hWnd, &area);
  const Dw_Coor_Lines& rulers = render->coor_lines();
  if (rulers.ruler_wnd != nullptr && rulers.grid_mode != 2) {
    area.left += rulers.rule_width;
    area.top += rulers.rule_width;
  }
  const double width = area.right - area.left, height = area.bottom - area.top;
  const double room_x = width * (1.0 - 2.0 * kFitMargin), room_y = height * (1.0 - 2.0 * kFitMargin);
  if (room_x <= 0.0 || room_y <= 0.0) {
    drawing_fit_pending_ = true;  // done once the window has room
    return;
  }
  const double dx = all.width(), dy = std::abs(all.heigh());
  // A drawing without width (or height) is fitted by its other side; a
  // single point keeps the scale and is only centred.
  double scale = 0.0;
  if (dx > 0.0) scale = room_x / dx;
  if (dy > 0.0) scale = scale > 0.0 ? std::min(scale, room_y / dy) : room_y / dy;
  const double now = render->drawing_to_screen().scaling();
  const double centre_x = area.left + width / 2.0, centre_y = area.top + height / 2.0;
  if (scale > 0.0 && now > 0.0)
    render->scale_view(scale / now, static_cast<int>(centre_x), static_cast<int>(centre_y));
  const Gk_Pt shown = all.center() * render->drawing_to_screen();
  const Gk_Vec shift(centre_x - shown.x(), centre_y - shown.y(), 0.0);
  render->pan_view(shift * render->screen_to_drawing());
  render->coor_lines().delet_mouse_res();
  drawing_fit_pending_ = false;
  drawing_fitted_view_ = render->drawing_to_screen();
  render->redraw_all();
}

bool CQuelmarkView::DrawingFitHolds() {
  Dw_Draw_Render* render = m_operation.cur_draw_render();
  return drawing_fit_pending_ || (render != nullptr && drawing_fitted_view_ &&
                                  render->drawing_to_screen() == *drawing_fitted_view_);
}

void CQuelmarkView::OnZoomIn() {
  m_operation.scale_view(kZoomInFactor);
  m_operation.redraw_all();
  m_operation.record_trans();
  Invalidate();
}

void CQuelmarkView::OnZoomOut() {
  m_operation.scale_view(kZoomOutFactor);
  m_operation.redraw_all();
  m_operation.record_trans();
  Invalidate();
}
