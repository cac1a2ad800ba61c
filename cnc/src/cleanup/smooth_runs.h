#pragma once
// The steps of smoothing a polyline: its runs between corners, each
// resampled and drawn again as a B-spline curve.
#include <span>
#include <vector>

#include "cleanup/counted_buffer.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "geomkit/values/vectors.h"

namespace cleanup {

using Points = std::vector<Gk_Pt>;
using PointBuffer = CountedBuffer<Gk_Pt>;

// The angle at b in degrees: 180 straight on, 0 for a full reversal.
double turn_angle(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c);

// Whether turn_angle(a, b, c) lies below a limit, told without working the
// angle out: it is 180 degrees less the angle between b - a and c - b, so
// the question is whether that angle's cosine, the dot product of the two
// over their lengths, lies below the cosine of 180 less the limit, which
// squares answer without a root. The same answer but for an angle at the
// limit to the last bits; a direction that turn_angle takes as none (a step
// of no length in x and y, or one too short for a direction) is asked of
// turn_angle itself.
class TurnBelow {
 public:
  explicit TurnBelow(double degrees);
  bool operator()(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c) const;

 private:
  double degrees_;
  double cosine_;     // of 180 - degrees
  double cosine_sq_;  // its square
};

// Splits `in` at its corners (turns sharper than 120 - (a - 0.1) x 30
// degrees) and appends each run to `out`, smoothed when it has more than 4
// points, copied otherwise; a closed `in` ends closed. False, with `out`
// partly written, when the budget does not have the room or the work.
bool smooth_polyline_runs(std::span<const Gk_Pt> in, PointBuffer& out, double a,
                          CleanupBudget& budget);
void smooth_polyline_runs(const Points& in, Points& out, double a);

// One run: fewer than 5 points (or no length) are copied; otherwise the run
// is resampled into control points about its mean spacing apart and
// sampled as a clamped B-spline of order 3 or more (never above the number
// of control points, with at least 2 samples), appended to `out`. False as
// above.
bool smooth_run(std::span<const Gk_Pt> run, PointBuffer& out, double a, CleanupBudget& budget);
// The same with the room for its control points given (and used again).
bool smooth_run(std::span<const Gk_Pt> run, PointBuffer& out, double a, CleanupBudget& budget,
                CountedBuffer<dpoint2D>& control);
void smooth_run(const Points& run, Points& out, double a);

}  // namespace cleanup
