// Drawing of a curve: its display node when it has one, else its point sets
// as polylines, and the direction arrow on the memory canvas.
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/draw_node.h"
#include "curves/curve_draw.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

void Dw_Geom::draw_edge(Gk_Pt_Set const& set, HDC dc, Gk_Tran const& t) const {
  if (set.count() < 2) return;
  std::vector<POINT> taken;
  POINT last{-1, -1};
  for (int i = 0; i < set.count(); ++i) {
    POINT const p = curve_draw::device_point(set[i], t);
    if (p.x == last.x && p.y == last.y) continue;
    taken.push_back(p);
    last = p;
  }
  if (taken.size() >= 2) Polyline(dc, taken.data(), static_cast<int>(taken.size()));
}

void Dw_Geom::draw_edge(Gk_Pt_Set const& set, Gk_Qdc& qdc, Gk_Tran const& t) const {
  int const n = set.count();
  if (n < 2) return;
  std::vector<POINT> taken;
  taken.push_back(curve_draw::device_point(set[0], t));
  POINT last{-1, -1};
  for (int i = 1; i + 1 < n; ++i) {
    POINT const p = curve_draw::device_point(set[i], t);
    if (p.x == last.x && p.y == last.y) continue;
    taken.push_back(p);
    last = p;
  }
  taken.push_back(curve_draw::device_point(set[n - 1], t));
  qdc.Polyline(taken.data(), static_cast<int>(taken.size()));
}

void Dw_Geom::draw_direction(Gk_Qdc& qdc, Gk_Tran const& t) {
  int const n = segment_set_.count();
  if (show_direction() == 0 || n < 2) return;
  Gk_Pt const p0 = segment_set_[0];
  Gk_Pt p1 = segment_set_[1];
  if (same_point(p0, p1, resabs)) {
    if (n < 3) return;  // no second distinct point to point at
    p1 = segment_set_[2];
  }
  long const colour = general().display_color() == 0 ? 1 : 0;
  api_dw_draw_arrow(qdc.GetDC(), t, colour, p0 + (p1 - p0) / 2.0, normalise(p0 - p1), 3.0, 1.0, 1);
}

void Dw_Geom::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (dc != nullptr) {
    if (draw_node() != nullptr) {
      draw_node()->draw(dc, t);
      return;
    }
    for (Gk_Pt_Set const* set : {&start_edge_, &segment_set_, &end_edge_}) draw_edge(*set, dc, t);
    return;
  }
  long const width = general().display_width();
  if (width >= 1) {
    HDC const mem = qdc.GetDC();
    auto const colour =
        static_cast<COLORREF>(curve_draw::contrast_colour(general().display_color()));
    platform::ScopedPen pen(mem, PS_SOLID, static_cast<int>(width), colour);
    if (draw_node() != nullptr) {
      draw_node()->draw(mem, t);
    } else {
      for (Gk_Pt_Set const* set : {&start_edge_, &segment_set_, &end_edge_}) {
        if (set->count() < 2) continue;
        std::vector<POINT> pts;
        pts.reserve(static_cast<size_t>(set->count()));
        for (int i = 0; i < set->count(); ++i)
          pts.push_back(curve_draw::device_point((*set)[i], t));
        Polyline(mem, pts.data(), static_cast<int>(pts.size()));
      }
    }
    draw_direction(qdc, t);
    return;
  }
  if (draw_node() != nullptr)
    draw_node()->draw(qdc, t);
  else
    for (Gk_Pt_Set const* set : {&start_edge_, &segment_set_, &end_edge_}) draw_edge(*set, qdc, t);
  draw_direction(qdc, t);
}
