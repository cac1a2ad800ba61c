#pragma once

#include <vector>

#include "speedplan/path/speedplan_records.h"

namespace speedplan_detail {

// Merges points closer than the step along the path, in place; 3 when the
// path is a single point. keep_before_long keeps a skipped point that starts
// a long segment (the newer builders do, the oldest one does not).
long MergePoints(std::vector<dpoint2D>& pts, double step, bool keep_before_long);

}  // namespace speedplan_detail
