// Geometry cut by one or both lasers of a two-head machine: which lasers
// switch along a plan, holes and dot layers, the small-contour acceleration,
// and the head-2 coordinates of a free entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cnc/base/array_layout.h"
#include "job_decoder.h"
#include "job_fixture.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/twohead/two_laser_output.h"
#include "platform/base/scoped_value.h"

namespace {

using jobtest::Op;
using jobtest::Ops;
using jobtest::Square;

// Laser switches and dwells, the rest of the stream left out.
std::vector<Op> Switching(const JobStream& stream) {
  // Keeps op 19 (a dwell) and ops 29 to 32; in the cases below 29 and 30 open and close laser 1,
  // and 31 and 32 open and close laser 2.
  std::vector<Op> out;
  for (const Op& o : Ops(stream))
    if (o.op == 19 || (o.op >= 29 && o.op <= 32)) out.push_back(o);
  return out;
}

class TwoLasers : public ::testing::Test {
 protected:
  // The motion limits are set once here, so every emit in these tests plans with the same planner
  // values; mul_enable 1 is what the switching cases call smart.
  TwoLasers() {
    JobSettings& s = ctx.settings;
    s.mul_enable = 1;
    s.work_style = 1;
    ctx.planner.SetAnalyParameter(s.min_len, s.cure, s.error_len);
    ctx.planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 3000, 150, 40000);
  }

  // Tags an entity as an array cell: group, row and column go into the user slots that the cell
  // tests read.
  void Cell(Dw_Drawable* e, int index, int row, int column) {
    e->user_data()[kUserSlotArrayGroup] = index;
    e->user_data()[kUserSlotArrayRow] = row;
    e->user_data()[kUserSlotArrayCol] = column;
  }

  // Declared before `f`, so m_iUserCount is 13 while the fixture is built and is restored only
  // after the fixture is destroyed.
  platform::ScopedValue<int> slots_{m_iUserCount, 13};
  jobtest::JobFixture f;
  JobContext& ctx = f.ctx;
};

// One point per entry, 10 mm apart along x at y 0. So n points span (n − 1) × 10 mm, which becomes
// 10000 × (n − 1) stream units in the move-sum check below.
std::vector<MyPoint> Plan(const std::vector<int>& cuts) {
  std::vector<MyPoint> plan;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    MyPoint p;
    p.x = 10.0 * static_cast<double>(i);
    p.y = 0.0;
    p.dVel = 50.0;
    p.dAcc = 1000.0;
    p.bCut = static_cast<std::uint8_t>(cuts[i]);
    plan.push_back(p);
  }
  return plan;
}

struct SwitchCase {
  const char* what;
  bool smart;
  bool laser1, laser2;
  std::vector<int> cuts;  // bCut of each plan point
  double out_delay, close_delay;
  std::vector<Op> expected;
};

TEST_F(TwoLasers, LasersSwitchWhereThePlanCutsAndCloseAtItsEnd) {
  // A stretch is a run of cut points ending at a 0. With {1, 0, 1, 0} there are two stretches, and
  // each opens and closes both lasers. A plan whose last point still cuts gets its closes added at
  // the end. The delays 3.7 and 2.2 are expected as dwells of 3 and 2.
  const SwitchCase cases[] = {
      {"head 2 closes within the plan", true, false, true, {1, 1, 0}, 0, 0, {{31, {}}, {32, {}}}},
      {"a plan ending open closes 30 and 32", true, false, true, {1, 1, 1}, 0, 0,
       {{31, {}}, {30, {}}, {32, {}}}},
      {"twin cells switch both at every stretch", true, true, true, {1, 0, 1, 0}, 0, 0,
       {{29, {}}, {31, {}}, {30, {}}, {32, {}}, {29, {}}, {31, {}}, {30, {}}, {32, {}}}},
      {"one head alone: laser 1 whatever was asked", false, false, true, {1, 0}, 0, 0,
       {{29, {}}, {30, {}}}},
      {"delays after opening and closing", true, true, false, {1, 0}, 3.7, 2.2,
       {{29, {}}, {19, {3}}, {30, {}}, {19, {2}}}},
      {"negative delays write no dwell", true, true, false, {1, 0}, -5, -5, {{29, {}}, {30, {}}}},
      {"the final close's dwell comes first", true, true, false, {1, 1}, 0, 4,
       {{29, {}}, {19, {4}}, {30, {}}, {32, {}}}},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so Switching sees only this case's output; the layer delays are
    // overwritten as well, so no case inherits another's.
    ctx.stream.Clear();
    ctx.settings.mul_enable = c.smart ? 1 : 0;
    f.Layer(0).dLsOutDelay = c.out_delay;
    f.Layer(0).CloseDelay = c.close_delay;
    EXPECT_EQ(EmitPlannedPathTwoLasers(ctx, 0, Plan(c.cuts), c.laser1, c.laser2, true), 1);
    EXPECT_EQ(Switching(ctx.stream), c.expected);
    // The moves add up to the plan, whatever the switching.
    const jobtest::MoveTotals t = jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream));
    EXPECT_EQ(t.x, static_cast<std::int64_t>(10000 * (c.cuts.size() - 1)));
  }
}

// A 0.3 mm square is under HOLEDIA 0.5. It is drilled with both lasers and a dwell of HOLETIME 0,
// and the position ends at its centre, 20 + 0.15.
TEST_F(TwoLasers, HolesAreDrilledWithTheSelectedLasers) {
  LayerInfo& cut = f.Layer(0);
  cut.SmallHole = 1;
  cut.HOLEDIA = 0.5;
  cut.HOLETIME = 0;
  Dw_Lines* hole = f.Polyline(Square(20, 20, 0.3));
  ASSERT_EQ(EmitGeometryTwoLasers(ctx, *hole, ctx.position, 0, true, true, true), 1);
  EXPECT_EQ(Switching(ctx.stream),
            (std::vector<Op>{{29, {}}, {31, {}}, {19, {0}}, {30, {}}, {32, {}}}));
  EXPECT_NEAR(ctx.position.x(), 20.15, 1e-9);
  EXPECT_NEAR(ctx.position.y(), 20.15, 1e-9);

  // On a dot layer a contour exactly HOLEDIA wide is still a hole.
  LayerInfo& dot = f.Layer(4);
  dot.mode = kLayerModeDot;
  dot.SmallHole = 1;
  dot.HOLEDIA = 0.5;
  dot.dHoleTime = 7.9;
  dot.dSpacLen = 1.0;
  // This square is exactly 0.5 wide, equal to HOLEDIA, and still counts as a hole. Only laser 2 is
  // asked for, so ops 31 and 32 appear, and dHoleTime 7.9 is expected as a dwell of 7. The
  // position ends at 40 + 0.25.
  Dw_Lines* edge = f.Polyline(Square(40, 20, 0.5), 4);
  ctx.stream.Clear();
  ASSERT_EQ(EmitDotLayerEntityTwoLasers(ctx, *edge, ctx.position, 4, false, true), 1);
  EXPECT_EQ(Switching(ctx.stream), (std::vector<Op>{{31, {}}, {19, {7}}, {32, {}}}));
  EXPECT_NEAR(ctx.position.x(), 40.25, 1e-9);
}

TEST_F(TwoLasers, ADotLayerPlacesDotsAlongThePathOrDotsTheCut) {
  LayerInfo& dot = f.Layer(4);
  dot.mode = kLayerModeDot;
  dot.dHoleTime = 2;
  dot.dSpacLen = 3.0;
  Dw_Lines* line = f.Polyline({{0, 0, 0}, {10, 0, 0}}, 4);
  // With a spacing of 3 mm on a 10 mm line, dots fall at 0, 3, 6 and 9. The position ends at the
  // last dot, not at the line's end.
  ASSERT_EQ(EmitDotLayerEntityTwoLasers(ctx, *line, ctx.position, 4, true, true), 1);
  // Dots at 0, 3, 6 and 9 mm.
  const std::vector<Op> sw = Switching(ctx.stream);
  EXPECT_EQ(std::count(sw.begin(), sw.end(), Op{31, {}}), 4);
  EXPECT_EQ(std::count(sw.begin(), sw.end(), Op{29, {}}), 4);
  EXPECT_NEAR(ctx.position.x(), 9.0, 1e-9);

  dot.dHolelen = 0.5;  // the controller dots the cut itself
  ctx.stream.Clear();
  ctx.position = Gk_Pt(0, 0, 0);
  // Once dHolelen is set, the output is bracketed by op 67 and op 68 instead of separate dots. Op
  // 67 carries 0.5 mm and 3.0 mm as 500 and 3000, and the head runs to the line's end at 10.
  ASSERT_EQ(EmitDotLayerEntityTwoLasers(ctx, *line, ctx.position, 4, true, false), 1);
  const std::vector<Op> ops = Ops(ctx.stream);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops.front(), (Op{67, {500, 3000}}));
  EXPECT_EQ(ops.back(), (Op{68, {}}));
  EXPECT_NEAR(ctx.position.x(), 10.0, 1e-9);
}

struct AccCase {
  const char* what;
  double real_width, workacc;
  int points;
  double w, h;
  double expected;
};

TEST(TwoHeadAcceleration, SmallContoursOnAWideBeamAreCutGently) {
  // The cases reduce acceleration only when real_width is 1300 rather than 1200, the contour has
  // more than two points, its width is at most 10 mm and WORKACC is above 700. The reduced value
  // is WORKACC × (w + h) × 0.05 with a floor of 700.
  const AccCase cases[] = {
      {"4 x 2 mm: 1000 x 6 x 0.05 = 300, raised to 700", 1300, 1000, 5, 4, 2, 700},
      {"10 x 8 mm: 1000 x 18 x 0.05", 1300, 1000, 5, 10, 8, 900},
      {"a straight line has only two points", 1300, 1000, 2, 4, 0, 1000},
      {"a narrow beam", 1200, 1000, 5, 4, 2, 1000},
      {"wider than 10 mm", 1300, 1000, 5, 10.5, 2, 1000},
      {"already gentle", 1300, 700, 5, 4, 2, 700},
      {"a flat contour counts 1 mm of height: 2000 x 10 x 0.05", 1300, 2000, 3, 9, 0, 1000},
  };
  for (const AccCase& c : cases) {
    SCOPED_TRACE(c.what);
    JobSettings s;
    s.real_width = c.real_width;
    LayerInfo r;
    r.WORKACC = c.workacc;
    EXPECT_DOUBLE_EQ(TwoHeadAcceleration(s, r, c.points, c.w, c.h), c.expected);
  }
}

TEST_F(TwoLasers, AGridCellKeepsItsAccelerationUnlessQualityComesFirst) {
  ctx.settings.real_width = 1300.0;
  Dw_Lines* e = f.Polyline(jobtest::Rectangle(10, 10, 4, 2));
  ctx.settings.vel_type = 2;
  SetCellMotion(ctx, 0, *e);
  // This is the 4 × 2 contour of the first acceleration case. With vel_type 2 the acceleration
  // stays at 1000; with vel_type 1 it drops to the 700 floor.
  EXPECT_DOUBLE_EQ(ctx.planner.GetMaxdAcc(), 1000.0);
  ctx.settings.vel_type = 1;
  SetCellMotion(ctx, 0, *e);
  EXPECT_DOUBLE_EQ(ctx.planner.GetMaxdAcc(), 700.0);
}

TEST_F(TwoLasers, ACellFiresTheLaserOfEveryHeadWhoseCellExists) {
  // Three cells in group 1, row 0, columns 0 to 2. With 2 as the last argument below, the cases
  // expect column 0 to have a twin (column 2) and column 1 to have none.
  Dw_Lines* c00 = f.Polyline(Square(10, 10, 5));
  Cell(c00, 1, 0, 0);
  Dw_Lines* c01 = f.Polyline(Square(20, 10, 5));
  Cell(c01, 1, 0, 1);
  Cell(f.Polyline(Square(30, 10, 5)), 1, 0, 2);
  struct {
    const char* what;
    Dw_Lines* geom;
    bool head1;
    int column;
    std::vector<int> opens;
  } cases[] = {
      {"both cells", c00, true, 0, {29, 31}},
      {"no twin", c01, true, 1, {29}},
      {"head 1 may not cut", c00, false, 0, {31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.stream.Clear();
    ASSERT_EQ(EmitCellGeometry(ctx, *c.geom, 0, ctx.position, c.head1, 0, c.column, 2), 1);
    std::vector<int> opens;
    for (const Op& o : Switching(ctx.stream))
      if (o.op == 29 || o.op == 31) opens.push_back(o.op);
    // Only the first opens are compared; later ones are cut off by the resize.
    ASSERT_GE(opens.size(), c.opens.size());
    opens.resize(c.opens.size());
    EXPECT_EQ(opens, c.opens);
  }
}

TEST_F(TwoLasers, AHeadTwoEntityIsWrittenFromWhereHeadOneStands) {
  // Head 2 stands 300 mm to the right of head 1. A square at x 500 therefore puts head 1 at 200,
  // which is 99.9998 mm from the origin and is written as 100000 µm.
  ctx.two_heads.values.offset = 300.0;
  ctx.settings.min_dis_y = 2.0;
  ctx.origin = Gk_Pt(100.0002, 0, 0);
  Dw_Lines* e = f.Polyline(Square(500, 10, 10));
  ASSERT_EQ(EmitOrderedForHead(ctx, ctx.position, 2, false), 1);
  // Head 1 starts at 500 − 300 = 200: 100 mm and 0.0002 from the origin, rounded.
  EXPECT_EQ(ctx.info->firstPointOffsetXUm, 100000);
  EXPECT_EQ(ctx.info->firstPointOffsetYUm, 10000);
  const std::vector<Op> sw = Switching(ctx.stream);
  ASSERT_FALSE(sw.empty());
  EXPECT_EQ(sw.front(), (Op{31, {}}));
  // The entity belongs to head 2, so only laser 2 switches.
  for (const Op& o : sw) EXPECT_NE(o.op, 29);
  // Back in head 1's coordinates at the square's start, less MinDisY.
  EXPECT_NEAR(ctx.position.x(), 200.0, 1e-6);
  // The square starts at y 10; MinDisY 2 takes it to 8.
  EXPECT_NEAR(ctx.position.y(), 8.0, 1e-6);
  const std::vector<Op> ops = Ops(ctx.stream);
  EXPECT_EQ(ops.front().op, 17);  // the layer block opens the output

  ctx.ordered->clear();
  // With nothing ordered, emitting for head 1 writes nothing and returns 0.
  EXPECT_EQ(EmitOrderedForHead(ctx, ctx.position, 1, false), 0);
  (void)e;
}

}  // namespace
