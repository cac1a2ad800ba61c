// Snapping a point to the segments of point sets.
#include <algorithm>

#include "geomkit/lists/point_set.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

// p snaps to segment (a, b) when it lies in the segment's box grown by tol
// (edges included) and is strictly closer than tol to a, to b, or to its
// foot on the segment's line (which may lie beyond the ends). out is the
// snapped point.
bool snap_segment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b, double tol, Gk_Pt& out) {
  if (p.x() < std::min(a.x(), b.x()) - tol || p.x() > std::max(a.x(), b.x()) + tol) return false;
  if (p.y() < std::min(a.y(), b.y()) - tol || p.y() > std::max(a.y(), b.y()) + tol) return false;
  if ((p - a).len() < tol) {
    out = a;
    return true;
  }
  if ((p - b).len() < tol) {
    out = b;
    return true;
  }
  const Gk_Pt foot = proj_pt_to_line(p, a, normalise(a - b));
  if ((p - foot).len() < tol) {
    out = foot;
    return true;
  }
  return false;
}

}  // namespace

int Gk_Pt_Set::snap_lines(const Gk_Pt& p, double tol, Gk_Pt& out) const {
  for (int i = 0; i + 1 < count(); ++i) {
    if (snap_segment(p, points_[i], points_[i + 1], tol, out)) return i;
  }
  return -1;
}

bool Gk_Pt_Sets::snap(const Gk_Pt& p, Gk_Pt& out, double tol) const {
  return snap_mapped(p, out, nullptr, tol);
}

bool Gk_Pt_Sets::snap(const Gk_Pt& p, Gk_Pt& out, const Gk_Tran& t, double tol) const {
  return snap_mapped(p, out, &t, tol);
}

bool Gk_Pt_Sets::snap_mapped(const Gk_Pt& p, Gk_Pt& out, const Gk_Tran* t, double tol) const {
  auto point = [&](unsigned long i) { return t != nullptr ? points_[i] * *t : points_[i]; };
  unsigned long start = 0;
  for (unsigned long r = 0; r < run_count_; ++r) {
    const unsigned long n = counts_[r];
    if (n == 1) {
      const Gk_Pt q = point(start);
      if ((q - p).len() < tol) {
        out = q;
        return true;
      }
    } else {
      for (unsigned long i = 0; i + 1 < n; ++i) {
        if (snap_segment(p, point(start + i), point(start + i + 1), tol, out)) return true;
      }
    }
    start += n;
  }
  return false;
}
