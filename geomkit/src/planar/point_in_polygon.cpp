// Point on a polyline and point inside a polygon.
#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

using namespace gk_planar;

bool is_pos_on_region(const Gk_Pt& p, const Gk_Pt* pts, int n) {
  if (pts == nullptr) {
    return false;
  }
  for (int i = 0; i + 1 < n; ++i) {
    if (on_segment_xy(p, pts[i], pts[i + 1])) {
      return true;
    }
  }
  return false;
}

bool is_pos_in_region(const Gk_Pt& p, const Gk_Pt* pts, int n) {
  if (pts == nullptr || n < 1) {
    return false;
  }
  // Parity of the crossings of the ray from p towards +x. Each edge is
  // half-open in y, so a ray through a vertex counts once where the
  // boundary passes through it and an even number of times where the
  // boundary only touches it, and horizontal edges never count.
  bool inside = false;
  const Gk_Pt* a = &pts[n - 1];
  for (int i = 0; i < n; ++i) {
    const Gk_Pt* b = &pts[i];
    if ((a->y() > p.y()) != (b->y() > p.y())) {
      const double x = a->x() + (p.y() - a->y()) * (b->x() - a->x()) / (b->y() - a->y());
      if (p.x() < x) {
        inside = !inside;
      }
    }
    a = b;
  }
  return inside;
}
