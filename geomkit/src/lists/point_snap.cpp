/*
 * Rejects quickly when p lies outside the segment's box grown by tol, then checks the ends before
 * the foot on the line. A point near an end therefore snaps to that exact end rather than to a
 * foot a little way off it.
 */
#include "point_snap.h"

#include <algorithm>

#include "geomkit/planar/planar_algorithms.h"

namespace gk_detail {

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

}  // namespace gk_detail
