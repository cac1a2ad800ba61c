// The older offset: corners on the bisectors of the input corners.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/planar/polyline_offset.h"
#include "planar_math.h"
#include "segment_index.h"

using namespace gk_planar;

namespace {

Gk_Uvec xy_direction(const Gk_Pt& from, const Gk_Pt& to) {
  return normalise(Gk_Vec(to.x() - from.x(), to.y() - from.y(), 0.0));
}

bool same_direction(const Gk_Uvec& a, const Gk_Uvec& b) {
  return same_point(Gk_Pt(a.x(), a.y(), a.z()), Gk_Pt(b.x(), b.y(), b.z()), resabs);
}

// Corner points of the moved polyline: the start and end of the first and
// last moved segments, and the crossing of each moved segment with the
// bisector of the corner where it ends.
std::vector<Gk_Pt> bisector_corners(const std::vector<Gk_Pt>& q, double d) {
  const size_t k = q.size();
  const double dist = std::fabs(d);
  const auto shift = [&](size_t j) {  // offset of segment q[j−1] → q[j]
    const Gk_Uvec u = xy_direction(q[j - 1], q[j]);
    const Gk_Vec left(-u.y(), u.x(), 0.0);
    return (d > 0.0 ? left : -left) * dist;
  };
  std::vector<Gk_Pt> corners(k);
  corners[0] = q[0] + shift(1);
  for (size_t i = 1; i + 1 < k; ++i) {
    const Gk_Vec out_dir = q[i + 1] - q[i];
    const double half = angle_between(out_dir, q[i - 1] - q[i], z_axis()) / 2.0;
    const Gk_Uvec u = xy_direction(q[i], q[i + 1]);
    const Gk_Uvec bisector(u.x() * std::cos(half) - u.y() * std::sin(half),
                           u.x() * std::sin(half) + u.y() * std::cos(half), 0.0);
    // A full reversal has its bisector along the segment: keep the end of
    // the moved segment.
    const Gk_Pt moved_end = q[i] + shift(i);
    corners[i] = moved_end;
    api_dw_lines_intersection(moved_end, xy_direction(q[i - 1], q[i]), q[i], bisector, corners[i]);
  }
  corners[k - 1] = q[k - 1] + shift(k - 1);
  return corners;
}

// Connects the moved segment p → x back to the output after skipped
// segments: the first output segment (from the end) whose line meets it
// before x and ahead of that segment's start is cut there.
bool connect_back(std::vector<Gk_Pt>& o, const Gk_Pt& p, const Gk_Pt& x) {
  const Gk_Uvec u = xy_direction(p, x);
  for (size_t m = o.size() - 1; m-- > 0;) {
    const Gk_Pt a = o[m];
    const Gk_Pt b = o[m + 1];
    Gk_Pt y;
    if (!api_dw_lines_intersection(p, u, a, xy_direction(a, b), y)) {
      continue;
    }
    const bool before_x = (x - y) % u >= 0.0;
    const bool ahead_of_a = (y - a) % (b - a) >= 0.0;
    if (before_x && ahead_of_a) {
      // A crossing at x itself, or at the kept vertex, adds no point: a
      // segment of length zero would make its two neighbours meet at
      // their shared end, which closing a ring takes for a crossing.
      o.resize(m + 1);
      for (const Gk_Pt& point : {y, x}) {
        if (!same_point(o.back(), point, resabs)) {
          o.push_back(point);
        }
      }
      return true;
    }
    if (!before_x && is_on_segment(y, a, b)) {
      return false;
    }
  }
  return false;
}

// Walks the corners and keeps the moved segments that kept their direction.
std::vector<Gk_Pt> sound_segments(const std::vector<Gk_Pt>& q, const std::vector<Gk_Pt>& corners) {
  std::vector<Gk_Pt> o;
  o.reserve(q.size());
  bool skipped = false;
  for (size_t j = 1; j < q.size(); ++j) {
    const Gk_Pt& p = corners[j - 1];
    const Gk_Pt& x = corners[j];
    if (!same_direction(xy_direction(p, x), xy_direction(q[j - 1], q[j]))) {
      skipped = true;  // the segment turned round
      continue;
    }
    if (o.empty()) {
      o.push_back(p);
      o.push_back(x);
    } else if (!skipped) {
      o.push_back(x);
    } else if (!connect_back(o, p, x)) {
      continue;
    }
    skipped = false;
  }
  return o;
}

// Where the first segment a1 → a2 and the last segment b1 → b2 of a closed
// result meet: a shared end, the corner of a vertical and a horizontal one
// (the mitre of the closing corner, wherever their ends lie), or a crossing
// inside both.
bool closing_joint(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1, const Gk_Pt& b2, Gk_Pt& j) {
  if (same_point(a1, b1, resabs) || same_point(a1, b2, resabs)) {
    j = a1;
    return true;
  }
  if (same_point(a2, b1, resabs) || same_point(a2, b2, resabs)) {
    j = a2;
    return true;
  }
  if (std::fabs(a1.x() - a2.x()) < resabs && std::fabs(b1.y() - b2.y()) < resabs) {
    j = Gk_Pt(a1.x(), b1.y(), 0.0);
    return true;
  }
  if (std::fabs(a1.y() - a2.y()) < resabs && std::fabs(b1.x() - b2.x()) < resabs) {
    j = Gk_Pt(b1.x(), a1.y(), 0.0);
    return true;
  }
  Gk_Pt x;
  if (!api_dw_lines_intersection(a1, xy_direction(a1, a2), b1, xy_direction(b1, b2), x)) {
    return false;
  }
  if (!in_box(x, a1, a2, resmch) || !in_box(x, b1, b2, resmch)) {
    return false;
  }
  j = x;
  return true;
}

// A closed result meets itself at the joint of its first and last segments,
// or where an earlier pair of its segments cross; failing both, where the
// lines of the first and last segments meet.
void close_ring(std::vector<Gk_Pt>& o) {
  const size_t last = o.size() - 1;
  Gk_Pt j;
  if (closing_joint(o[0], o[1], o[last - 1], o[last], j)) {
    o[0] = j;
    o[last] = j;
    return;
  }
  // The first crossing pair in the order (a, b) with b ≥ a + 2, searched
  // among the segments near each a.
  double scale = 0.0;
  for (const Gk_Pt& p : o) {
    scale = std::max({scale, std::fabs(p.x()), std::fabs(p.y())});
  }
  const double grow = box_margin(scale);
  const auto box_of = [&o, grow](int i) {
    return Box::of(o[static_cast<size_t>(i)], o[static_cast<size_t>(i) + 1], grow);
  };
  const SegmentIndex<decltype(box_of)> index(static_cast<int>(last), box_of);
  std::vector<int> nearby;
  for (size_t a = 0; a + 1 < last; ++a) {
    index.collect_after(static_cast<int>(a) + 1, Box::of(o[a], o[a + 1], 0.0), nearby);
    for (const int b : nearby) {
      Gk_Pt x;
      if (two_segments_intersection(o[a], o[a + 1], o[static_cast<size_t>(b)],
                                    o[static_cast<size_t>(b) + 1], x)) {
        std::vector<Gk_Pt> ring(o.begin() + static_cast<long>(a),
                                o.begin() + static_cast<long>(b) + 2);
        ring.front() = x;
        ring.back() = x;
        o = std::move(ring);
        return;
      }
    }
  }
  j = o[0];
  if (api_dw_lines_intersection(o[0], xy_direction(o[0], o[1]), o[last - 1],
                                xy_direction(o[last - 1], o[last]), j)) {
    o[0] = j;
    o[last] = j;
  }
}

}  // namespace

void api_dw_offset_pts(const Gk_Pt* pts, int n, Gk_Pt* out, int& out_n, double d) {
  if (pts == nullptr || out == nullptr || n <= 0 || d == 0.0) {
    return;
  }
  if (n == 2) {
    // Two points move to the right of pts[0] → pts[1] for a positive d.
    if (xy_dist(pts[0], pts[1]) >= 0.0001) {
      const Gk_Uvec u = xy_direction(pts[1], pts[0]);
      const Gk_Vec v = Gk_Vec(-u.y(), u.x(), 0.0) * d;
      out[0] = pts[0] + v;
      out[1] = pts[1] + v;
      out_n = 2;
    }
    return;
  }
  std::vector<Gk_Pt> q;
  q.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (q.empty() || !same_point(q.back(), pts[i], resabs)) {
      q.push_back(pts[i]);
    }
  }
  if (q.size() < 2) {
    return;
  }
  std::vector<Gk_Pt> o = sound_segments(q, bisector_corners(q, d));
  if (o.empty()) {
    return;
  }
  if (o.size() >= 3 && same_point(q.front(), q.back(), resabs)) {
    close_ring(o);
  }
  const size_t count = std::min(o.size(), static_cast<size_t>(n));
  std::copy(o.begin(), o.begin() + static_cast<long>(count), out);
  out_n = static_cast<int>(count);
}
