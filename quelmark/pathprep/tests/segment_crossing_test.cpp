// Where a lead crosses a contour segment: sloped and vertical segments,
// the cases that give no crossing, and the lead's own touch point.
#include <gtest/gtest.h>

#include "pathprep/leads/segment_crossing.h"

namespace {

// Each case is a lead p1→p2 against a contour segment a→b, whether they cross, and where.
// "Vertical" means both ends share x. The touch-point cases show that a crossing 0.005 along the
// lead from p1 is not counted, while one at 0.02 is, and so is one at the lead's far end, x = 10.
TEST(SegmentCrossing, LeadAgainstOneSegment) {
  struct Case {
    const char* what;
    Gk_Pt p1, p2, a, b;
    bool crosses;
    Gk_Pt at;
  } const cases[] = {
      {"two sloped segments", {0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, true, {5, 5, 0}},
      {"segment of one point", {0, 0, 0}, {10, 10, 0}, {5, 5, 0}, {5, 5, 0}, false, {}},
      {"boxes apart", {0, 0, 0}, {1, 1, 0}, {5, 5, 0}, {6, 7, 0}, false, {}},
      {"parallel", {0, 0, 0}, {10, 10, 0}, {0, 1, 0}, {10, 11, 0}, false, {}},
      {"both vertical", {0, 0, 0}, {0, 10, 0}, {0, 2, 0}, {0, 8, 0}, false, {}},
      {"vertical segment", {0, 0, 0}, {10, 5, 0}, {4, -1, 0}, {4, 5, 0}, true, {4, 2, 0}},
      {"vertical lead", {3, 5, 0}, {3, -5, 0}, {0, 0, 0}, {6, 3, 0}, true, {3, 1.5, 0}},
      {"vertical segment ends short", {0, 0, 0}, {10, 10, 0}, {5, 0, 0}, {5, 4.99, 0}, false, {}},
      {"sloped crossing past the segment's end", {0, 0, 0}, {10, 10, 0}, {6, 4, 0}, {9, 1, 0},
       false, {}},
      {"at the touch point", {0, 0, 0}, {10, 0, 0}, {0.005, -1, 0}, {0.005, 1, 0}, false, {}},
      {"just past the touch point", {0, 0, 0}, {10, 0, 0}, {0.02, -1, 0}, {0.02, 1, 0}, true,
       {0.02, 0, 0}},
      {"far end of the lead", {0, 0, 0}, {10, 0, 0}, {10, -1, 0}, {10, 1, 0}, true, {10, 0, 0}},
  };
  for (Case const& c : cases) {
    // Seeded with -99 so a case without a crossing can prove that IntersectSegments left the
    // result untouched.
    Gk_Pt at(-99, -99, 0);
    EXPECT_EQ(IntersectSegments(c.p1, c.p2, c.a, c.b, at), c.crosses) << c.what;
    if (!c.crosses) {
      EXPECT_EQ(at.x(), -99) << c.what << ": the result is left alone";
      continue;
    }
    // The crossing is computed in floating point, hence the 1e-9 tolerance. For example, the lead
    // y = x/2 meets the vertical segment x = 4 at (4, 2).
    EXPECT_NEAR(at.x(), c.at.x(), 1e-9) << c.what;
    EXPECT_NEAR(at.y(), c.at.y(), 1e-9) << c.what;
  }
}

}  // namespace
