// The view's zoom commands: everything drawn, the work table, one step in
// and one step out. The steps are remembered in the view history.
#include "cadcore/display/draw_render.h"
#include "view/view/quelmark_view.h"

namespace {

// The renderer's scale steps of zoom in and zoom out (the two are not
// inverse: one of each leaves 0.96 of the scale, as the program always had).
constexpr double kZoomInFactor = 0.8;
constexpr double kZoomOutFactor = 1.2;

}  // namespace

void CQuelmarkView::OnZoomAll() {
  m_operation.zoom_all();
  Invalidate();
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
