// S-curve list planning: worked cases, failures and random paths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plan_support.h"
#include "scurve_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Point;

// Start speed 5, cruise 100, acceleration 3000, travel 300 / 5000,
// start acceleration 150, jerk 40000.
class SCurvePlan : public testing::Test {
 protected:
  SCurvePlan() : messages(planner) {
    planner.SetAnalyParameter(0.2, 15, 0.1);
    planner.SetMotionParameter(5, 100, 100, 5, 5, 3000, 300, 5000, 150, 40000);
  }
  long Plan(std::vector<MyPoint> in) {
    input = in;
    return planner.GetLinesnewVel_S(in, out, time);
  }
  plantest::PhaseTotals Check(const std::string& where) {
    return plantest::ExpectPhases(input, out, limits, where);
  }

  CSpeedplan planner;
  plantest::Messages messages;
  plantest::SCurveLimits limits{150, 40000, 3000, 100};
  std::vector<MyPoint> input, out;
  double time = 0;
};

TEST_F(SCurvePlan, LongStraightPathRisesCruisesAndBrakes) {
  auto line = plantest::Polyline({{0, 0}, {200, 0}});
  std::vector<MyPoint> list;
  ASSERT_EQ(planner.GetPreLinesVel_newone_p_s(line.get(), nullptr, list, 0, {}, 2), 1);
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(Plan(list), 0);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].nCounted, -1);
  EXPECT_EQ(out[1].nCounted, 1) << "rise and cruise end where the slow-down begins";
  EXPECT_DOUBLE_EQ(out[1].dVel, 100);
  EXPECT_EQ(out[2].nCounted, 1);
  EXPECT_DOUBLE_EQ(out[2].dVel, 5);
  // The slow-down from 100 to 5: a pure S (95 < ΔvS = 223.4).
  const double ap = std::sqrt(40000 * 95.0 + 150 * 150);
  const double fall = 2 * (ap - 150) / 40000;
  EXPECT_NEAR(out[1].x, 200 - (100 + 5) * fall / 2, 1e-9);
  EXPECT_NEAR(out[2].dPeakAcc, ap, 1e-9);
  EXPECT_NEAR(out[2].dTime, fall, 1e-12);
  const plantest::PhaseTotals t = Check("straight");
  EXPECT_EQ(t.phases, 2);
  EXPECT_NEAR(time, t.time, 1e-12);
  EXPECT_NEAR(time, 2 * fall + (200 - 2 * (105 * fall / 2)) / 100, 1e-9);
}

TEST_F(SCurvePlan, ShortSegmentsAtOneSpeedCountOnlyTheirLastPoint) {
  std::vector<MyPoint> in;
  for (int i = 0; i < 50; ++i) in.push_back(Point(i * 0.3, 0, 50, 100, 3000));
  ASSERT_EQ(Plan(in), 0);
  ASSERT_EQ(out.size(), 50u);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) EXPECT_EQ(out[i].nCounted, -1) << i;
  EXPECT_EQ(out.back().nCounted, 0);
  EXPECT_NEAR(out.back().dTime, 49 * 0.3 / 50, 1e-12);
  EXPECT_NEAR(time, 49 * 0.3 / 50, 1e-12);
  Check("one speed");
}

TEST_F(SCurvePlan, SlowDownThatDoesNotFitLowersEarlierSpeeds) {
  // From 90 down to 5 needs about 4.3 mm; the limit comes 3 mm after the
  // point at 50 mm, which must be passed slower than its limit.
  ASSERT_EQ(
      Plan({Point(0, 0, 5, 100, 3000), Point(50, 0, 90, 100, 3000), Point(53, 0, 5, 100, 3000)}),
      0);
  Check("late slow-down");
  ASSERT_GE(out.size(), 4u);
  const MyPoint& before = out[out.size() - 2];
  EXPECT_EQ(before.x, 50);
  EXPECT_NE(before.nCounted, -1);
  EXPECT_LT(before.dVel, 85) << "lowered below its limit";
  EXPECT_EQ(out.back().nCounted, 8) << "one slow-down phase from the lowered speed";
  EXPECT_TRUE(messages.texts.empty());

  // With more room before the limit the slow-down simply begins earlier and
  // the points inside it are passed through.
  ASSERT_EQ(Plan({Point(0, 0, 5, 100, 3000), Point(100, 0, 100, 100, 3000),
                  Point(101, 0, 100, 100, 3000), Point(102, 0, 5, 100, 3000)}),
            0);
  Check("earlier slow-down");
  ASSERT_EQ(out.size(), 5u);
  EXPECT_LT(out[1].x, 102 - 4.7);
  EXPECT_EQ(out[2].nCounted, -1);
  EXPECT_EQ(out[3].nCounted, -1);
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(SCurvePlan, TimeIsAddedToTheAccumulator) {
  time = 1.5;
  ASSERT_EQ(Plan({Point(0, 0, 5, 100, 3000), Point(50, 0, 5, 100, 3000)}), 0);
  const double once = time - 1.5;
  EXPECT_GT(once, 0.5);
  ASSERT_EQ(Plan({Point(0, 0, 5, 100, 3000), Point(50, 0, 5, 100, 3000)}), 0);
  EXPECT_NEAR(time, 1.5 + 2 * once, 1e-12);
}

TEST_F(SCurvePlan, FailuresLeaveNoPlan) {
  out.assign(4, MyPoint{});
  // No jerk: no segment can be planned.
  planner.SetMotionParameter(5, 100, 100, 5, 5, 3000, 300, 5000, 150, 0);
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 3000), Point(50, 0, 5, 100, 3000)}), 1);
  EXPECT_TRUE(out.empty()) << "an earlier plan must not be emitted";
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "1error");

  // The path ends while its last segment waits for the next one: the end
  // speed is the cruise speed and cannot be reached within 0.5 mm.
  planner.SetMotionParameter(5, 100, 100, 5, 5, 3000, 300, 5000, 150, 40000);
  out.assign(4, MyPoint{});
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 3000), Point(0.5, 0, 100, 100, 3000)}), 2);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(messages.texts.back(), "2error");

  // The same at the end of a lead-out accelerates as far as it can instead.
  MyPoint end = Point(0.5, 0, 100, 100, 3000);
  end.nPos = 3;
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 3000), end}), 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_LT(out[1].dVel, 100);
  Check("lead-out end");

  // No speed anywhere: refused, not divided by.
  EXPECT_EQ(Plan({Point(0, 0, 0, 0, 3000), Point(1, 0, 0, 0, 3000)}), 1);
  // Fewer than two points: nothing to plan.
  out.assign(2, MyPoint{});
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 3000)}), 0);
  EXPECT_TRUE(out.empty());
}

TEST_F(SCurvePlan, StandstillStartIsPlannedNotHeld) {
  std::vector<MyPoint> in;
  for (int i = 0; i < 6; ++i) in.push_back(Point(i * 0.2, 0, i == 0 ? 0 : 0.5, 100, 3000));
  ASSERT_EQ(Plan(in), 0);
  Check("from standstill");
  EXPECT_GT(time, 0);
  EXPECT_TRUE(std::isfinite(time));
}

// Random polylines through the S-curve preprocessing and planning.
TEST(SCurveRandomPaths, PlannedPhasesKeepTheInvariants) {
  constexpr std::uint64_t kSeed = 4242;
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int planned = 0;
  for (int run = 0; run < 120; ++run) {
    const std::string where = "seed " + std::to_string(kSeed) + " run " + std::to_string(run);
    CSpeedplan planner;
    plantest::Messages messages(planner);
    const double start = 1 + u(rng) * 20, vmax = 20 + u(rng) * 300, acc = 500 + u(rng) * 5000;
    const double a0 = u(rng) < 0.2 ? 0.0 : u(rng) * std::min(acc, 300.0);
    const double jerk = 5000 + u(rng) * 100000, travel = 100 + u(rng) * 400;
    planner.SetAnalyParameter(0.2, 5 + u(rng) * 30, 0.03 + u(rng) * 0.3);
    planner.SetMotionParameter(start, vmax, vmax, 5, 5, acc, travel, 1000 + u(rng) * 5000, a0,
                               jerk);
    auto entity = plantest::Polyline(plantest::RandomPolyline(rng));
    auto next = plantest::Polyline({{u(rng) * 100, u(rng) * 100}, {u(rng) * 100, 0}});
    std::vector<MyPoint> list, out;
    const long r =
        planner.GetPreLinesVel_newone_p_s(entity.get(), u(rng) < 0.5 ? next.get() : nullptr, list,
                                          u(rng) * 3, {}, u(rng) < 0.5 ? 1 : 2);
    if (r != 1 && r != 2) continue;
    const std::vector<MyPoint> in = list;
    double time = 0;
    ASSERT_EQ(planner.GetLinesnewVel_S(list, out, time), 0) << where;
    ++planned;
    double top = vmax, top_acc = acc;
    for (const MyPoint& p : in) {
      top = std::max(top, p.dMaxVel);
      top_acc = std::max(top_acc, p.dAcc);
    }
    const plantest::PhaseTotals t =
        plantest::ExpectPhases(in, out, {a0, jerk, top_acc, top}, where);
    EXPECT_NEAR(time, t.time, 1e-9 * (1 + time)) << where;
    EXPECT_TRUE(messages.texts.empty()) << where << ": " << messages.texts.front();
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(planned, 100);
}

// Lists with unrelated limits and accelerations at every point: planning may
// fail or report a back-calculation it cannot make, but a plan always holds
// every point once, and a plan made without complaint keeps the invariants.
TEST(SCurveRandomPaths, ArbitraryListsArePlannedOrRefused) {
  constexpr std::uint64_t kSeed = 99;
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int clean = 0;
  for (int run = 0; run < 3000; ++run) {
    const std::string where = "seed " + std::to_string(kSeed) + " run " + std::to_string(run);
    CSpeedplan planner;
    plantest::Messages messages(planner);
    const double a0 = u(rng) < 0.2 ? 0 : 150, jerk = 5000 + u(rng) * 100000;
    std::vector<MyPoint> list;
    double x = 0, y = 0, top = 0, top_acc = 0;
    const int n = 2 + int(u(rng) * 30);
    for (int i = 0; i < n; ++i) {
      const double vmax = 10 + u(rng) * 300;
      // Paths start and end slow, as the preprocessing leaves them.
      const double v = i == 0 || i + 1 == n ? 5 : u(rng) * vmax;
      MyPoint p = Point(x, y, v, vmax, a0 + 100 + u(rng) * 4000);
      if (u(rng) < 0.1) p.nPos = 3;
      top = std::max(top, vmax);
      top_acc = std::max(top_acc, p.dAcc);
      list.push_back(p);
      const double len = u(rng) < 0.4 ? u(rng) * 1.5 : u(rng) * 40, h = u(rng) * 2 * M_PI;
      x += len * std::cos(h);
      y += len * std::sin(h);
    }
    planner.SetMotionParameter(5, top, top, 5, 5, 3000, 300, 5000, a0, jerk);
    const std::vector<MyPoint> in = list;
    std::vector<MyPoint> out(1);
    double time = 0;
    const long r = planner.GetLinesnewVel_S(list, out, time);
    ASSERT_TRUE(r == 0 || r == 1 || r == 2) << where;
    if (r != 0) {
      EXPECT_TRUE(out.empty()) << where;
      continue;
    }
    if (messages.texts.empty()) {
      ++clean;
      const plantest::PhaseTotals t =
          plantest::ExpectPhases(in, out, {a0, jerk, top_acc, top}, where);
      EXPECT_NEAR(time, t.time, 1e-9 * (1 + time)) << where;
    } else {
      SCOPED_TRACE(where);
      plantest::ExpectEveryInputPointOnce(in, out);
    }
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(clean, 2700);
}

}  // namespace
