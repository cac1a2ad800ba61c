// The view's paint: the kernel draws the drawing (with the grid the settings
// ask for), the work table is fitted on the first paint, and the program's
// overlays go on top: the second head's boundary, the travel path of the
// path preview and the order numbers of the cutting order.
#include <cstdio>

#include "cadcore/curves/geom.h"
#include "cadcore/display/draw_render.h"
#include "geomkit/surface/draw_helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr COLORREF kOverlayRed = 0x0000FF;
constexpr COLORREF kOverlayBlue = 0xFF0000;

}  // namespace

void CQuelmarkView::OnDraw(HDC dc) {
  g_active_operation = &m_operation;
  // The grid as the settings have it now, before the kernel draws it: set
  // afterwards, a changed grid showed only one paint later.
  if (Dw_Draw_Render* render = m_operation.cur_draw_render()) {
    render->coor_lines().grid_mode = state_.m_iNet;
    render->coor_lines().grid_step_x = state_.m_iNetJiange;
    render->coor_lines().grid_step_y = state_.m_iNetJiange;
  }
  m_operation.draw(dc);
  if (!m_bTableFitted) {
    const bool drawing_fitted = DrawingFitHolds();
    FitTable();
    m_bTableFitted = true;
    if (drawing_fitted) ZoomToDrawing();
  }
  DrawSecondHeadBoundary(dc);
  FollowDrawingHistory();
  if (m_bShowTravel) DrawTravelPath(dc);
  if (m_bShowOrder) DrawOrderMarks(dc);
  DrawSimulation(dc);
}

void CQuelmarkView::DrawSecondHeadBoundary(HDC dc) {
  if (state_.m_iMulEnable != 1 || state_.m_iWorkStyle != 1) return;
  const Gk_Tran to_screen = m_operation.drawing_to_screen();
  const double x = document_.m_tableWidth - state_.m_dMinDis;
  platform::ScopedPen pen(dc, PS_DASH, 1, kOverlayRed);
  api_dw_draw_line(dc, Gk_Pt(x, 0, 0) * to_screen, Gk_Pt(x, document_.m_tableHeight, 0) * to_screen);
}

void CQuelmarkView::DrawTravelPath(HDC dc) {
  const Gk_Tran to_screen = m_operation.drawing_to_screen();
  platform::ScopedPen pen(dc, PS_DOT, 1, kOverlayBlue);
  Gk_Pt_Node* previous = m_travelPoints.head();
  if (previous == nullptr) return;
  for (Gk_Pt_Node* n = previous->next(); n != nullptr; previous = n, n = n->next()) {
    const Gk_Pt from = previous->point(), to = n->point();
    api_dw_draw_line(dc, from * to_screen, to * to_screen);
    const Gk_Vec back = from - to;
    if (back.len() <= 0.0) continue;
    api_dw_draw_arrow(dc, to_screen, kOverlayRed, to, normalise(back), 10.0, 3.0, 0);
  }
}

void CQuelmarkView::DrawOrderMarks(HDC dc) {
  const Gk_Tran to_screen = m_operation.drawing_to_screen();
  const double s = to_screen.scaling() > 0.0 ? to_screen.scaling() : 1.0;
  int number = 0;
  for (Dw_Drawable* e : state_.m_orderedEntities) {
    ++number;
    if (e == nullptr || e->object_type() != Dw_Object::kGeometry) continue;
    Gk_Pt_Set& path = static_cast<Dw_Geom*>(e)->edge_New();
    const int n = path.count();
    if (n < 2) continue;
    const Gk_Pt a = path[n / 2];
    const Gk_Pt b = path[n / 2 - 1];
    api_dw_draw_point(dc, a * to_screen, 0, 3, 1);
    if ((b - a).len() > 0.0)
      api_dw_draw_arrow(dc, to_screen, kOverlayRed, a, normalise(b - a), 10.0 / s, 3.0 / s, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    Gk_Pt at = path[0] * to_screen;
    at = Gk_Pt(at.x(), at.y() - 3.0, 0.0);
    api_dw_draw_text(dc, text, at, 15, 8, kOverlayRed, 0.0, "宋体", false, false, TA_BOTTOM | TA_CENTER,
                     0);
  }
}

void CQuelmarkView::OnTableChanged() {
  FitTable();
}

Gk_Rect CQuelmarkView::UnionExtents(const std::vector<Dw_Drawable*>& entities) {
  Gk_Rect out;
  bool first = true;
  for (Dw_Drawable* e : entities) {
    if (e == nullptr) continue;
    const Gk_Rect& r = e->rect();
    if (first) {
      out = r;
      first = false;
      continue;
    }
    const double xmin = std::min(out.lt().x(), r.lt().x());
    const double xmax = std::max(out.rb().x(), r.rb().x());
    const double ymin = std::min(out.rb().y(), r.rb().y());
    const double ymax = std::max(out.lt().y(), r.lt().y());
    out.set_rect(Gk_Pt(xmin, ymax, 0), Gk_Pt(xmax, ymin, 0));
  }
  return out;
}
