// One piece of a polyline by length, from a point on one of its segments.
#include <algorithm>
#include <cmath>

#include "cadcore/text/line_type.h"
#include "geomkit/lists/point_list.h"

namespace {

// Within the segment's box and less than 0.00001 off its line.
bool lies_on(Gk_Pt const& p, Gk_Pt const& a, Gk_Pt const& b) {
  // A point outside the segment's box, widened by resabs on every side, is not on the segment.
  if (p.x() < std::min(a.x(), b.x()) - resabs || p.x() > std::max(a.x(), b.x()) + resabs ||
      p.y() < std::min(a.y(), b.y()) - resabs || p.y() > std::max(a.y(), b.y()) + resabs)
    return false;
  // The cross product is twice the triangle's area, so the 0.00001 bound tightens as the segment
  // grows longer.
  double const cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
  return std::fabs(cross) < 0.00001;
}

}  // namespace

// Starts the piece at from and walks on from the first segment that holds it. For example, with
// points (0,0),(10,0),(10,10), from (4,0) and distance 10, the piece gets (10,0) after 6 units,
// then overshoots to 16 and ends at (10,4), returning true.
bool Dw_Line_Type::get_point_of_pts(Gk_Pt const* points, long n, Gk_Pt const& from, double distance,
                                    Gk_Pt_List& piece) const {
  piece.add_tail(from);
  if (points == nullptr) return false;
  double walked = 0.0;
  for (long i = 0; i + 1 < n; ++i) {
    Gk_Pt const& a = points[i];
    Gk_Pt const& b = points[i + 1];
    bool const last = i + 2 == n;
    if (walked == 0.0) {
      if (!lies_on(from, a, b)) continue;
      double const to_end = (b - from).len();
      if (distance <= to_end) {
        piece.add_tail(from + normalise(b - from) * distance);
        if (!last) return true;
        continue;
      }
      piece.add_tail(b);
      walked = to_end;
      // The polyline ends before distance is reached, so the piece stops at the last vertex.
      if (last) return false;
    } else if (walked < distance) {
      piece.add_tail(b);
      walked += (b - a).len();
      if (walked > distance) {
        piece.remove_tail();
        // Replaces the overshot vertex with the point walked-distance back from it along the
        // segment.
        piece.add_tail(b + normalise(a - b) * (walked - distance));
        return true;
      }
      if (walked == distance && !last) return true;
    }
  }
  // Reached on the last segment or when from lies on no segment; true when anything beyond from
  // was added.
  return piece.count() > 1;
}
