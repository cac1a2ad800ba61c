// The band orders: which contour comes next, where each starts and which
// way it runs, holes before the part around them, and an ordering that
// always finishes with every contour cut once.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "nest_support.h"

namespace {

// Options with fixed bands from a given start point: nothing automatic.
PathSortParam fixed_bands(int dir, double h, int nblock) {
  PathSortParam o;
  o.Dir = dir;
  o.Block = false;
  o.BlockH = h;
  o.nBlock = nblock;
  o.bFromLastEnd = false;
  return o;
}

PathSortParam from_point(PathSortParam o, double x, double y) {
  o.bUseStartPt = 1;
  o.dStartX = x;
  o.dStartY = y;
  return o;
}

std::vector<Dw_Geom*> ordered(std::vector<Dw_Lines*> const& cs, Gk_Rect const& extents,
                              PathSortParam const& o, bool contain = true) {
  NestWithFrame f;
  f.insert_all(cs, contain);
  return f.nest.Order(extents, o);
}

std::vector<Dw_Geom*> as_geoms(std::vector<Dw_Lines*> const& cs) {
  return {cs.begin(), cs.end()};
}

// Every contour exactly once.
void expect_each_once(std::vector<Dw_Geom*> out, std::vector<Dw_Lines*> const& cs) {
  std::vector<Dw_Geom*> want = as_geoms(cs);
  std::sort(out.begin(), out.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(out, want);
}

TEST(CappedBandHeight, LargeNestsGetNarrowerBands) {
  struct Case {
    int nodes;
    double w, h, block_h, want;
  };
  for (Case c : std::vector<Case>{
           {6000, 1000, 500, 200, 200},        // 5999 contours and the frame: kept
           {6001, 1000, 500, 200, 500.0 / 6},  // r = 2: Hgt / (5 + 1)
           {6001, 1000, 500, 50, 50},          // already narrower
           {40001, 100, 1000, 200, 12.5},      // r = 0.1: W / 8
           {8000, 100, 200, 200, 100.0 / 7},   // r = 0.5: W / (6 + 1)
           {15000, 90, 100, 200, 10},          // r = 0.9: W / (7 + 2)
           {30000, 120, 100, 200, 10},         // r = 1.2: Hgt / (8 + 2)
           {7000, 1000, 200, 200, 40},         // r = 5: Hgt / 5
           {7000, 1, 1, 200, 1},               // at least 1 mm
           {7000, 0, 0, 200, 1},               // no extent at all
       }) {
    SCOPED_TRACE(testing::Message() << c.nodes << " nodes, " << c.w << " x " << c.h);
    Gk_Rect const ext(xy(10, 20), xy(10 + c.w, 20 + c.h));
    EXPECT_DOUBLE_EQ(CContourNest::CappedBandHeight(c.nodes, ext, c.block_h), c.want);
  }
}

TEST(UsableOptions, BandHeightAndDirection) {
  EXPECT_EQ(UsableBandHeight(0.0), 1.0);
  EXPECT_EQ(UsableBandHeight(-3.0), 1.0);
  EXPECT_EQ(UsableBandHeight(0.4), 1.0);
  EXPECT_EQ(UsableBandHeight(std::numeric_limits<double>::quiet_NaN()), 1.0);
  EXPECT_EQ(UsableBandHeight(0.5), 0.5);
  EXPECT_EQ(UsableBandHeight(600.0), 600.0);
  for (int d : {0, 1, 2, 3}) EXPECT_EQ(UsableBandDirection(d), d);
  for (int d : {4, 5, 99, -1}) EXPECT_EQ(UsableBandDirection(d), 3);
}

// A 3 x 3 grid of 10 mm squares, 100 mm apart, each starting at its
// lower-left corner.
struct Grid {
  Sheet s;
  std::vector<Dw_Lines*> cs;
  std::map<Dw_Geom*, std::pair<int, int>> cell;  // column, row
  Grid() {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        cs.push_back(s.add(square_ring(100.0 * col, 100.0 * row, 10)));
        cell[cs.back()] = {col, row};
      }
  }
};

TEST_F(NestTest, RowsFromTheTopSweepBackAndForth) {
  Grid g;
  PathSortParam o = fixed_bands(0, 90, 0);
  o.iStartCorner = 2;  // (min x, max y)
  std::vector<Dw_Geom*> const out = ordered(g.cs, g.s.extents(), o, false);
  std::vector<std::pair<int, int>> cells;
  for (Dw_Geom* c : out) cells.push_back(g.cell[c]);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{
                       {0, 2}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}));
}

// Each direction takes its bands in its own order; within a band the sweep
// may run either way.
TEST_F(NestTest, EachDirectionTakesItsBandsInOrder) {
  struct Case {
    int dir;
    bool rows;
    int first_band, step;
  };
  for (int nblock : {0, 1, 2}) {
    for (Case c : std::vector<Case>{
             {0, true, 2, -1}, {1, true, 0, 1}, {2, false, 0, 1}, {3, false, 2, -1}}) {
      SCOPED_TRACE(testing::Message() << "Dir " << c.dir << " nBlock " << nblock);
      Grid g;
      std::vector<Dw_Geom*> const out =
          ordered(g.cs, g.s.extents(), fixed_bands(c.dir, 90, nblock));
      ASSERT_EQ(out.size(), 9u);
      for (size_t i = 0; i < out.size(); ++i) {
        auto const [col, row] = g.cell[out[i]];
        EXPECT_EQ(c.rows ? row : col, c.first_band + c.step * static_cast<int>(i / 3)) << i;
      }
    }
  }
}

TEST_F(NestTest, StartCornerAndStartPoint) {
  Sheet s;
  std::vector<Dw_Lines*> row;
  for (int i = 0; i < 5; ++i) row.push_back(s.add(square_ring(100.0 + 100 * i, 0, 10)));
  // Dir 0, corner 0: the head starts at (0, max y), so a drawing at positive
  // x is swept from the left.
  PathSortParam o = fixed_bands(0, 50, 0);
  o.iStartCorner = 0;
  EXPECT_EQ(ordered(row, s.extents(), o, false), as_geoms(row));
  o.iStartCorner = 3;  // (max x, max y)
  std::vector<Dw_Geom*> backwards = as_geoms(row);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(ordered(row, s.extents(), o, false), backwards);
  // A start point given wins; so does the end of the previous layer.
  EXPECT_EQ(ordered(row, s.extents(), from_point(o, 0, 0), false), as_geoms(row));
  o.bFromLastEnd = true;
  NestWithFrame f;
  f.insert_all(row, false);
  f.nest.start_point() = xy(-50, 0);
  EXPECT_EQ(f.nest.Order(s.extents(), o), as_geoms(row));
}

TEST_F(NestTest, InsideOutModes) {
  Sheet s;
  Dw_Lines* outer = s.add(polygon_ring(0, 0, 20, 32));
  Dw_Lines* inner = s.add(polygon_ring(0, 0, 10, 32));
  // nBlock 0 cuts whichever starts nearer; the outer ring here.
  PathSortParam o = from_point(fixed_bands(0, 200, 0), 100, 0);
  EXPECT_EQ(ordered({outer, inner}, s.extents(), o, false), (std::vector<Dw_Geom*>{outer, inner}));
  // nBlock 2: the outer contour waits for its hole and follows it in the cell.
  o.nBlock = 2;
  EXPECT_EQ(ordered({outer, inner}, s.extents(), o), (std::vector<Dw_Geom*>{inner, outer}));

  // nBlock 1: part by part, each part's holes before its outline.
  Sheet p;
  Dw_Lines* a = p.add(square_ring(0, 0, 50));
  Dw_Lines* a1 = p.add(square_ring(5, 5, 10));
  Dw_Lines* a2 = p.add(square_ring(30, 30, 10));
  Dw_Lines* b = p.add(square_ring(100, 0, 50));
  Dw_Lines* b1 = p.add(square_ring(105, 5, 10));
  Dw_Lines* b2 = p.add(square_ring(130, 30, 10));
  std::vector<Dw_Lines*> const parts{b2, a, b, a1, b1, a2};
  std::vector<Dw_Geom*> const out =
      ordered(parts, p.extents(), from_point(fixed_bands(0, 200, 1), 0, 0));
  EXPECT_EQ(out, (std::vector<Dw_Geom*>{a1, a2, a, b1, b2, b}));
}

TEST_F(NestTest, StartVertexAndDirectionFollowTheApproach) {
  // Square (10,10)-(20,20) drawn from its upper-right corner, anticlockwise.
  Ring const sq{xy(20, 20), xy(10, 20), xy(10, 10), xy(20, 10), xy(20, 20)};
  struct Case {
    double from_x, from_y;
    Gk_Pt second;  // where the cut goes first
  };
  for (bool alone : {true, false}) {
    for (Case c : std::vector<Case>{{0, 5, xy(20, 10)}, {5, 0, xy(10, 20)}}) {
      SCOPED_TRACE(testing::Message() << (alone ? "alone" : "with another") << " from " << c.from_x
                                      << "," << c.from_y);
      Sheet s;
      Dw_Lines* square = s.add(sq);
      std::vector<Dw_Lines*> cs{square};
      if (!alone) cs.push_back(s.add(square_ring(300, 300, 10)));
      PathSortParam o = from_point(fixed_bands(0, 1000, 0), c.from_x, c.from_y);
      o.Start = true;
      o.StDir = true;
      std::vector<Dw_Geom*> const out = ordered(cs, s.extents(), o, false);
      ASSERT_EQ(out.front(), square);
      Gk_Pt_Set const& path = square->edge_New();
      ASSERT_EQ(path.count(), 5);
      expect_near_xy(path[0], 10, 10);
      expect_near_xy(path[4], 10, 10);
      expect_near_xy(path[1], c.second.x(), c.second.y());
      EXPECT_EQ(square->segment_set()[0].x(), 20.0) << "the contour itself is not changed";
    }
  }
}

TEST_F(NestTest, GapOptimisationEntersAtTheFarthestVertex) {
  platform::ScopedValue<std::uint8_t> gap(Bjianxi, 1);
  for (bool alone : {true, false}) {
    Sheet s;
    Dw_Lines* square = s.add(square_ring(10, 10, 10));
    std::vector<Dw_Lines*> cs{square};
    if (!alone) cs.push_back(s.add(square_ring(300, 300, 10)));
    ordered(cs, s.extents(), from_point(fixed_bands(0, 1000, 0), 0, 0), false);
    expect_near_xy(square->edge_New()[0], 20, 20);
  }
}

TEST_F(NestTest, NearestStartAndTies) {
  Sheet s;
  Dw_Lines* up = s.line(0, 10, 0, 20);
  Dw_Lines* right = s.line(10, 0, 20, 0);
  PathSortParam const o = from_point(fixed_bands(0, 1000, 0), 0, 0);
  // Equal distances: the earlier node first.
  EXPECT_EQ(ordered({up, right}, s.extents(), o, false), (std::vector<Dw_Geom*>{up, right}));
  EXPECT_EQ(ordered({right, up}, s.extents(), o, false), (std::vector<Dw_Geom*>{right, up}));

  // With StDir an open contour is entered at its nearer end.
  Sheet t;
  Dw_Lines* back = t.line(30, 0, 20, 0);
  Dw_Lines* far = t.line(100, 0, 110, 0);
  PathSortParam d = from_point(fixed_bands(0, 1000, 0), 0, 0);
  d.StDir = true;
  EXPECT_EQ(ordered({far, back}, t.extents(), d, false), (std::vector<Dw_Geom*>{back, far}));
  expect_near_xy(back->edge_New()[0], 20, 0);
  // Alone in its cell, the same.
  Dw_Lines* single = t.line(50, 5, 40, 5);
  ordered({single}, t.extents(), d, false);
  expect_near_xy(single->edge_New()[0], 40, 5);
}

TEST_F(NestTest, NearestStartMeasuresPathsWithPointsThatAreNotNumbers) {
  // A path with a vertex that is not a number is still entered at its
  // first point, at that point's distance, among contours measured from
  // what was read of their paths.
  Sheet s;
  double const nan = std::numeric_limits<double>::quiet_NaN();
  Dw_Lines* far = s.line(0, 10, 0, 20);
  Dw_Lines* spoilt = s.add({xy(5, 0), xy(nan, 0), xy(8, 0)});
  Dw_Lines* farther = s.line(30, 0, 40, 0);
  Gk_Rect const extents(xy(-10, -10), xy(100, 100));
  PathSortParam const o = from_point(fixed_bands(0, 1000, 0), 0, 0);
  EXPECT_EQ(ordered({far, farther, spoilt}, extents, o, false),
            (std::vector<Dw_Geom*>{spoilt, far, farther}));
}

TEST_F(NestTest, VertexSearchSkippedForHugeSingleContour) {
  Sheet s;
  Dw_Lines* big = s.add(polygon_ring(0, 0, 100, 10000, 0.0));
  Dw_Lines* small = s.add(polygon_ring(0, 0, 100, 9998, 0.0));
  PathSortParam o = from_point(fixed_bands(0, 1000, 0), -100, 0);
  o.Start = true;
  ordered({big}, s.extents(), o, false);
  expect_near_xy(big->edge_New()[0], 100, 0);  // not restarted
  ordered({small}, s.extents(), o, false);
  expect_near_xy(small->edge_New()[0], -100, 0, 1e-6);
}

// All eight strategies on random nested parts: every contour once, every
// hole before the contour around it.
TEST_F(NestTest, EveryStrategyCutsEachContourOnceHolesFirst) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    NestedSet const set = random_nested_set(seed, 12, 3);
    Sheet s;
    std::vector<Dw_Lines*> cs;
    for (Ring const& r : set.rings) cs.push_back(s.add(r));
    for (int nblock : {1, 2}) {
      for (int dir = 0; dir < 4; ++dir) {
        for (bool automatic : {false, true}) {
          SCOPED_TRACE(testing::Message() << "seed " << seed << " nBlock " << nblock << " Dir "
                                          << dir << (automatic ? " Start+StDir" : ""));
          PathSortParam o = fixed_bands(dir, automatic ? 55 : 120, nblock);
          o.Start = o.StDir = automatic;
          std::vector<Dw_Geom*> const out = ordered(cs, s.extents(), o);
          expect_each_once(out, cs);
          std::map<Dw_Geom*, size_t> at;
          for (size_t i = 0; i < out.size(); ++i) at[out[i]] = i;
          for (size_t i = 0; i < cs.size(); ++i) {
            if (set.parent[i] < 0) continue;
            EXPECT_LT(at[cs[i]], at[cs[static_cast<size_t>(set.parent[i])]]) << i;
          }
        }
      }
    }
  }
}

// Leads that start far outside the extents, some with an overall box that
// was never updated: every strategy still ends, with each contour once.
TEST_F(NestTest, LeadsOutsideTheExtentsDoNotStallTheBands) {
  Sheet s;
  std::vector<Dw_Lines*> cs;
  for (int i = 0; i < 16; ++i) {
    double const x = 30.0 * (i % 4);
    double const y = 30.0 * (i / 4);
    cs.push_back(s.add(square_ring(x, y, 10)));
    double const out[4][2] = {{-70, y}, {170, y}, {x, 170}, {x, -70}};
    Sheet::lead_in(cs.back(), out[i % 4][0], out[i % 4][1], i % 2 == 0);
  }
  for (int nblock : {0, 1, 2})
    for (int dir = 0; dir < 4; ++dir)
      for (bool start : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "nBlock " << nblock << " Dir " << dir << " Start " << start);
        PathSortParam o = fixed_bands(dir, 20, nblock);
        o.Start = start;
        expect_each_once(ordered(cs, s.extents(), o, nblock != 0), cs);
      }
}

// A zero, negative or missing band height and a direction outside 0..3 are
// read as usable values instead of dividing by zero or ordering nothing.
TEST_F(NestTest, UnusableBandOptionsStillOrder) {
  Grid g;
  for (double h : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    for (int nblock : {0, 1})
      expect_each_once(ordered(g.cs, g.s.extents(), fixed_bands(0, h, nblock)), g.cs);
  }
  std::vector<Dw_Geom*> const right = ordered(g.cs, g.s.extents(), fixed_bands(3, 90, 0));
  for (int dir : {4, 17, -1}) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(ordered(g.cs, g.s.extents(), fixed_bands(dir, 90, 0)), right);
  }
}

// Contours that no query reaches (hung under the root without containment,
// then ordered part by part) are still cut, nearest first.
TEST_F(NestTest, UnreachedContoursAreAppended) {
  Grid g;
  std::vector<Dw_Geom*> const out =
      ordered(g.cs, g.s.extents(), from_point(fixed_bands(0, 90, 1), 0, 0), false);
  expect_each_once(out, g.cs);
  EXPECT_EQ(out.front(), g.cs.front());
}

}  // namespace
