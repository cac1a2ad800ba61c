#pragma once

#include <vector>

#include "speedplan/path/speedplan_records.h"

namespace speedplan_detail {

// Merges points closer than the step along the path, in place; 3 when the
// path is a single point. keep_before_long keeps a skipped point that starts
// a long segment (the newer builders do, the oldest one does not). With a
// corner tolerance above 0, a point is skipped only while the chord that
// replaces it passes within that distance of it, so that a small contour
// keeps its corners; 0 merges by length alone.
long MergePoints(std::vector<dpoint2D>& pts, double step, bool keep_before_long,
                 double corner_tolerance = 0.0);

}  // namespace speedplan_detail
