// Snapping one segment to a point, shared by the point sets and lists.
#pragma once

#include "geomkit/values/vectors.h"

namespace gk_detail {

// p snaps to segment (a, b) when it lies in the segment's box grown by tol
// (edges included) and is strictly closer than tol to a, to b, or to its
// foot on the segment's line (which may lie beyond the ends). out is the
// snapped point.
bool snap_segment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b, double tol, Gk_Pt& out);

}  // namespace gk_detail
