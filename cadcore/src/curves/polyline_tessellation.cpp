// Flattening a bulge polyline into its contour, and the filled band of a
// polyline with width.
#include <cmath>
#include <vector>

#include "cadcore/draw_nodes.h"
#include "cadcore/polyline.h"
#include "curves/curve_draw.h"
#include "curves/curve_math.h"
#include "geomkit/planar_algorithms.h"
#include "geomkit/planar_helpers.h"

namespace {

Gk_Uvec const kUp(0.0, 0.0, 1.0);

// Points of a flattened arc by its length. Very short arcs get the full
// hundred points on purpose: their count is what stored jobs were cut with.
unsigned long arc_point_count(double length) {
  long const e = 1 + static_cast<long>(10.0 * length);
  if (e <= 2) return 100;
  if (e <= 29) return static_cast<unsigned long>(e);
  if (e <= 99) return static_cast<unsigned long>(e / 5 + 30);
  if (e <= 199) return 100;
  return 200;
}

}  // namespace

void Dw_Polyline::convert_arc_2_lines(Dw_Pline_Pos const& from, Dw_Pline_Pos const& to,
                                      std::vector<Dw_Pline_Pos>& out) const {
  double const bulge = from.bulge;
  Gk_Vec const chord = to.pt - from.pt;
  Gk_Pt const mid = from.pt + chord / 2.0;
  Gk_Pt const middle = mid + normalise(chord * kUp) * (chord.len() / 2.0 * bulge);
  bool const ccw = bulge > 0.0;
  Gk_Pt const& first = ccw ? from.pt : to.pt;  // the arc's counter-clockwise start
  Gk_Pt const& last = ccw ? to.pt : from.pt;
  Gk_Pt centre;
  double radius = 0.0;
  if (!api_dw_get_3ptcircle(first, middle, last, centre, radius)) {
    out.push_back(from);  // no arc through the three points: a straight segment
    return;
  }
  double const sweep = angle_between(normalise(first - centre), normalise(last - centre), kUp);
  unsigned long const n = arc_point_count(std::fabs(sweep * radius));
  std::vector<Gk_Pt> points(n);
  Gk_Pt* p = points.data();
  arc_to_ptset(centre, radius, first, last, n, p);
  if (!ccw) api_dw_reverse_pts(p, static_cast<int>(n));
  double const w0 = from.start_width;
  double const step = (from.end_width - w0) / static_cast<double>(n);
  for (unsigned long k = 0; k < n; ++k) {
    Dw_Pline_Pos r;
    r.pt = Gk_Pt(points[k].x(), points[k].y(), 0.0);
    r.start_width = w0 + static_cast<double>(k) * step;
    r.end_width = w0 + static_cast<double>(k + 1) * step;
    out.push_back(r);
  }
}

std::vector<Dw_Pline_Pos> Dw_Polyline::flatten() const {
  std::vector<Dw_Pline_Pos> flat;
  for (unsigned long i = 0; i < count_; ++i) {
    Dw_Pline_Pos const& v = pline_pos_[i];
    bool const arc = std::fabs(v.bulge) >= resabs;
    bool const last = i + 1 == count_;
    if (arc && !last) {
      convert_arc_2_lines(v, pline_pos_[i + 1], flat);
    } else if (arc && closed_) {
      convert_arc_2_lines(v, pline_pos_[0], flat);
    } else {
      flat.push_back(v);
      if (last && closed_) flat.push_back(pline_pos_[0]);
    }
  }
  return flat;
}

void Dw_Polyline::cal_pline_segment(std::vector<Dw_Pline_Pos> const& flat,
                                    std::vector<Outline>& outlines) {
  for (size_t i = 0; i + 1 < flat.size(); ++i) {
    Dw_Pline_Pos const& r = flat[i];
    Gk_Pt const& s = flat[i + 1].pt;
    if (same_point(r.pt, s, resabs)) continue;
    if (r.start_width == 0.0 && r.end_width == 0.0) {
      outlines.push_back({r.pt, s});
      continue;
    }
    Gk_Uvec const q = normalise((s - r.pt) * kUp);
    Gk_Vec const a = q * (r.start_width / 2.0);
    Gk_Vec const b = q * (r.end_width / 2.0);
    outlines.push_back({r.pt + a, s + b, s - b, r.pt - a, r.pt + a});
  }
}

void Dw_Polyline::deal_with_ptlists(std::vector<Outline>& outlines) {
  auto meet = [](Gk_Pt const& a0, Gk_Pt const& a1, Gk_Pt const& c0, Gk_Pt const& c1, Gk_Pt& x) {
    Gk_Uvec const d = normalise(c1 - c0);
    if (antiparallel(d, a1 - a0, resnor)) return false;
    x = a1;
    return api_dw_lines_intersection(a0, normalise(a1 - a0), c0, d, x);
  };
  for (size_t i = 0; i + 1 < outlines.size(); ++i) {
    Outline& r = outlines[i];
    Outline& s = outlines[i + 1];
    if (r.size() != 5 || s.size() != 5) continue;
    if (same_point(r[1], r[2], resabs) || same_point(s[0], s[3], resabs)) continue;
    Gk_Pt x;
    if (meet(r[0], r[1], s[0], s[1], x)) {
      for (Gk_Pt* p : {&r[1], &s[0], &s[4]}) {
        p->set_x(x.x());
        p->set_y(x.y());
      }
    }
    if (meet(r[3], r[2], s[3], s[2], x)) {
      for (Gk_Pt* p : {&r[2], &s[3]}) {
        p->set_x(x.x());
        p->set_y(x.y());
      }
    }
  }
}

void Dw_Polyline::build_draw() {
  if (count_ < 2) return;
  if (global_width_ > 0.0) {
    for (unsigned long i = 0; i < count_; ++i) {
      if (pline_pos_[i].start_width == 0.0) pline_pos_[i].start_width = global_width_;
      if (pline_pos_[i].end_width == 0.0) pline_pos_[i].end_width = global_width_;
    }
  }
  std::vector<Dw_Pline_Pos> const flat = flatten();
  std::vector<Outline> outlines;
  bool const wide = is_have_width();
  if (wide) {
    cal_pline_segment(flat, outlines);
    deal_with_ptlists(outlines);
  }
  std::vector<Gk_Pt> contour;
  contour.reserve(flat.size());
  for (Dw_Pline_Pos const& r : flat) contour.push_back(r.pt);
  segment_set().init(static_cast<int>(contour.size()), contour.data());
  draw_node(nullptr);
  rect() = curve_math::box_of(segment_set());
  if (!wide) {
    build_draw_node_with_ltype(segment_set());
    return;
  }
  std::vector<unsigned long> counts;
  std::vector<Gk_Pt> points;
  for (Outline const& o : outlines) {
    counts.push_back(o.size());
    points.insert(points.end(), o.begin(), o.end());
  }
  auto* band =
      new Dw_Draw_Lines_Sets(curve_draw::contrast_colour(general().display_color()), nullptr);
  band->init(counts.size(), counts.data(), points.data());
  band->is_filled(true);
  draw_node(band);
}
