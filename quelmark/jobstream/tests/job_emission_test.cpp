// Planned paths, travels, line changes and feeds as instructions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "job_decoder.h"
#include "job_fixture.h"
#include "jobstream/emission/job_emission.h"

namespace {

using jobtest::Op;
using jobtest::Ops;

MyPoint P(double x, double y, double v, int cut, double acc = 1000.0) {
  MyPoint p;
  p.x = x;
  p.y = y;
  p.dVel = v;
  p.bCut = static_cast<std::uint8_t>(cut);
  p.dAcc = acc;
  return p;
}

// A phase end of the S-curve road.
MyPoint Phase(MyPoint p, double peak, double bound) {
  p.nCounted = 1;
  p.dPeakAcc = peak;
  p.dBoundVel = bound;
  return p;
}

// An L of two 1 mm cut moves whose last point ends the cut.
std::vector<MyPoint> LPath() {
  return {P(0, 0, 5, 1), P(1, 0, 20, 1), P(1, 1, 5, 0)};
}

class Emission : public ::testing::Test {
 protected:
  JobContext& ctx = f.ctx;
  jobtest::JobFixture f;
};

TEST_F(Emission, OldProtocolPathWithItsDelays) {
  f.Layer(0).CloseDelay = 5;
  EmitPlannedPoints(ctx, 0, LPath(), kLaserDefault, true);
  const std::vector<Op> want = {{20, {50}},  {22, {200}},   {21, {1000}}, {29, {}},
                                {26, {1000}}, {22, {50}},   {28, {1000}}, {19, {5}}, {30, {}}};
  EXPECT_EQ(Ops(ctx.stream), want);
}

TEST_F(Emission, LaserOnDelayWaitsBeforeOrAfterTheSwitch) {
  struct Case {
    double delay;
    std::vector<int> head;  // the opcodes from the switch on
  };
  const Case cases[] = {{-3, {19, 29, 26}}, {3, {29, 19, 26}}, {0.00005, {29, 26}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    ctx.stream.Clear();
    f.Layer(0).dLsOutDelay = c.delay;
    EmitPlannedPoints(ctx, 0, LPath(), kLaserDefault, true);
    const std::vector<int> ops = jobtest::Opcodes(Ops(ctx.stream));
    const std::vector<int> head(ops.begin() + 3, ops.begin() + 3 + static_cast<long>(c.head.size()));
    EXPECT_EQ(head, c.head);
    if (c.delay != 0.00005) {
      EXPECT_EQ(Ops(ctx.stream)[c.delay < 0 ? 3 : 4], (Op{19, {3}}));
    }
  }
  // Without delays no dwell at all.
  ctx.stream.Clear();
  f.Layer(0).CloseDelay = 5;
  EmitPlannedPoints(ctx, 0, LPath(), kLaserDefault, false);
  for (const Op& o : Ops(ctx.stream)) EXPECT_NE(o.op, 19);
}

TEST_F(Emission, NegativeLaserOffDelayWaitsAfterTheSwitchOnTheNewProtocol) {
  f.Layer(0).CloseDelay = -4;
  EmitPlannedPoints(ctx, 0, LPath(), kLaserDefault, true);
  EXPECT_EQ(Ops(ctx.stream).back(), (Op{30, {}}));  // old protocol: no wait
  ctx.stream.Clear();
  ctx.settings.new_protocol = true;
  std::vector<MyPoint> path = LPath();
  path[2] = Phase(path[2], 500, 10);
  EmitPlannedPoints(ctx, 0, path, kLaserDefault, true);
  const std::vector<Op> ops = Ops(ctx.stream);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[ops.size() - 2], (Op{30, {}}));
  EXPECT_EQ(ops.back(), (Op{19, {4}}));
}

TEST_F(Emission, WhichLasersSwitch) {
  EmitPlannedPoints(ctx, 0, LPath(), kLaserTwo, true);
  std::vector<int> ops = jobtest::Opcodes(Ops(ctx.stream));
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 31), 1);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 32), 1);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 29), 0);
  ctx.stream.Clear();
  ctx.both_lasers = true;
  EmitPlannedPoints(ctx, 0, LPath(), kLaserDefault, true);
  ops = jobtest::Opcodes(Ops(ctx.stream));
  EXPECT_EQ(ops, (std::vector<int>{20, 22, 21, 29, 31, 26, 22, 28, 30, 32}));
}

TEST_F(Emission, NewProtocolAnnouncesEveryPhase) {
  ctx.settings.new_protocol = true;
  // One phase ending at the last point: one block, then every move.
  std::vector<MyPoint> one = {P(0, 0, 5, 1), P(1, 0, 30, 1), P(2, 0, 30, 1), P(3, 0, 5, 0)};
  one[3] = Phase(one[3], 500, 12.5);
  EmitPlannedPoints(ctx, 0, one, kLaserDefault, true);
  const std::vector<Op> want = {{53, {5000}},   {57, {150000}}, {54, {500000}}, {55, {5000}},
                                {56, {12500}},  {29, {}},       {26, {1000}},   {26, {1000}},
                                {26, {1000}},   {30, {}}};
  EXPECT_EQ(Ops(ctx.stream), want);
  // A peak that hardly passes the start acceleration announces the travel
  // acceleration; a boundary speed of 0 is not announced.
  ctx.stream.Clear();
  std::vector<MyPoint> two = {P(0, 0, 5, 1), Phase(P(1, 0, 5, 0), 150.05, 0)};
  EmitPlannedPoints(ctx, 0, two, kLaserDefault, true);
  const std::vector<Op> ops = Ops(ctx.stream);
  EXPECT_EQ(ops[2], (Op{54, {3000000}}));
  EXPECT_EQ(ops[4].op, 29);  // no 56 before the moves
}

TEST_F(Emission, OldProtocolAnnouncesTheAccelerationOnChange) {
  std::vector<MyPoint> p = {P(0, 0, 5, 1), P(1, 0, 20, 1, 1000), P(2, 0, 20, 1, 1000),
                            P(3, 0, 5, 0, 800)};
  EmitPlannedPoints(ctx, 0, p, kLaserDefault, true);
  std::vector<Op> accs;
  for (const Op& o : Ops(ctx.stream))
    if (o.op == 21) accs.push_back(o);
  EXPECT_EQ(accs, (std::vector<Op>{{21, {1000}}, {21, {800}}}));
}

TEST_F(Emission, OnePointWritesTheStartSpeedOnly) {
  EmitPlannedPoints(ctx, 0, {P(4, 4, 5, 0)}, kLaserDefault, true);
  EXPECT_EQ(Ops(ctx.stream), (std::vector<Op>{{20, {50}}}));
  ctx.stream.Clear();
  ctx.settings.new_protocol = true;
  EmitPlannedPoints(ctx, 0, {P(4, 4, 5, 0)}, kLaserDefault, true);
  EXPECT_EQ(Ops(ctx.stream), (std::vector<Op>{{53, {5000}}}));
}

TEST_F(Emission, PathsAreWrittenFromTheirFirstPointAndHandTheFractionOn) {
  ASSERT_TRUE(ctx.stream.SetRemainderX(0.4));
  // 0.0004 mm steps: each point is converted from the path's start, so the
  // emitted total follows the path, not a sum of truncations.
  std::vector<MyPoint> p;
  for (int i = 0; i <= 10; ++i) p.push_back(P(i * 0.0015, 0, 5, i < 10 ? 1 : 0));
  EmitPlannedPoints(ctx, 0, p, kLaserDefault, false);
  const jobtest::MoveTotals t = jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream));
  EXPECT_EQ(t.x, 15);
  // What was carried before the path is still carried after it.
  EXPECT_NEAR(ctx.stream.remainder_x(), 0.4, 1e-9);
}

TEST_F(Emission, TravelOnBothRoads) {
  const Gk_Pt a(0, 0, 0);
  const Gk_Pt b(100, 0, 0);
  EmitTravel(ctx, a, b, 300, 3000);
  // 20 5, 21 3000, 22 peak, move to the braking point, 22 5, the rest.
  const std::vector<Op> old = Ops(ctx.stream);
  ASSERT_EQ(jobtest::Opcodes(old), (std::vector<int>{20, 21, 22, 25, 22, 26}));
  EXPECT_EQ(old[2], (Op{22, {3000}}));
  EXPECT_EQ(old[3].operands[0] + old[5].operands[0], 100000);

  ctx.stream.Clear();
  ctx.settings.new_protocol = true;
  ctx.planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 3000, 150, 40000);
  const double before = ctx.planner_time;
  EmitTravel(ctx, a, b, 300, 3000);
  const std::vector<Op> s = Ops(ctx.stream);
  EXPECT_EQ(s.front(), (Op{53, {5000}}));
  EXPECT_EQ(jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream)).x, 100000);
  EXPECT_GT(ctx.planner_time, before);
}

TEST_F(Emission, ZeroTravels) {
  const Gk_Pt a(3, 3, 0);
  EmitTravel(ctx, a, a, 300, 3000);
  EXPECT_EQ(Ops(ctx.stream), (std::vector<Op>{{20, {50}}, {21, {3000}}}));
  ctx.stream.Clear();
  ctx.settings.new_protocol = true;
  EmitTravel(ctx, a, a, 300, 3000);
  EXPECT_TRUE(ctx.stream.empty());
}

// A travel the planner cannot shape is still the whole move, at the start
// speed: the head must end where the next path begins.
TEST_F(Emission, UnshapedTravelsRunAtTheStartSpeed) {
  const Gk_Pt a(0, 0, 0);
  const Gk_Pt b(10, 5, 0);
  // Trapezoid: a top speed below the start speed leaves no room.
  EmitTravel(ctx, a, b, 3, 3000);
  EXPECT_EQ(Ops(ctx.stream),
            (std::vector<Op>{{20, {50}}, {21, {3000}}, {22, {50}}, {24, {10000, 5000}}}));
  // S-curve: a negative jerk cannot be planned.
  ctx.stream.Clear();
  ctx.settings.new_protocol = true;
  ctx.planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 3000, 150, -1);
  const double before = ctx.planner_time;
  EmitTravel(ctx, a, b, 300, 3000);
  EXPECT_EQ(Ops(ctx.stream), (std::vector<Op>{{53, {5000}},
                                              {57, {150000}},
                                              {54, {3000000}},
                                              {55, {5000}},
                                              {24, {10000, 5000}}}));
  EXPECT_NEAR(ctx.planner_time - before, std::hypot(10, 5) / 5, 1e-9);
}

TEST_F(Emission, LineChangeSpeeds) {
  struct Case {
    double skip_vel, start_vel;
    std::int64_t vs;
  };
  for (const Case& c : {Case{1.5, 5, 10}, Case{80, 5, 50}, Case{3, 5, 20}}) {
    SCOPED_TRACE(c.skip_vel);
    ctx.stream.Clear();
    ctx.settings.skip_vel = c.skip_vel;
    ctx.settings.start_vel = c.start_vel;
    EmitSkipMove(ctx, Gk_Pt(0, 0, 0), Gk_Pt(0, 0.1, 0));
    const std::vector<Op> ops = Ops(ctx.stream);
    EXPECT_EQ(ops[0], (Op{20, {c.vs}}));
    EXPECT_EQ(ops[1], (Op{21, {800}}));
    EXPECT_EQ(jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream)).y, 100);
  }
}

TEST_F(Emission, ZFeedTooShortForItsSpeed) {
  ctx.settings.z_acc = 2000;
  ctx.settings.z_speed = 200;
  ctx.settings.feed_mode = 1;
  EmitFeedMove(ctx, 0.5);
  // (200² − 25) / 2000 = 19.99 mm > 0.5: the speed is √(25 + 1000) ≈ 32.02.
  EXPECT_EQ(Ops(ctx.stream), (std::vector<Op>{{30, {}}, {35, {50}}, {36, {20000}}, {37, {320}},
                                              {34, {500}}}));
  ctx.stream.Clear();
  EmitFeedMove(ctx, -0.5);  // the same speed backwards
  EXPECT_EQ(Ops(ctx.stream)[3], (Op{37, {320}}));
}

TEST_F(Emission, FeedByTheHeadDragsExactlyTheLength) {
  ctx.settings.feed_mode = kFeedByHead;
  ctx.settings.y_dir = true;
  ctx.press_time = 200;
  ctx.section_low_y = 0;
  ctx.position = Gk_Pt(10, 50, 0);
  f.Polyline(jobtest::Square(0, 20, 10));  // extents bottom 20, below the head
  EmitFeedMove(ctx, 5);
  const std::vector<Op> ops = Ops(ctx.stream);
  EXPECT_EQ(jobtest::Opcodes(ops), (std::vector<int>{30, 65, 20, 21, 22, 28, 22, 28, 66}));
  EXPECT_EQ(ops[1], (Op{65, {200}}));
  EXPECT_EQ(jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream)).y, -5000);
  EXPECT_DOUBLE_EQ(ctx.position.y(), 45);
  // Too close to the section's lower limit: back up to limit + d first.
  ctx.stream.Clear();
  ctx.position = Gk_Pt(10, 3, 0);
  f.drawing.kill_all();
  ctx.ordered->clear();
  EmitFeedMove(ctx, 5);
  EXPECT_EQ(jobtest::SumMoves(jobtest::ExpectDecodes(ctx.stream)).y, 2000 - 5000);
  EXPECT_DOUBLE_EQ(ctx.position.y(), 0);
}

}  // namespace
