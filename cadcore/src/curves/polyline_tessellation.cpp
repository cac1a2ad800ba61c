// Flattening a bulge polyline into its contour, and the filled band of a
// polyline with width.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cadcore/curves/polyline.h"
#include "cadcore/display/draw_nodes.h"
#include "curves/curve_draw.h"
#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"

namespace {

Gk_Uvec const kUp(0.0, 0.0, 1.0);

// Points of a flattened arc by its length. Very short arcs get the full
// hundred points on purpose: their count is what stored jobs were cut with.
unsigned long arc_point_count(double length) {
  // Lengths past the last step (and a length that is not a number) take the
  // most points; the count is only ever read from a small range.
  if (!(length < 20.0)) return 200;
  if (!(length > 0.0)) return 100;
  long const e = 1 + static_cast<long>(10.0 * length);
  if (e <= 2) return 100;
  if (e <= 29) return static_cast<unsigned long>(e);
  if (e <= 99) return static_cast<unsigned long>(e / 5 + 30);
  if (e <= 199) return 100;
  return 200;
}

}  // namespace

namespace {

// The circle of a bulge arc and the number of points it is flattened into.
struct ArcShape {
  bool ok = false;  // false: the three points fix no circle
  bool ccw = true;
  Gk_Pt centre;
  double radius = 0.0;
  unsigned long points = 1;
};

ArcShape arc_shape(Dw_Pline_Pos const& from, Dw_Pline_Pos const& to) {
  ArcShape a;
  Gk_Vec const chord = to.pt - from.pt;
  Gk_Pt const mid = from.pt + chord / 2.0;
  Gk_Pt const middle = mid + normalise(chord * kUp) * (chord.len() / 2.0 * from.bulge);
  a.ccw = from.bulge > 0.0;
  Gk_Pt const& first = a.ccw ? from.pt : to.pt;  // the arc's counter-clockwise start
  Gk_Pt const& last = a.ccw ? to.pt : from.pt;
  if (!api_dw_get_3ptcircle(first, middle, last, a.centre, a.radius)) return a;
  double const sweep = angle_between(normalise(first - a.centre), normalise(last - a.centre), kUp);
  a.ok = true;
  a.points = arc_point_count(std::fabs(sweep * a.radius));
  return a;
}

}  // namespace

void Dw_Polyline::convert_arc_2_lines(Dw_Pline_Pos const& from, Dw_Pline_Pos const& to,
                                      std::vector<Dw_Pline_Pos>& out) const {
  ArcShape const a = arc_shape(from, to);
  if (!a.ok) {
    out.push_back(from);  // no arc through the three points: a straight segment
    return;
  }
  unsigned long const n = a.points;
  std::vector<Gk_Pt> points(n);
  Gk_Pt* p = points.data();
  arc_to_ptset(a.centre, a.radius, a.ccw ? from.pt : to.pt, a.ccw ? to.pt : from.pt, n, p);
  if (!a.ccw) api_dw_reverse_pts(p, static_cast<int>(n));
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

namespace {

// Each vertex gives its arc, or itself (followed by vertex 0 after the last
// vertex of a closed polyline); either answers whether to go on.
template <class Arc, class Straight>
bool walk_vertices(Dw_Pline_Pos const* v, unsigned long n, bool closed, Arc&& arc,
                   Straight&& straight) {
  for (unsigned long i = 0; i < n; ++i) {
    bool const last = i + 1 == n;
    if (std::fabs(v[i].bulge) >= resabs && (!last || closed)) {
      if (!arc(v[i], v[last ? 0 : i + 1])) return false;
    } else if (!straight(v[i]) || (last && closed && !straight(v[0]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::size_t Dw_Polyline::flat_count() const {
  std::size_t total = 0;
  walk_vertices(
      pline_pos_.get(), count_, closed_,
      [&](Dw_Pline_Pos const& v, Dw_Pline_Pos const& next) {
        total += arc_shape(v, next).points;
        return true;
      },
      [&](Dw_Pline_Pos const&) { return ++total, true; });
  return total;
}

bool Dw_Polyline::for_each_flat(std::function<bool(Dw_Pline_Pos const&)> const& take) const {
  std::vector<Dw_Pline_Pos> arc;
  return walk_vertices(
      pline_pos_.get(), count_, closed_,
      [&](Dw_Pline_Pos const& v, Dw_Pline_Pos const& next) {
        arc.clear();
        convert_arc_2_lines(v, next, arc);
        return std::all_of(arc.begin(), arc.end(), take);
      },
      take);
}

std::vector<Dw_Pline_Pos> Dw_Polyline::flatten() const {
  std::vector<Dw_Pline_Pos> flat;
  flat.reserve(flat_count());
  walk_vertices(
      pline_pos_.get(), count_, closed_,
      [&](Dw_Pline_Pos const& v, Dw_Pline_Pos const& next) {
        convert_arc_2_lines(v, next, flat);
        return true;
      },
      [&](Dw_Pline_Pos const& v) { return flat.push_back(v), true; });
  return flat;
}

void Dw_Polyline::cal_pline_segment(std::vector<Dw_Pline_Pos> const& flat,
                                    std::vector<Outline>& outlines) {
  outlines.reserve(outlines.size() + flat.size());
  for (size_t i = 0; i + 1 < flat.size(); ++i) {
    Dw_Pline_Pos const& r = flat[i];
    Gk_Pt const& s = flat[i + 1].pt;
    if (same_point(r.pt, s, resabs)) continue;
    if (r.start_width == 0.0 && r.end_width == 0.0) {
      outlines.push_back({{r.pt, s}, 2});
      continue;
    }
    Gk_Uvec const q = normalise((s - r.pt) * kUp);
    Gk_Vec const a = q * (r.start_width / 2.0);
    Gk_Vec const b = q * (r.end_width / 2.0);
    outlines.push_back({{r.pt + a, s + b, s - b, r.pt - a, r.pt + a}, 5});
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
    Gk_Pt* r = outlines[i].p;
    Gk_Pt* s = outlines[i + 1].p;
    if (outlines[i].n != 5 || outlines[i + 1].n != 5) continue;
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

void Dw_Polyline::contour_points(std::vector<Gk_Pt>& out) {
  // Fewer than two vertices build nothing: the contour stays as it was.
  if (count_ < 2) {
    out.assign(segment_set().points(), segment_set().points() + segment_set().count());
    return;
  }
  // The widths ramp along the flat points but never move them.
  std::vector<Dw_Pline_Pos> const flat = flatten();
  out.resize(flat.size());
  for (size_t i = 0; i < flat.size(); ++i) out[i] = flat[i].pt;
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
  Gk_Pt_Set& contour = segment_set();
  contour.init(static_cast<int>(flat.size()));
  for (size_t i = 0; i < flat.size(); ++i) contour.points()[i] = flat[i].pt;
  draw_node(nullptr);
  rect() = curve_math::box_of(segment_set());
  if (!wide) {
    build_draw_node_with_ltype(segment_set());
    return;
  }
  std::vector<unsigned long> counts;
  counts.reserve(outlines.size());
  for (Outline const& o : outlines) counts.push_back(static_cast<unsigned long>(o.n));
  auto* band =
      new Dw_Draw_Lines_Sets(curve_draw::contrast_colour(general().display_color()), nullptr);
  band->init(counts.size(), counts.data(), nullptr);
  Gk_Pt* out = band->points();
  for (Outline const& o : outlines) out = std::copy(o.p, o.p + o.n, out);
  band->is_filled(true);
  draw_node(band);
}
