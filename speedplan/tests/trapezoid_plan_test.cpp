// Trapezoidal planning: worked examples, travel moves and random paths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plan_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Point;

// Each test gets a fresh planner with its messages captured, plus the vectors that GetLinesVel_1
// fills.
class TrapezoidPlan : public testing::Test {
 protected:
  // messages is built from planner, so planner must stay declared before it; swapping the two
  // members would hand Messages an unconstructed planner.
  TrapezoidPlan() : messages(planner) {}
  // Keeps the list as passed in input, so the checks compare the plan with the limits as given.
  long Plan(std::vector<MyPoint> in) {
    input = in;
    return planner.GetLinesVel_1(in, out, a, b);
  }

  CSpeedplan planner;
  plantest::Messages messages;
  std::vector<MyPoint> input, out;
  std::vector<Gk_Pt> a, b;
};

TEST_F(TrapezoidPlan, LongSegmentCruisesAndBrakes) {
  ASSERT_EQ(Plan({Point(0, 0, 5, 100, 1000), Point(100, 0, 5, 100, 1000)}), 1);
  ASSERT_EQ(out.size(), 3u);
  // Braking from 100 to 5 mm/s at 1000 mm/s² takes (100² − 5²) / (2 · 1000) = 9975 / 2000 = 4.9875
  // mm.
  EXPECT_NEAR(out[1].x, 100 - 4.9875, 1e-9) << "braking starts 4.9875 mm before the end";
  EXPECT_DOUBLE_EQ(out[1].dVel, 100);
  EXPECT_EQ(out[1].nRamp, 1);
  EXPECT_EQ(out[1].nStyle, 6);
  EXPECT_EQ(out[1].bCut, 1);
  EXPECT_EQ(out[2].dVel, 5);
  plantest::ExpectPlannedList(input, out, 100, "100 mm");
}

TEST_F(TrapezoidPlan, ShortSegmentPeaksBelowCruise) {
  ASSERT_EQ(Plan({Point(0, 0, 5, 100, 1000), Point(5, 0, 5, 100, 1000)}), 1);
  ASSERT_EQ(out.size(), 3u);
  // Accelerating and braking share the 5 mm: 2 · (v² − 25) / 2000 = 5 gives v² = 5025, so v ≈
  // 70.89, below the cruise speed 100.
  EXPECT_NEAR(out[1].dVel, std::sqrt((2 * 1000 * 5 + 25 + 25) / 2.0), 1e-12);
  EXPECT_NEAR(out[1].dVel, 70.9, 0.05);
  // Equal start and end speeds put the peak halfway along the segment.
  EXPECT_NEAR(out[1].x, 2.5, 1e-12) << "2.5 mm before the end";
  plantest::ExpectPlannedList(input, out, 100, "5 mm");
}

TEST_F(TrapezoidPlan, BackwardPassLowersTheSpeedBeforeAShortBrake) {
  // The 50 mm point allows 100 mm/s, but only 2 mm remain to reach 5 mm/s, so its speed is lowered
  // to sqrt(25 + 2 · 1000 · 2) = sqrt(4025) ≈ 63.4 and a cruise peak comes before it.
  ASSERT_EQ(
      Plan({Point(0, 0, 5, 100, 1000), Point(50, 0, 100, 100, 1000), Point(52, 0, 5, 100, 1000)}),
      1);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[1].nRamp, 1) << "a new peak before the lowered point";
  EXPECT_DOUBLE_EQ(out[1].dVel, 100);
  EXPECT_EQ(out[2].x, 50);
  EXPECT_NEAR(out[2].dVel, std::sqrt(2 * 1000 * 2 + 25.0), 1e-9);
  EXPECT_NEAR(out[2].dVel, 63.4, 0.05);
  EXPECT_EQ(out[3].dVel, 5);
  EXPECT_TRUE(messages.texts.empty());
  plantest::ExpectPlannedList(input, out, 100, "short brake");
}

TEST_F(TrapezoidPlan, CruiseListComesBackUnchanged) {
  std::vector<MyPoint> in;
  // Six points 3 mm apart in x, alternating between y = 0 and y = 1, each already at cruise speed
  // 100, so nothing ramps and only the two ends count as speed minima.
  for (int i = 0; i < 6; ++i) in.push_back(Point(i * 3.0, (i % 2) * 1.0, 100, 100, 1000));
  ASSERT_EQ(Plan(in), 1);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].x, in[i].x);
    EXPECT_EQ(out[i].dVel, 100);
    EXPECT_EQ(out[i].bSpeedMin, i == 0 || i + 1 == out.size() ? 1 : 0) << i;
  }
}

TEST_F(TrapezoidPlan, MinimaAreMarked) {
  ASSERT_EQ(
      Plan({Point(0, 0, 5, 100, 1000), Point(20, 0, 20, 100, 1000), Point(40, 0, 5, 100, 1000)}),
      1);
  plantest::ExpectPlannedList(input, out, 100, "minima");
  // The middle point at 20 mm/s lies between two ramps up to 100, so it is the only interior
  // minimum.
  int minima = 0;
  for (std::size_t i = 1; i + 1 < out.size(); ++i) minima += out[i].bSpeedMin;
  EXPECT_EQ(minima, 1) << "the 20 mm/s point between two peaks";
}

TEST_F(TrapezoidPlan, RefusedInputs) {
  // The outputs are filled beforehand to show that a refused empty list clears all three.
  out.assign(2, MyPoint{});
  a.assign(1, Gk_Pt());
  b.assign(1, Gk_Pt());
  EXPECT_EQ(Plan({}), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(b.empty());
  // No acceleration or cruise speed to divide by: refused, not divided.
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 1000), Point(10, 0, 5, 100, 0)}), 0);
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 1000), Point(10, 0, 5, 100, -3)}), 0);
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 1000), Point(10, 0, 5, 0, 1000)}), 0);
  // A NaN start speed is refused like a zero or negative acceleration and a zero cruise speed.
  EXPECT_EQ(Plan({Point(0, 0, NAN, 100, 1000), Point(10, 0, 5, 100, 1000)}), 0);
  EXPECT_TRUE(out.empty());
  // With m_bEnable cleared, even a valid list is refused.
  planner.m_bEnable = 0;
  EXPECT_EQ(Plan({Point(0, 0, 5, 100, 1000), Point(10, 0, 5, 100, 1000)}), 0);
}

TEST_F(TrapezoidPlan, BackwardClassificationThatCannotBrake) {
  // C faster than D can reach within the segment.
  MyPoint c = Point(2, 0, 100, 100, 1000), d = Point(0, 0, 5, 100, 1000), n;
  // From 5 mm/s, 2 mm at 1000 mm/s² reach only sqrt(25 + 4000) ≈ 63.4 mm/s, short of C's 100, so
  // the call returns 7 and writes 7 into d.nStyle.
  EXPECT_EQ(planner.GetLineWorkStyle2_1_new_n(c, d, n), 7);
  EXPECT_EQ(d.nStyle, 7);
  // C already at cruise speed with room to spare: no ramp point is given.
  MyPoint c2 = Point(50, 0, 100, 100, 1000), d2 = Point(0, 0, 90, 100, 1000), n2;
  n2.x = 42;
  // Braking from 100 to 90 needs (10000 − 8100) / 2000 = 0.95 mm of the 50 available, so the call
  // returns 1 and marks d2 with 6.
  EXPECT_EQ(planner.GetLineWorkStyle2_1_new_n(c2, d2, n2), 1);
  EXPECT_EQ(d2.nStyle, 6);
}

TEST_F(TrapezoidPlan, TravelMoves) {
  MyPoint from = Point(0, 0, 5, 100, 1000), to = Point(100, 0, 5, 200, 2000);
  Gk_Pt point(-1, -1, 0);
  double peak = -1;
  // Braking from 200 back to 5 at 2000 mm/s² needs (40000 − 25) / 4000 ≈ 9.994 mm, so the braking
  // point lands near x = 90.006 and the peak is the full 200.
  ASSERT_EQ(planner.GetNoneJianSuDian(from, to, point, peak, 2000, 200), 1);
  EXPECT_DOUBLE_EQ(peak, 200);
  EXPECT_NEAR(point.x(), 100 - (40000 - 25) / 4000.0, 1e-9);

  MyPoint near_to = Point(5, 0, 5, 200, 2000);
  ASSERT_EQ(planner.GetNoneJianSuDian(from, near_to, point, peak, 2000, 200), 1);
  // Over 5 mm the peak satisfies v² = (25 + 25 + 20000) / 2 = 10025, about 100.1, reached at the
  // midpoint.
  EXPECT_NEAR(peak, std::sqrt((25 + 25 + 2 * 2000 * 5) / 2.0), 1e-12);
  EXPECT_NEAR(point.x(), 2.5, 1e-12);

  MyPoint fast = Point(0, 0, 200, 200, 2000);
  MyPoint fast_to = Point(10, 0, 200, 200, 2000);
  point = Gk_Pt(7, 7, 0);
  // Start and end are both already at 200, leaving nothing to ramp: the call returns 2 and does
  // not touch point.
  EXPECT_EQ(planner.GetNoneJianSuDian(fast, fast_to, point, peak, 2000, 200), 2);
  EXPECT_EQ(point.x(), 7) << "no room to accelerate: unchanged";
  EXPECT_TRUE(messages.texts.empty());

  MyPoint off = Point(10, 0, 5.01, 200, 2000);
  // An end speed of 5.01 against a start speed of 5 is a mismatch: the call returns 0 and posts
  // exactly one message.
  EXPECT_EQ(planner.GetNoneJianSuDian(from, off, point, peak, 2000, 200), 0);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "启动速度和终止速度不一致，请空跑数据检查数据设置！");

  messages.texts.clear();
  EXPECT_EQ(planner.GetNoneJianSuDian(from, to, point, peak, 0, 200), 0);
  EXPECT_TRUE(messages.texts.empty()) << "no acceleration: refused quietly";
}

TEST(TrapezoidRandomPaths, PreprocessedPolylinesKeepThePlanInvariants) {
  // A fixed seed makes any failure reproducible from the seed and run number printed with it.
  constexpr std::uint64_t kSeed = 901;
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int planned = 0;
  for (int run = 0; run < 1000; ++run) {
    CSpeedplan planner;
    plantest::Messages messages(planner);
    const double start = u(rng) < 0.1 ? 0 : 1 + u(rng) * 20, vmax = 20 + u(rng) * 300;
    const double travel = 50 + u(rng) * 400;
    planner.SetAnalyParameter(0.05 + u(rng) * 0.3, 5 + u(rng) * 30, 0.1);
    planner.SetMotionParameter(start, vmax, vmax, 2 + u(rng) * 20, 2 + u(rng) * 20,
                               200 + u(rng) * 5000, travel, 500 + u(rng) * 5000, 0, 0);
    const plantest::Pts contour = plantest::RandomPolyline(rng);
    auto entity = plantest::Polyline(contour);
    // Lead-in and lead-out edges are attached only when the contour's first and last points share
    // an x.
    if (u(rng) < 0.3 && contour.front().x == contour.back().x) {
      const dpoint2D p0 = contour.front();
      entity->SetStartAndEndEdge(
          plantest::ToList({{p0.x - 3, p0.y - 2}, {p0.x - 1, p0.y - 0.3}, p0}),
          plantest::ToList({p0, {p0.x + 1, p0.y - 2}}));
    }
    auto next = plantest::Polyline({{u(rng) * 100, u(rng) * 100}, {u(rng) * 100, u(rng) * 100}});
    std::vector<CirclePara> table;
    if (u(rng) < 0.5) table = {{1, 10}, {3, 20}, {5, 30}};
    std::vector<MyPoint> list, out;
    std::vector<Gk_Pt> pa, pb;
    const long r = planner.GetPreLinesVel_one_p(entity.get(), u(rng) < 0.6 ? next.get() : nullptr,
                                                list, table, u(rng) < 0.5 ? 1 : 2);
    // Results other than 1 and 2 are skipped, not failed; the count at the end limits how many
    // runs may be skipped.
    if (r != 1 && r != 2) continue;
    // The preprocessed list is copied before planning, so the checks compare against the limits it
    // held.
    const std::vector<MyPoint> limits = list;
    ASSERT_EQ(planner.GetLinesVel_1(list, out, pa, pb), 1) << "seed " << kSeed << " run " << run;
    ++planned;
    // The speed ceiling is the larger of the cutting and travel speeds, since the list may end
    // with a travel move.
    plantest::ExpectPlannedList(limits, out, std::max(vmax, travel),
                                "seed " + std::to_string(kSeed) + " run " + std::to_string(run));
    // Stops at the first failing run rather than repeating failures for the remaining runs.
    if (HasFailure()) return;
  }
  // At least 900 of the 1000 runs must reach planning.
  EXPECT_GT(planned, 900);
}

TEST(TrapezoidRandomPaths, RawListsKeepThePlanInvariants) {
  constexpr std::uint64_t kSeed = 77;
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int run = 0; run < 1000; ++run) {
    CSpeedplan planner;
    plantest::Messages messages(planner);
    std::vector<MyPoint> list;
    double x = 0, y = 0;
    const int n = 2 + int(u(rng) * 40);
    double top = 0;
    for (int i = 0; i < n; ++i) {
      const double vmax = 10 + u(rng) * 300;
      // Each point's start speed is drawn below its own cruise speed, and its acceleration from
      // 100 to 4100.
      MyPoint p = Point(x, y, u(rng) * vmax, vmax, 100 + u(rng) * 4000);
      if (u(rng) < 0.1) p.nStyle = 4;
      if (u(rng) < 0.1) p.nPos = 1;
      // top, the largest cruise speed drawn, is the ceiling the plan is checked against.
      top = std::max(top, vmax);
      list.push_back(p);
      // About 30% of the segments are under 1.5 mm, where peaks often cannot reach cruise speed.
      const double len = u(rng) < 0.3 ? u(rng) * 1.5 : u(rng) * 40;
      const double h = u(rng) * 2 * M_PI;
      x += len * std::cos(h);
      y += len * std::sin(h);
    }
    const std::vector<MyPoint> limits = list;
    std::vector<MyPoint> out;
    std::vector<Gk_Pt> pa, pb;
    ASSERT_EQ(planner.GetLinesVel_1(list, out, pa, pb), 1);
    plantest::ExpectPlannedList(limits, out, top,
                                "seed " + std::to_string(kSeed) + " run " + std::to_string(run));
    if (HasFailure()) return;
  }
}

}  // namespace
