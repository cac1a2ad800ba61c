// Vertex edits of a point-list polyline made by the start-point and
// add-point tools.
#include <algorithm>
#include <vector>

#include "cadcore/curves/lines.h"
#include "curves/curve_math.h"

namespace {

// True for a closed contour, whose last point repeats its first within resabs; an empty set never
// counts as closed.
bool same_ends(Gk_Pt_Set const& v) {
  return v.count() > 0 && same_point(v[0], v[v.count() - 1], resabs);
}

// Exclusive at both ends and independent of order: 2 lies strictly between 3 and 1, but 1 does
// not.
bool strictly_between(double v, double a, double b) {
  return (a < v && v < b) || (b < v && v < a);
}

}  // namespace

void Dw_Lines::set_begin_pos(Gk_Pt const& p) {
  Gk_Pt_Set& v = segment_set();
  int const a = v.find_point(p);
  if (a < 0) return;
  int const n = v.count();
  // Only a closed contour is turned, to points a..n-2 then 0..a. So P0,P1,P2,P3,P0 with a = 2
  // becomes P2,P3,P0,P1,P2, still n points. An open contour keeps its order.
  if (same_ends(v)) {
    std::vector<Gk_Pt> order;
    order.reserve(static_cast<size_t>(n));
    for (int i = a; i <= n - 2; ++i) order.push_back(v[i]);
    for (int i = 0; i <= a; ++i) order.push_back(v[i]);
    std::copy(order.begin(), order.end(), v.points());
  }
  UpEdgeNew();
}

void Dw_Lines::add_or_remove_pt(Gk_Pt const& p, double tolerance) {
  using curve_math::dist;
  bakup();
  Gk_Pt_Set& set = segment_set();
  std::vector<Gk_Pt> v(set.points(), set.points() + set.count());
  if (int const a = set.find_point(p); a >= 0) {
    // A contour of two points keeps both, though the backup above has already been taken.
    if (v.size() <= 2) return;
    bool const closed = same_ends(set);
    v.erase(v.begin() + a);
    // The closing vertex repeats the first one: when the first one goes,
    // the closing one follows it so the contour stays closed.
    if (a == 0 && closed) v.back() = v.front();
  } else {
    // Only the first segment near p is tried to the end. p must lie strictly inside that segment's
    // span in x or in y, and it is added only when it is at least half the tolerance from both
    // ends.
    for (size_t k = 0; k + 1 < v.size(); ++k) {
      Gk_Pt const a0 = v[k];
      Gk_Pt const a1 = v[k + 1];
      if (!curve_math::in_grown_box(p, a0, a1, tolerance)) continue;
      bool const near = dist(p, a0) < tolerance || dist(p, a1) < tolerance ||
                        dist(p, curve_math::foot_on_line(p, a0, a1 - a0)) < tolerance;
      if (!near) continue;
      if (!strictly_between(p.x(), a0.x(), a1.x()) && !strictly_between(p.y(), a0.y(), a1.y()))
        continue;
      if (dist(p, a0) >= tolerance / 2 && dist(p, a1) >= tolerance / 2)
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(k) + 1, p);
      break;
    }
  }
  set.init(static_cast<int>(v.size()), v.data());
  UpEdgeNew();
}
