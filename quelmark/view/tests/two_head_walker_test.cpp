// The two pens of a two-head simulation: head 1 over each record, head 2
// beside it by the record's offset, green travel between records, and the
// burn pens only where a head cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/simulation/two_head_walker.h"

namespace {

TwoHeadSimRecord Record(std::vector<Gk_Pt> path, bool head1, bool head2, bool own, double offset) {
  TwoHeadSimRecord r;
  r.path = std::move(path);
  r.head1 = head1;
  r.head2 = head2;
  r.head2_own = own;
  r.offset = offset;
  return r;
}

struct Stroke {
  double x0, y0, x1, y1;
  bool laser, head2;
};

void ExpectStrokes(const std::vector<SimulationStroke>& got, const std::vector<Stroke>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].from.x(), want[i].x0, 1e-9);
    EXPECT_NEAR(got[i].from.y(), want[i].y0, 1e-9);
    EXPECT_NEAR(got[i].to.x(), want[i].x1, 1e-9);
    EXPECT_NEAR(got[i].to.y(), want[i].y1, 1e-9);
    EXPECT_EQ(got[i].laser, want[i].laser);
    EXPECT_EQ(got[i].head2, want[i].head2);
  }
}

TEST(TwoHeadWalker, HeadTwoRunsBesideHeadOneWithItsOwnPen) {
  const std::vector<TwoHeadSimRecord> records = {
      // A twin cell: both heads burn, head 2 220 mm to the right.
      Record({{0, 0, 0}, {10, 0, 0}}, true, true, false, 220),
      // A cell only head 1 has: head 2 follows in green.
      Record({{10, 20, 0}, {10, 30, 0}}, true, false, false, 220),
      // Head 2's own entity at x = 300: head 1 stands 200 mm to its left.
      Record({{300, 30, 0}, {300, 40, 0}}, false, true, true, 200),
  };
  TwoHeadWalker w(records);
  std::vector<SimulationStroke> strokes;
  w.Tick(5, strokes);
  EXPECT_NEAR(w.Head1().x(), 5, 1e-9);
  EXPECT_NEAR(w.Head2().x(), 225, 1e-9);
  EXPECT_FALSE(w.Done());
  w.Tick(200, strokes);
  EXPECT_TRUE(w.Done());
  ExpectStrokes(strokes, {
                             {0, 0, 5, 0, true, false},
                             {220, 0, 225, 0, true, true},
                             {5, 0, 10, 0, true, false},
                             {225, 0, 230, 0, true, true},
                             {10, 0, 10, 20, false, false},  // travel
                             {230, 0, 230, 20, false, false},
                             {10, 20, 10, 30, true, false},
                             {230, 20, 230, 30, false, false},  // head 2 does not cut
                             {10, 30, 100, 30, false, false},   // travel
                             {230, 30, 300, 30, false, false},
                             {100, 30, 100, 40, false, false},  // head 1 does not cut
                             {300, 30, 300, 40, true, true},
                         });
  // Nothing more to draw.
  w.Tick(5, strokes);
  EXPECT_EQ(strokes.size(), 12u);
}

TEST(TwoHeadWalker, AMoveOnlyHeadTwoMakesCostsNoStep) {
  // The offset changes between records while head 1 stays put.
  TwoHeadWalker w({Record({{0, 0, 0}, {4, 0, 0}}, true, true, false, 100),
                   Record({{4, 0, 0}, {8, 0, 0}}, true, true, false, 120)});
  std::vector<SimulationStroke> strokes;
  w.Tick(6, strokes);
  EXPECT_NEAR(w.Head1().x(), 6, 1e-9);
  EXPECT_NEAR(w.Head2().x(), 126, 1e-9);
  ExpectStrokes(strokes, {{0, 0, 4, 0, true, false},
                          {100, 0, 104, 0, true, true},
                          {104, 0, 124, 0, false, false},
                          {4, 0, 6, 0, true, false},
                          {124, 0, 126, 0, true, true}});
}

// A mirror job about x = 300 with MinDis 55: while head 1 cuts alone head 2
// keeps MinDis to its right in green; where both cut, head 2 burns head 1's
// mirror image and travels to it.
TEST(TwoHeadWalker, InAMirrorJobHeadTwoIsHeadOnesMirrorImageWhereItCuts) {
  const auto mirror = [](TwoHeadSimRecord r) {
    r.mirrored = true;
    r.mirror_axis = 300.0;
    return r;
  };
  const std::vector<TwoHeadSimRecord> records = {
      mirror(Record({{280, 80, 0}, {320, 80, 0}}, true, false, false, 55)),
      mirror(Record({{10, 10, 0}, {60, 10, 0}, {60, 60, 0}}, true, true, false, 55)),
  };
  TwoHeadWalker w(records);
  EXPECT_NEAR(w.Head2().x(), 335, 1e-9);
  std::vector<SimulationStroke> strokes;
  w.Tick(40 + std::hypot(310.0, 70.0) + 5, strokes);
  EXPECT_NEAR(w.Head1().x(), 15, 1e-9);
  EXPECT_NEAR(w.Head2().x(), 585, 1e-9);
  EXPECT_NEAR(w.Head2().y(), 10, 1e-9);
  w.Tick(1000, strokes);
  EXPECT_TRUE(w.Done());
  ExpectStrokes(strokes, {
                             {280, 80, 320, 80, true, false},
                             {335, 80, 375, 80, false, false},  // head 2 does not cut
                             {320, 80, 10, 10, false, false},   // travel
                             {375, 80, 590, 10, false, false},
                             {10, 10, 15, 10, true, false},
                             {590, 10, 585, 10, true, true},
                             {15, 10, 60, 10, true, false},
                             {585, 10, 540, 10, true, true},
                             {60, 10, 60, 60, true, false},
                             {540, 10, 540, 60, true, true},
                         });
}

TEST(TwoHeadWalker, NoRecordsOrSinglePointsDrawNothing) {
  EXPECT_TRUE(TwoHeadWalker({}).Done());
  TwoHeadWalker dot({Record({{5, 5, 0}}, true, true, false, 100)});
  EXPECT_TRUE(dot.Done());
  std::vector<SimulationStroke> strokes;
  dot.Tick(5, strokes);
  EXPECT_TRUE(strokes.empty());
}

}  // namespace
