// Trimming of offset records: keeps records from the start of a list and
// cuts away the loops where the moved segments cross each other (not
// exported).
#pragma once

#include <vector>

#include "geomkit/planar/polyline_offset.h"

namespace gk_offset {

enum class TrimRule {
  closed,  // a closed contour: records without a later crossing are dropped
  open,    // an open run: the first record without a later crossing ends it
};

// Trims r in place (the ends of kept records and the starts of jumped-to
// records move to the crossings) and returns the indexes of the kept records
// in order. A kept record is not changed any more once it is kept.
std::vector<int> trim_records(std::vector<Gk_Offset_Segment>& r, TrimRule rule);

}  // namespace gk_offset
