#pragma once
// Where a lead crosses one segment of a contour, for the lead interference
// check: a crossing near the lead's own touch point does not count.
#include "geomkit/values/vectors.h"

// True, with the crossing in `at`, when the lead p1-p2 (p1 the point where
// it touches its contour) crosses the segment a-b. False for a segment of
// coinciding ends, boxes apart by more than 0.1 µm, parallel segments, two
// vertical segments, and a crossing within 0.01 mm of p1 in x and in y.
bool IntersectSegments(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& a, const Gk_Pt& b,
                       Gk_Pt& at);
