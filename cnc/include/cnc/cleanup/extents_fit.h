#pragma once
// Where a smoothed outline goes: onto the extents of the curve it was made
// from. The import's smoothing and the smoothing preview put their curves
// there alike.
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/values/vectors.h"

namespace cleanup {

// The points' own extents mapped onto `to`, in x and in y apart: they take
// its place and its size. A direction in which the points have no extent
// worth the name (within `drop` or within the rounding of their
// coordinates) is not stretched: the points are moved, centred on `to`
// there. A ratio of extents where the points have next to none would blow
// a wiggle, or the rounding of a straight line, up to the source's size.
void fit_to_extents(std::vector<Gk_Pt>& pts, const Gk_Rect& to, double drop);

}  // namespace cleanup
