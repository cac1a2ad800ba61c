// S-curve travel moves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plan_support.h"
#include "scurve_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Point;

// Start acceleration 150, jerk 40000, travel acceleration 5000.
class SCurveTravel : public testing::Test {
 protected:
  SCurveTravel() : messages(planner) {
    planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 5000, 150, 40000);
  }
  // The list is reset so no earlier output stays. The result is 1 when planned, 7 when too short
  // to slow down, and 0 when refused.
  long Travel(double vs, double ve, double vc, double length) {
    list = Lines_List{};
    list.in = {Point(0, 0, vs, vc, 5000), Point(length, 0, ve, vc, 5000)};
    return planner.GetNoneJianSuDian_S(list);
  }
  // The travel's phases, checked like a path (its first point starts them).
  plantest::PhaseTotals Check(double top) {
    // Copies keep list intact for the test's own checks.
    std::vector<MyPoint> out = list.out;
    std::vector<MyPoint> in = list.in;
    // The planner may lower the start speed (see TooShortToSlowDown), so the check starts from the
    // speed actually used.
    in.front().dVel = out.front().dVel;
    // ExpectPhases requires the first point to open a phase.
    out.front().nCounted = -1;
    return plantest::ExpectPhases(in, out, {150, 40000, 5000, top}, "travel");
  }

  CSpeedplan planner;
  plantest::Messages messages;
  Lines_List list;
};

TEST_F(SCurveTravel, LongMoveCruisesBetweenItsRamps) {
  // A 200 mm move from 5 to 5 reaches 300. The middle point is where braking starts, marked style
  // 3 with one ramp.
  ASSERT_EQ(Travel(5, 5, 300, 200), 1);
  ASSERT_EQ(list.out.size(), 3u);
  const MyPoint& brake = list.out[1];
  EXPECT_DOUBLE_EQ(brake.dVel, 300);
  EXPECT_EQ(brake.nStyle, 3);
  EXPECT_EQ(brake.nRamp, 1);
  EXPECT_EQ(list.out[2].nCounted, 2);
  EXPECT_EQ(list.dLength, 200);
  const plantest::PhaseTotals t = Check(300);
  EXPECT_NEAR(list.dTime, t.time, 1e-12);
  // Two equal ramps and the rest at 300 mm/s.
  RampPhase ramp;
  // The rise 5 → 300 and the fall 300 → 5 are mirror ramps of equal length and time, so braking
  // starts one ramp before the end.
  GetRamp_S(5, 300, 150, 5000, 40000, 100000.0, ramp);
  EXPECT_NEAR(200 - brake.x, ramp.dist, 1e-9);
  EXPECT_NEAR(list.dTime, 2 * ramp.time + (200 - 2 * ramp.dist) / 300, 1e-9);
}

TEST_F(SCurveTravel, ShortMoveTurnsAtItsMiddle) {
  // 5 mm is too short to reach 300, so the move peaks at its middle, 2.5.
  ASSERT_EQ(Travel(5, 5, 300, 5), 1);
  ASSERT_EQ(list.out.size(), 3u);
  EXPECT_NEAR(list.out[1].x, 2.5, 1e-9);
  EXPECT_LT(list.out[1].dVel, 300);
  Check(300);
}

TEST_F(SCurveTravel, MoveAtTheTravelSpeedHasNoBoundary) {
  // Entry, exit and travel speed are equal, so there is one phase of 50 / 300 s.
  ASSERT_EQ(Travel(300, 300, 300, 50), 1);
  ASSERT_EQ(list.out.size(), 2u);
  EXPECT_NEAR(list.dTime, 50.0 / 300, 1e-12);
  Check(300);
}

TEST_F(SCurveTravel, TooShortToSlowDown) {
  // 0.5 mm cannot brake 300 → 5, so the planner reports one message and returns 7.
  ASSERT_EQ(Travel(300, 5, 300, 0.5), 7);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "空跑错误");
  EXPECT_LT(list.out.front().dVel, 300) << "the highest speed that still stops in time";
  EXPECT_EQ(list.out.back().nStyle, 7);
  Check(300);
}

TEST_F(SCurveTravel, StretchesFilledExactly) {
  RampPhase up, down;
  GetRamp_S(5, 300, 150, 5000, 40000, 100000.0, up);
  GetRamp_S(300, 20, 150, 5000, 40000, 100000.0, down);
  struct Case {
    double vs, ve, vc, length;
    int style;
  };
  // Lengths that are exact ramp sums: 5 up to 300 then down to 20 (style 3); 300 down to 20 alone
  // under a cruise of 400 (style 7); 100 up to 300 then down to 20 (style 8, its length set
  // below).
  const Case cases[] = {
      {5, 20, 300, up.dist + down.dist, 3}, {300, 20, 400, down.dist, 7}, {100, 20, 300, 0, 8}};
  for (Case c : cases) {
    if (c.style == 8) {
      RampPhase a, b;
      GetRamp_S(100, 300, 150, 5000, 40000, 100000.0, a);
      c.length = a.dist + down.dist;
    }
    RampPhase a, b;
    EXPECT_EQ(GetStretchWorkStyle_S(c.vs, c.ve, c.vc, 150, 5000, 40000, c.length, a, b), c.style);
    ASSERT_EQ(Travel(c.vs, c.ve, c.vc, c.length), 1);
    // The start speed may be above the cruise, so it bounds the checked speed too.
    Check(std::max(c.vc, c.vs));
  }
}

TEST_F(SCurveTravel, RefusedMoves) {
  // A jerk of 0 is refused with "Error" and leaves no output.
  planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 5000, 150, 0);
  EXPECT_EQ(Travel(5, 5, 300, 100), 0);
  ASSERT_FALSE(messages.texts.empty());
  EXPECT_EQ(messages.texts.back(), "Error");
  EXPECT_TRUE(list.out.empty());
  planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 5000, 150, 40000);
  EXPECT_EQ(Travel(5, 5, 300, 0), 0) << "no length";
  // A single input point is refused.
  list.in.resize(1);
  EXPECT_EQ(planner.GetNoneJianSuDian_S(list), 0);
}

TEST_F(SCurveTravel, OneRamp) {
  double dist = 0, bound = 0, peak = 0, time = 0;
  // The one-ramp call must return exactly what GetRamp_S computes, field for field.
  ASSERT_EQ(planner.GetNoneLength_S(5, 300, 150, 5000, 40000, dist, bound, peak, time), 1);
  RampPhase ramp;
  GetRamp_S(5, 300, 150, 5000, 40000, 100000.0, ramp);
  EXPECT_EQ(dist, ramp.dist);
  EXPECT_EQ(bound, ramp.vmid);
  EXPECT_EQ(peak, ramp.apeak);
  EXPECT_EQ(time, ramp.time);
  // An acceleration of 0 is refused with "error".
  EXPECT_EQ(planner.GetNoneLength_S(5, 300, 150, 0, 40000, dist, bound, peak, time), 0);
  EXPECT_EQ(messages.texts.back(), "error");
}

TEST(SCurveRandomTravel, EveryWorkStyleKeepsItsPhasesConsistent) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<int> seen(13, 0);
  for (int run = 0; run < 3000; ++run) {
    CSpeedplan planner;
    plantest::Messages messages(planner);
    // a0 is 0 in about a fifth of the runs.
    const double a0 = u(rng) < 0.2 ? 0 : 150, acc = 500 + u(rng) * 5000, jerk = 5000 + u(rng) * 1e5;
    planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, acc, a0, jerk);
    const double vc = 20 + u(rng) * 400;
    // vs may exceed vc by up to 20%, and ve often equals vs.
    const double vs = u(rng) < 0.3 ? vc : u(rng) * vc * 1.2, ve = u(rng) < 0.5 ? vs : u(rng) * vc;
    const double length = u(rng) < 0.5 ? u(rng) * 5 + 0.01 : u(rng) * 300 + 0.01;
    Lines_List list;
    // (0.6L, 0.8L) lies exactly L from the origin.
    list.in = {Point(0, 0, vs, vc, acc), Point(length * 0.6, length * 0.8, ve, vc, acc)};
    const long r = planner.GetNoneJianSuDian_S(list);
    ASSERT_TRUE(r == 1 || r == 7) << run;
    RampPhase a, b;
    // seen has 13 slots, so this counts styles 0–12.
    ++seen[GetStretchWorkStyle_S(vs, ve, vc, a0, acc, jerk, length, a, b)];
    std::vector<MyPoint> out = list.out, in = list.in;
    in.front().dVel = out.front().dVel;
    out.front().nCounted = -1;
    const plantest::PhaseTotals t = plantest::ExpectPhases(
        in, out, {a0, jerk, acc, std::max(vc, vs)}, "run " + std::to_string(run));
    EXPECT_NEAR(list.dTime, t.time, 1e-9 * (1 + t.time)) << run;
    // Stops at the first failing run so one fault does not flood the log.
    if (testing::Test::HasFailure()) return;
  }
  // 3, 7 and 8 fill the stretch exactly; they have their own test.
  for (int style : {1, 2, 4, 5, 6, 9, 10, 11, 12}) EXPECT_GT(seen[style], 0) << "style " << style;
}

}  // namespace
