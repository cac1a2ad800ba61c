// The die-cut order: collinear rules chained into groups, the nearest start
// unless the line just cut goes on nearby.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "nest_support.h"

namespace {

PathSortParam die_cut_from(double x, double y, int nblock = 0) {
  PathSortParam o;
  o.bModel = true;
  o.nBlock = nblock;
  o.bUseStartPt = 1;
  o.dStartX = x;
  o.dStartY = y;
  // Band options play no part here, whatever they hold.
  o.Dir = 9;
  o.BlockH = 0.0;
  return o;
}

struct DieCut {
  NestWithFrame f;
  std::vector<Dw_Geom*> out;
  DieCut(std::vector<Dw_Lines*> const& cs, PathSortParam const& o, Gk_Rect const& ext) {
    f.insert_all(cs, o.nBlock != 0);
    out = f.nest.Order(ext, o);
  }
};

using Geoms = std::vector<Dw_Geom*>;

TEST_F(NestTest, CollinearRulesFormOneGroup) {
  struct Case {
    double third_start;  // the gap before the third rule decides
    bool one_group;
  };
  for (Case c : std::vector<Case>{{110, true}, {125, false}}) {
    SCOPED_TRACE(c.third_start);
    Sheet s;
    Dw_Lines* r1 = s.line(0, 50, 50, 50);
    Dw_Lines* r2 = s.line(105, 50, 55, 50);  // drawn from right to left
    Dw_Lines* r3 = s.line(c.third_start, 50, c.third_start + 50, 50);
    Dw_Lines* square = s.add(square_ring(110, 60, 2));  // 11.2 mm from the end of r2
    DieCut d({r3, square, r1, r2}, die_cut_from(-10, 50), s.extents());
    EXPECT_EQ(d.out, c.one_group ? (Geoms{r1, r2, r3, square}) : (Geoms{r1, r2, square, r3}));
    expect_near_xy(r2->edge_New()[0], 55, 50);  // turned to run left to right
    expect_near_xy(r2->edge_New()[1], 105, 50);
  }
}

TEST_F(NestTest, GroupEnteredAtItsEndIsCutBackwards) {
  Sheet s;
  Dw_Lines* r1 = s.line(0, 50, 50, 50);
  Dw_Lines* r2 = s.line(55, 50, 105, 50);
  Dw_Lines* r3 = s.line(110, 50, 160, 50);
  DieCut d({r1, r2, r3}, die_cut_from(200, 50), s.extents());
  EXPECT_EQ(d.out, (Geoms{r3, r2, r1}));
  for (Dw_Lines* r : {r1, r2, r3}) EXPECT_GT(r->edge_New()[0].x(), r->edge_New()[1].x());
  // Vertical rules chain the same way.
  Sheet v;
  Dw_Lines* v1 = v.line(7, 30, 7, 0);
  Dw_Lines* v2 = v.line(7, 35, 7, 60);
  DieCut dv({v2, v1}, die_cut_from(7, -5), v.extents());
  EXPECT_EQ(dv.out, (Geoms{v1, v2}));
  expect_near_xy(v1->edge_New()[0], 7, 0);
}

TEST_F(NestTest, ShortRulesAreNotGrouped) {
  Sheet s;
  Dw_Lines* short_rule = s.line(201.5, 0, 200, 0);  // 1.5 mm
  Dw_Lines* just_long = s.line(300, 0, 302, 0);     // 2 mm
  Dw_Lines* slanted = s.line(400, 0, 410, 0.1);
  DieCut d({short_rule, just_long, slanted}, die_cut_from(190, 0), s.extents());
  EXPECT_FALSE(d.f.nest.node(1)->taken);
  EXPECT_TRUE(d.f.nest.node(2)->taken);
  EXPECT_FALSE(d.f.nest.node(3)->taken);
  EXPECT_EQ(d.out, (Geoms{short_rule, just_long, slanted}));
  // An open contour is entered at its nearer end, direction option or not.
  expect_near_xy(short_rule->edge_New()[0], 200, 0);
}

// A group ends at x = 100 on y = 50; the next group on that line starts
// 11.5 mm on; an open contour starts d away from the end of the first.
TEST_F(NestTest, ContinuationWinsUnlessTheNearestIsCloserThanHalfAMillimetre) {
  struct Case {
    double d;
    bool continued;
  };
  for (Case c : std::vector<Case>{{3, true}, {0.6, true}, {0.4, false}}) {
    SCOPED_TRACE(c.d);
    Sheet s;
    Dw_Lines* a1 = s.line(0, 50, 45, 50);
    Dw_Lines* a2 = s.line(50, 50, 100, 50);
    Dw_Lines* b = s.line(111.5, 50, 160, 50);
    Dw_Lines* hook = s.add({xy(100, 50 + c.d), xy(100, 70), xy(105, 70)});
    DieCut d({hook, b, a2, a1}, die_cut_from(-5, 50), s.extents());
    EXPECT_EQ(d.out, c.continued ? (Geoms{a1, a2, b, hook}) : (Geoms{a1, a2, hook, b}));
  }
  // The first pick has no direction to go on with: the nearest start wins.
  Sheet s;
  Dw_Lines* hook = s.add({xy(0, 47), xy(0, 40), xy(5, 40)});
  Dw_Lines* ahead = s.line(10, 50, 60, 50);
  DieCut d({ahead, hook}, die_cut_from(0, 50), s.extents());
  EXPECT_EQ(d.out, (Geoms{hook, ahead}));
}

TEST_F(NestTest, DieCutClosedContoursStartNearestAndChooseTheirDirection) {
  Sheet s;
  // Drawn from its upper-right corner; approached from below on the left.
  Dw_Lines* square = s.add({xy(20, 20), xy(10, 20), xy(10, 10), xy(20, 10), xy(20, 20)});
  Dw_Lines* far = s.line(300, 0, 250, 0);
  DieCut d({far, square}, die_cut_from(5, 0), s.extents());
  EXPECT_EQ(d.out, (Geoms{square, far}));
  expect_near_xy(square->edge_New()[0], 10, 10);
  expect_near_xy(square->edge_New()[1], 10, 20);  // turns less from the approach
}

// Nested parts with rules inside them: every contour once, holes and the
// rules inside a part before the part.
TEST_F(NestTest, DieCutCutsEachContourOnceInsideFirst) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    NestedSet const set = random_nested_set(seed, 9, 2);
    Sheet s;
    std::vector<Dw_Lines*> cs;
    std::vector<int> parent = set.parent;
    for (Ring const& r : set.rings) cs.push_back(s.add(r));
    // Two rules across the middle of each top-level part.
    for (size_t i = 0; i < set.rings.size(); ++i) {
      if (set.parent[i] >= 0) continue;
      Gk_Rect const& b = cs[i]->rect();
      double const cx = (b.lt().x() + b.rb().x()) / 2;
      double const cy = (b.lt().y() + b.rb().y()) / 2;
      cs.push_back(s.line(cx - 20, cy, cx - 5, cy));
      cs.push_back(s.line(cx + 20, cy, cx + 5, cy));
      parent.insert(parent.end(), 2, static_cast<int>(i));
    }
    for (int nblock : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " nBlock " << nblock);
      DieCut d(cs, die_cut_from(0, 0, nblock), s.extents());
      std::vector<Dw_Geom*> sorted = d.out;
      std::sort(sorted.begin(), sorted.end());
      std::vector<Dw_Geom*> want(cs.begin(), cs.end());
      std::sort(want.begin(), want.end());
      ASSERT_EQ(sorted, want);
      if (nblock == 0) continue;
      std::map<Dw_Geom*, size_t> at;
      for (size_t i = 0; i < d.out.size(); ++i) at[d.out[i]] = i;
      for (size_t i = 0; i < cs.size(); ++i) {
        if (parent[i] < 0) continue;
        EXPECT_LT(at[cs[i]], at[cs[static_cast<size_t>(parent[i])]]) << i;
      }
    }
  }
}

TEST(LineGroup, SortSegmentsKeepsEqualStartsInOrder) {
  platform::ScopedValue<int> user_count(m_iUserCount, 13);
  Sheet s;
  std::vector<ContourNode> nodes(4);
  double const starts[4] = {30, 10, 30, 20};
  LineGroup g;
  for (size_t i = 0; i < 4; ++i) {
    nodes[i].contour = s.line(starts[i], 5, starts[i] + 3, 5);
    g.segments.push_back(&nodes[i]);
  }
  g.SortSegments(0, 3);
  EXPECT_EQ(g.segments, (std::vector<ContourNode*>{&nodes[1], &nodes[3], &nodes[0], &nodes[2]}));
  g.segments = {&nodes[0], &nodes[1], &nodes[2], &nodes[3]};
  g.SortSegments(1, 2);  // only that range
  EXPECT_EQ(g.segments, (std::vector<ContourNode*>{&nodes[0], &nodes[1], &nodes[2], &nodes[3]}));
  g.SortSegments(0, 1);
  EXPECT_EQ(g.segments.front(), &nodes[1]);
}

}  // namespace
