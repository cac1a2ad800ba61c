#pragma once
// The steps of smoothing a polyline: its runs between corners, each
// resampled and drawn again as a B-spline curve.
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/values/vectors.h"

namespace cleanup {

using Points = std::vector<Gk_Pt>;

// Appends p unless it is the same point (within resabs) as the last one.
void add_unless_last(Points& out, const Gk_Pt& p);

// The angle at b in degrees: 180 straight on, 0 for a full reversal.
double turn_angle(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c);

// Splits `in` at its corners (turns sharper than 120 - (a - 0.1) x 30
// degrees) and appends each run to `out`, smoothed when it has more than 4
// points, copied otherwise; a closed `in` ends closed.
void smooth_polyline_runs(const Points& in, Points& out, double a);

// One run: fewer than 5 points (or no length) are copied; otherwise the run
// is resampled into control points about its mean spacing apart and
// sampled as a clamped B-spline of order 3 or more (never above the number
// of control points, with at least 2 samples), appended to `out`.
void smooth_run(const Points& run, Points& out, double a);

// x and y of the points scaled about the centre of `to` so that their
// extents get the width and height of `to`; a direction in which the points
// have no extent keeps the factor 1.
void scale_to_extents(Points& pts, const Gk_Rect& to);

}  // namespace cleanup
