// Framing the work table: its size from the settings (virtual or real), the
// machine axis directions and the screen corner of the origin from "POS",
// the rulers and grid of the renderer, and the zoom that shows the table.
#include "cadcore/display/draw_render.h"
#include "geomkit/values/axis_flags.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

// Room for the rulers on the left and top sides, in pixels.
constexpr double kRulerMargin = 30.0;

struct OriginCorner {
  bool x_dir;
  bool y_dir;
  bool right;   // the origin is on the table's right side
  bool bottom;  // and on its bottom side
};

OriginCorner CornerOf(int pos) {
  switch (pos) {
    case 1:
      return {false, false, true, false};
    case 2:
      return {true, true, false, true};
    case 3:
      return {false, true, true, true};
    default:
      return {true, false, false, false};
  }
}

}  // namespace

void CQuelmarkView::FitTable() {
  Dw_Draw_Render* render = m_operation.cur_draw_render();
  if (render == nullptr) return;
  const bool real = state_.m_iVirual != 0;
  const double w = real ? state_.m_dWidthReal : state_.m_dWidth;
  const double h = real ? state_.m_dHeightReal : state_.m_dHeight;
  document_.m_tableWidth = w;
  document_.m_tableHeight = h;
  if (w <= 0.0 || h <= 0.0) return;

  const OriginCorner corner = CornerOf(state_.m_iPos);
  g_x_dir = corner.x_dir;
  g_y_dir = corner.y_dir;
  ZoomToTable();
}

void CQuelmarkView::ZoomToTable() {
  Dw_Draw_Render* render = m_operation.cur_draw_render();
  const double w = document_.m_tableWidth, h = document_.m_tableHeight;
  if (render == nullptr || w <= 0.0 || h <= 0.0) return;
  Dw_Coor_Lines& rulers = render->coor_lines();
  rulers.grid_mode = state_.m_iNet;
  rulers.SetRulePara(20, 0xFF0000, 255, 12, 10, 6, 3, 8);
  rulers.ruler_wnd = m_hWnd;
  rulers.table_width = static_cast<int>(w);
  rulers.table_height = static_cast<int>(h);
  rulers.grid_step_x = state_.m_iNetJiange;
  rulers.grid_step_y = state_.m_iNetJiange;

  RECT client{};
  GetClientRect(m_hWnd, &client);
  const double cw = client.right - client.left, ch = client.bottom - client.top;
  if (cw <= 0.0 || ch <= 0.0) return;
  double pw = cw, ph = cw * h / w;
  if (h / ch > w / cw) {
    ph = ch;
    pw = ch * w / h;
  }
  const OriginCorner corner = CornerOf(state_.m_iPos);
  const double px = corner.right ? (cw + pw) / 2 : (cw - pw) / 2 + kRulerMargin;
  const double py = corner.bottom ? (ch + ph) / 2 : (ch - ph) / 2 + kRulerMargin;
  const Gk_Pt origin = Gk_Pt(px, py, 0.0) * render->screen_to_drawing();
  const Gk_Pt far = origin + Gk_Vec(corner.right ? -w : w, corner.bottom ? -h : h, 0.0);
  render->SetOriPt(POINT{static_cast<LONG>(px), static_cast<LONG>(py)});
  m_operation.zoom_window(origin, far, true);
  fitted_view_ = render->drawing_to_screen();
  drawing_fit_pending_ = false;
  drawing_fitted_view_.reset();
  render->redraw_all();
}
