// The turning sense of contours, as leads and size notches read it.
#include <gtest/gtest.h>

#include <vector>

#include "cadcore/curves/lines.h"
#include "pathprep/geometry/contour_winding.h"

namespace {

TEST(ContourWinding, TheSignedAreaOfThePointsInTheirOrderDecides) {
  struct Case {
    const char* what;
    std::vector<dpoint2D> points;
    bool ccw;
  };
  const std::vector<Case> cases = {
      {"square anticlockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true},
      {"square clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, false},
      {"far from the origin, clockwise",
       {{1e5, 1e5}, {1e5, 1e5 + 1}, {1e5 + 1, 1e5 + 1}, {1e5 + 1, 1e5}, {1e5, 1e5}},
       false},
      {"triangle anticlockwise", {{5, 5}, {9, 6}, {6, 9}, {5, 5}}, true},
      // The pair from the last point back to the first is not added.
      {"open, the closing pair left out", {{0, 10}, {0, 1}, {10, 1}}, false},
      {"no area at all", {{0, 0}, {5, 5}, {10, 10}}, true},
      {"one point", {{3, 4}}, true},
      {"none", {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCounterClockwise(c.points), c.ccw) << c.what;
}

TEST(ContourWinding, APolylineIsReadByItsVertices) {
  const Gk_Pt cw[] = {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {5, 0, 0}, {0, 0, 0}};
  Dw_Lines lines(5);
  lines.init(5, cw);
  EXPECT_FALSE(IsCounterClockwise(lines));
  EXPECT_FALSE(IsCounterClockwise(cw, 5));
  EXPECT_TRUE(IsCounterClockwise(cw, 1));
}

}  // namespace
