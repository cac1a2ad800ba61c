// The outline points of each dot mode: the straight ones corner by corner,
// the curved ones by their segment counts, ends and extremes.
#include "lightguide/placement/dot_outline.h"

#include <gtest/gtest.h>

#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"

namespace {

std::vector<Gk_Pt> Outline(int mode, const DotBox& box) {
  Gk_Pt_List list;
  AddDotOutlinePoints(mode, DotRect(box), list);
  std::vector<Gk_Pt> points;
  for (Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next()) points.push_back(n->point());
  return points;
}

void ExpectPoints(const std::vector<Gk_Pt>& got, const std::vector<Gk_Pt>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x(), want[i].x(), 1e-6);
    EXPECT_NEAR(got[i].y(), want[i].y(), 1e-6);
  }
}

TEST(LightPlateOutlines, StraightModesCornerByCorner) {
  const DotBox box{1, 2, 3, 6};  // centre (2, 4)
  struct Case {
    int mode;
    std::vector<Gk_Pt> points;
  };
  const Case cases[] = {
      {kDotRectangle, {{1, 6, 0}, {3, 6, 0}, {3, 2, 0}, {1, 2, 0}, {1, 6, 0}}},
      {kDotTriangleUp, {{2, 6, 0}, {3, 2, 0}, {1, 2, 0}, {2, 6, 0}}},
      {kDotTriangleDown, {{2, 2, 0}, {1, 6, 0}, {3, 6, 0}, {2, 2, 0}}},
      {kDotTriangleRight, {{3, 4, 0}, {1, 6, 0}, {1, 2, 0}, {3, 4, 0}}},
      {kDotTriangleLeft, {{1, 4, 0}, {3, 6, 0}, {3, 2, 0}, {1, 4, 0}}},
      {10, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ExpectPoints(Outline(c.mode, box), c.points);
  }
}

TEST(LightPlateOutlines, CurvedModesKeepTheirSegmentBounds) {
  struct Case {
    int mode;
    DotBox box;
    std::size_t points;
  };
  const Case cases[] = {
      {kDotEllipse, {0, 0, 0.1, 0.1}, 6 + 1},         // the fewest segments
      {kDotHalfBelow, {0, 0, 0.1, 0.1}, 4 + 2},
      {kDotEllipse, {0, 0, 6, 5}, 200 + 1},           // the most
      {kDotHalfRight, {0, 0, 6, 5}, 110 + 2},
      {kDotEllipse, {0, 0, 1, 1.5}, 50 + 1},
      {kDotEllipse, {0, 0, 1e300, 1e300}, 200 + 1},  // huge boxes stay capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::vector<Gk_Pt> p = Outline(c.mode, c.box);
    ASSERT_EQ(p.size(), c.points);
    EXPECT_NEAR(p.front().x(), p.back().x(), 1e-5 * (c.box.x2 - c.box.x1));
    EXPECT_NEAR(p.front().y(), p.back().y(), 1e-5 * (c.box.y2 - c.box.y1));
  }
  // The full ellipse runs counter-clockwise from the middle of the right edge.
  const std::vector<Gk_Pt> e = Outline(kDotEllipse, {0, 0, 2, 2});
  ASSERT_EQ(e.size(), 81u);
  EXPECT_NEAR(e[0].x(), 2, 1e-12);
  EXPECT_NEAR(e[0].y(), 1, 1e-12);
  EXPECT_NEAR(e[20].x(), 1, 1e-6);
  EXPECT_NEAR(e[20].y(), 2, 1e-6);
}

TEST(LightPlateOutlines, HalfEllipsesLieOnTheirSideOfTheCentreLine) {
  const DotBox box{0, 0, 0.4, 0.2};
  // Mode 6: from the left end of the centre line down through the bottom
  // middle to the right end, closed back to the start.
  const std::vector<Gk_Pt> below = Outline(kDotHalfBelow, box);
  ASSERT_EQ(below.size(), 6u + 2u);
  ExpectPoints({below[0], below[3], below[6], below[7]},
               {{0, 0.1, 0}, {0.2, 0, 0}, {0.4, 0.1, 0}, {0, 0.1, 0}});
  struct Case {
    int mode;
    Gk_Pt from, through, to;
  };
  const DotBox big{0, 0, 4, 2};  // 60 segments, the middle point at 30
  const Case cases[] = {
      {kDotHalfBelow, {0, 1, 0}, {2, 0, 0}, {4, 1, 0}},
      {kDotHalfAbove, {4, 1, 0}, {2, 2, 0}, {0, 1, 0}},
      {kDotHalfLeft, {2, 2, 0}, {0, 1, 0}, {2, 0, 0}},
      {kDotHalfRight, {2, 0, 0}, {4, 1, 0}, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::vector<Gk_Pt> p = Outline(c.mode, big);
    ASSERT_EQ(p.size(), 62u);
    ExpectPoints({p[0], p[30], p[60], p[61]}, {c.from, c.through, c.to, c.from});
  }
}

}  // namespace
