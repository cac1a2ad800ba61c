// The older exported builders.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plan_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Polyline;
using plantest::Pts;

// Every test starts with a step of 0.1, a start speed of 5, a maximum speed of 100, a working
// acceleration of 1000 and a minimum acceleration of 300. count starts at −1 so that a builder's
// write to it can be seen.
class OlderBuilders : public testing::Test {
 protected:
  OlderBuilders() : messages(planner) {
    planner.SetAnalyParameter(0.1, 15, 0.1);
    planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 200, 2000, 0, 0);
    planner.SetMinAcc(300);
  }
  CSpeedplan planner;
  plantest::Messages messages;
  std::vector<MyPoint> out;
  std::vector<Gk_Pt> unused;
  int count = -1;
};

// Each builder gets an out list holding two stale records. With planning disabled, each must
// return 0 and leave the list empty.
TEST_F(OlderBuilders, DisabledPlanningRefusesAll) {
  auto square = Polyline(plantest::Square(10));
  planner.m_bEnable = 0;
  out.assign(2, MyPoint{});
  EXPECT_EQ(planner.GetPreLinesVel_one_new(square.get(), out, unused, count, Gk_Pt(), 0, 0, false),
            0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(count, 0);
  out.assign(2, MyPoint{});
  EXPECT_EQ(planner.GetPreLinesVel_one1_new(square.get(), out, unused, count, Gk_Pt(), 50, 100, 0,
                                            0, false),
            0);
  EXPECT_TRUE(out.empty());
  out.assign(2, MyPoint{});
  EXPECT_EQ(planner.GetZhenJinLinesOneData(square.get(), out, count, Gk_Pt(), 0, 0, false), 0);
  EXPECT_TRUE(out.empty());
}

// A two-point contour of length 0.05, below the step 0.1, gives 3. A null entity gives 1 with
// nothing written.
TEST_F(OlderBuilders, ShortContoursAndNonCurves) {
  auto tiny = Polyline({{0, 0}, {0.05, 0}});
  EXPECT_EQ(planner.GetPreLinesVel_one_new(tiny.get(), out, unused, count, Gk_Pt(), 0, 0, false),
            3);
  EXPECT_EQ(planner.GetPreLinesVel_one_new(nullptr, out, unused, count, Gk_Pt(), 0, 0, false), 1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(planner.m_dMinLen, 0.1) << "the older builders keep the configured step";
}

TEST_F(OlderBuilders, SquareAtTheStartSpeed) {
  // The square yields five records, all at the start speed 5 with acceleration 0. Every record but
  // the last has nPos 1.
  auto square = Polyline(plantest::Square(10));
  ASSERT_EQ(planner.GetZhenJinLinesOneData(square.get(), out, count, Gk_Pt(), 0, 0, false), 1);
  ASSERT_EQ(out.size(), 5u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].dVel, 5);
    EXPECT_EQ(out[i].dMaxVel, 100);
    EXPECT_EQ(out[i].dAcc, 0);
    EXPECT_EQ(out[i].nPos, i + 1 < out.size() ? 1 : 0);
  }
  EXPECT_EQ(out.back().nEnd, 1);
  EXPECT_EQ(out.back().bCut, 0);
  EXPECT_EQ(out.back().nRamp, 0);
  // With an overcut the first 2 mm are cut again.
  ASSERT_EQ(planner.GetZhenJinLinesOneData(square.get(), out, count, Gk_Pt(), 2, 0, false), 1);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_NEAR(out.back().x, 2, 1e-12);
}

TEST_F(OlderBuilders, OneSpeedAndEndSpeed) {
  auto line = Polyline({{0, 0}, {5, 0}, {10, 0}});
  // A start speed of 150 above the maximum of 100 selects one-speed planning, which returns 2 and
  // runs every record at 100.
  planner.SetMotionParameter(150, 100, 100, 5, 5, 1000, 200, 2000, 0, 0);
  ASSERT_EQ(planner.GetPreLinesVel_one_new(line.get(), out, unused, count, Gk_Pt(), 0, 0, false),
            2);
  for (const MyPoint& p : out) EXPECT_EQ(p.dVel, 100);

  planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 200, 2000, 0, 0);
  ASSERT_EQ(planner.GetPreLinesVel_one1_new(line.get(), out, unused, count, Gk_Pt(20, 0, 0), 1000,
                                            100, 0, 0, false),
            1);
  // The expected end speed is √(v0² + 2·a·d) with v0 = 5, a = 100 and d = 10 from (10, 0) to the
  // target (20, 0): √2025 = 45.
  EXPECT_NEAR(out.back().dVel, std::sqrt(25.0 + 2 * 10 * 100), 1e-9)
      << "the end speed towards the position";
  EXPECT_EQ(out.back().x, 10);
}

TEST_F(OlderBuilders, RandomContoursKeepEveryPointInOrder) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Each of the 300 contours has 2 to 31 segments. The heading drifts by up to ±1.5 rad per
  // segment, and lengths fall between 0.5 and 3.5 or between 0.5 and 30.5. Odd runs use the
  // builder with a random travel target.
  for (int run = 0; run < 300; ++run) {
    Pts contour = {{0, 0}};
    double h = 0;
    const int n = 2 + int(u(rng) * 30);
    for (int i = 0; i < n; ++i) {
      h += (u(rng) - 0.5) * 3;
      const double len = 0.5 + (u(rng) < 0.5 ? u(rng) * 3 : u(rng) * 30);
      contour.push_back(
          {contour.back().x + len * std::cos(h), contour.back().y + len * std::sin(h)});
    }
    auto entity = Polyline(contour);
    const bool with_end = run % 2 == 1;
    const long r = with_end ? planner.GetPreLinesVel_one1_new(entity.get(), out, unused, count,
                                                              Gk_Pt(u(rng) * 50, u(rng) * 50, 0),
                                                              80, 500, 0, 0, false)
                            : planner.GetPreLinesVel_one_new(entity.get(), out, unused, count,
                                                             Gk_Pt(), 0, 0, false);
    ASSERT_EQ(r, 1) << run;
    std::size_t k = 0;
    for (const MyPoint& p : out) {
      // k advances only on an exact coordinate match, so inserted points may sit between the
      // original ones, but each original point must appear in order.
      if (k < contour.size() && p.x == contour[k].x && p.y == contour[k].y) ++k;
      EXPECT_GE(p.dVel, 5 - 1e-12);
      EXPECT_LE(p.dVel, 100 + 1e-12);
      // Every record must carry either the working acceleration 1000 or the minimum acceleration
      // 300.
      EXPECT_TRUE(p.dAcc == 1000 || p.dAcc == 300) << p.dAcc;
    }
    ASSERT_EQ(k, contour.size()) << "run " << run << ": contour point " << k << " missing";
    EXPECT_EQ(out.front().nPos, 1);
    EXPECT_EQ(out.back().nEnd, 1);
  }
}

}  // namespace
