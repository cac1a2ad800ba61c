// Intersections of infinite lines, segments and polylines.
#include <algorithm>
#include <cmath>

#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "planar_math.h"

using namespace gk_planar;

namespace {

// The crossing of two lines given by a point and a direction. Axis-parallel
// lines take their fixed coordinate exactly; oblique pairs are solved in
// parametric form, which keeps its precision for steep lines.
bool crossing_of_lines(const Gk_Pt& p1, const Gk_Uvec& d1, const Gk_Pt& p2, const Gk_Uvec& d2,
                       Gk_Pt& out) {
  const Gk_Uvec a = without_tiny(d1);
  const Gk_Uvec b = without_tiny(d2);
  // Parallel or opposite directions (within resnor) have no single crossing, so false is returned
  // and out is left untouched.
  if (parallel(a, b, resnor) || antiparallel(a, b, resnor)) {
    return false;
  }
  // Exact zero components mark horizontal (h) and vertical (v) directions; any other direction is
  // oblique (o).
  const bool h1 = a.y() == 0.0, v1 = a.x() == 0.0;
  const bool h2 = b.y() == 0.0, v2 = b.x() == 0.0;
  if ((h1 && v1) || (h2 && v2)) {
    return false;  // a zero direction gives no line
  }
  const bool o1 = !h1 && !v1, o2 = !h2 && !v2;
  if (o1 && o2) {
    const double k1 = a.y() / a.x();
    const double k2 = b.y() / b.x();
    if (std::fabs(k1 - k2) < resabs) {
      return false;
    }
    // Solves p1 + t·a = p2 + s·b for t by cross products; e.g. p1=(0,0), a=(1,1), p2=(2,0),
    // b=(-1,1) give cross_z(p2-p1,b)=2 and cross_z(a,b)=2, so t=1 and out=(1,1).
    const double t = cross_z(p2 - p1, b) / cross_z(a, b);
    out = Gk_Pt(p1.x() + t * a.x(), p1.y() + t * a.y(), 0.0);
  } else if (h1 && o2) {
    // Moves from p2 along b by the y gap; e.g. p1=(0,3), p2=(1,1), b along (1,2) give x=1+2·1/2=2
    // and out=(2,3). The branches that set only x and y leave out's z as it was.
    out.x() = p2.x() + (p1.y() - p2.y()) * b.x() / b.y();
    out.y() = p1.y();
  } else if (o1 && h2) {
    out.x() = p1.x() + (p2.y() - p1.y()) * a.x() / a.y();
    out.y() = p2.y();
  } else if (o1 && v2) {
    out.x() = p2.x();
    out.y() = p1.y() + (p2.x() - p1.x()) * a.y() / a.x();
  } else if (v1 && o2) {
    out.x() = p1.x();
    out.y() = p2.y() + (p1.x() - p2.x()) * b.y() / b.x();
  } else if (h1 && v2) {
    out = Gk_Pt(p2.x(), p1.y(), 0.0);
  } else if (v1 && h2) {
    out = Gk_Pt(p1.x(), p2.y(), 0.0);
  } else {
    return false;  // two horizontal or two vertical lines out of the plane
  }
  return true;
}

// A shared end within resabs is reported, a1 before a2, and the point always comes from the a
// segment.
bool shared_end(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1, const Gk_Pt& b2, Gk_Pt& out) {
  if (same_point(a1, b1, resabs) || same_point(a1, b2, resabs)) {
    out = a1;
    return true;
  }
  if (same_point(a2, b1, resabs) || same_point(a2, b2, resabs)) {
    out = a2;
    return true;
  }
  return false;
}

}  // namespace

bool api_dw_lines_intersection(const Gk_Pt& p1, const Gk_Uvec& d1, const Gk_Pt& p2,
                               const Gk_Uvec& d2, Gk_Pt& out) {
  return crossing_of_lines(p1, d1, p2, d2, out);
}

bool api_dw_lines_intersection_new(const Gk_Pt& p1, const Gk_Uvec& d1, const Gk_Pt& p2,
                                   const Gk_Uvec& d2, Gk_Pt& out) {
  return crossing_of_lines(p1, d1, p2, d2, out);
}

bool two_segments_intersection_new(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1,
                                   const Gk_Pt& b2, Gk_Pt& out) {
  // A shared end wins over every later test, so touching segments report that end.
  if (shared_end(a1, a2, b1, b2, out)) {
    return true;
  }
  // Boxes apart on either axis cannot meet; boxes that only touch go on to the later tests.
  if (std::min(a1.x(), a2.x()) > std::max(b1.x(), b2.x()) ||
      std::min(a1.y(), a2.y()) > std::max(b1.y(), b2.y()) ||
      std::max(a1.x(), a2.x()) < std::min(b1.x(), b2.x()) ||
      std::max(a1.y(), a2.y()) < std::min(b1.y(), b2.y())) {
    return false;
  }
  // For a vertical a and a horizontal b, the box test has already put a's x inside b's x range and
  // b's y inside a's y range, so their corner is the crossing.
  if (std::fabs(a1.x() - a2.x()) < resabs && std::fabs(b1.y() - b2.y()) < resabs) {
    out = Gk_Pt(a1.x(), b1.y(), 0.0);
    return true;
  }
  if (std::fabs(a1.y() - a2.y()) < resabs && std::fabs(b1.x() - b2.x()) < resabs) {
    out = Gk_Pt(b1.x(), a1.y(), 0.0);
    return true;
  }
  if (!crossing_of_lines(a1, normalise(a2 - a1), b1, normalise(b2 - b1), out)) {
    return false;
  }
  // The crossing of the lines counts only when in_box accepts it for both segments at tolerance
  // resmch.
  return in_box(out, a1, a2, resmch) && in_box(out, b1, b2, resmch);
}

bool two_segments_intersection_new1(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1,
                                    const Gk_Pt& b2, Gk_Pt& out) {
  if (shared_end(a1, a2, b1, b2, out)) {
    return true;
  }
  // There is no box test here, so any non-parallel pair returns the crossing of their lines, even
  // one outside both segments.
  return crossing_of_lines(a1, normalise(a2 - a1), b1, normalise(b2 - b1), out);
}

// Tests each segment a[i]–a[i+1] against each b[j]–b[j+1] and appends every hit to out in that
// order, without clearing out; the result is false on null input, fewer than two points, or no
// hit.
bool api_dw_lines_intersection(const Gk_Pt* a, int na, const Gk_Pt* b, int nb, Gk_Pt_List& out) {
  if (a == nullptr || b == nullptr || na < 2 || nb < 2) {
    return false;
  }
  bool found = false;
  for (int i = 0; i + 1 < na; ++i) {
    for (int j = 0; j + 1 < nb; ++j) {
      Gk_Pt x;
      if (two_segments_intersection(a[i], a[i + 1], b[j], b[j + 1], x)) {
        out.add_tail(x);
        found = true;
      }
    }
  }
  return found;
}
