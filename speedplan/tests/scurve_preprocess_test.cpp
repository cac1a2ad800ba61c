// S-curve preprocessing: overcut, fillets and their speeds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plan_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Polyline;
using plantest::Pts;

// Start 5, cruise 100, acceleration 1000, travel 300 / 5000.
class SCurvePreprocess : public testing::Test {
 protected:
  // Fixture limits: the third analysis value, 0.1, is the allowed distance of a fillet's middle
  // from its corner, and every test starts from these limits with a fresh planner and an empty
  // message list.
  SCurvePreprocess() : messages(planner) {
    planner.SetAnalyParameter(0.2, 15, 0.1);
    planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 5000, 150, 40000);
  }
  // Builds a fresh entity per call, so a test can rerun it; returns 1 for a lone path, 2 when a
  // next entity is given, and 3 when the path merges into a point.
  long Run(const Pts& contour, double overcut = 0, int mode = 2, Dw_Drawable* next = nullptr) {
    auto entity = Polyline(contour);
    return planner.GetPreLinesVel_newone_p_s(entity.get(), next, out, overcut, {}, mode);
  }
  // A fillet's first point is the only kind of point with dRadius > 0 (T1 carries r). The pointers
  // go into out and dangle after the next Run.
  std::vector<const MyPoint*> FilletStarts() const {
    std::vector<const MyPoint*> starts;
    for (const MyPoint& p : out)
      if (p.dRadius > 0) starts.push_back(&p);
    return starts;
  }

  CSpeedplan planner;
  plantest::Messages messages;
  std::vector<MyPoint> out;
};

TEST_F(SCurvePreprocess, RightAngleFillet) {
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10, 10}}), 1);
  // For a corner of angle 2h the arc's middle lies r(1/sin h − 1) from the corner; at 90°, h =
  // 45°, so r = 0.1 / 0.4142.
  const double r = 0.1 / (1 / std::sin(M_PI / 4) - 1);  // 0.2414
  // 29 points in all.
  ASSERT_EQ(out.size(), 1 + 1 + 25 + 1 + 1u) << "start, T1, 25 arc points, T2, end";
  // The tangent length is r / tan h, which equals r at 90°, so T1 sits at x = 9.7586.
  EXPECT_NEAR(out[1].x, 10 - r, 1e-12);
  EXPECT_NEAR(out[1].dRadius, r, 1e-12);
  // out[27] is T2, r up the second leg.
  EXPECT_NEAR(out[27].x, 10, 1e-12);
  EXPECT_NEAR(out[27].y, r, 1e-12);
  // The arc's middle lies exactly the allowed deviation from the corner.
  const MyPoint& mid = out[1 + 13];
  EXPECT_NEAR(std::hypot(10 - mid.x, mid.y), 0.1, 2e-4);
  // The arc speed is √(r·A)·0.7 with A = 1000, so √241.4·0.7 ≈ 10.9 mm/s, well under the cruise of
  // 100.
  const double va = std::sqrt(r * 1000) * 0.7;
  // T1 and all 25 arc points carry the arc speed, while T2 gets the 100 limit back.
  for (int i = 1; i <= 26; ++i) EXPECT_NEAR(out[i].dVel, va, 1e-12) << i;
  EXPECT_EQ(out[27].dMaxVel, 100);
  // The end point is marked 3 and slows to the start speed of 5.
  EXPECT_EQ(out.back().nPos, 3);
  EXPECT_EQ(out.back().dVel, 5);
}

TEST_F(SCurvePreprocess, ArcSpeedOfAOneMillimetreFillet) {
  // A deviation of 0.4142 gives r = 1 at 90°, so the arc speed is √1000 times the mode's factor.
  planner.SetAnalyParameter(0.2, 15, 1 / std::sin(M_PI / 4) - 1);  // deviation for r = 1 at 90°
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10, 10}}, 0, 2), 1);
  EXPECT_NEAR(out[1].dRadius, 1, 1e-9);
  EXPECT_NEAR(out[1].dVel, std::sqrt(1000.0) * 0.7, 1e-9) << "22.1 mm/s";
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10, 10}}, 0, 1), 1);
  // Mode 1 uses 0.595 in place of mode 2's 0.7.
  EXPECT_NEAR(out[1].dVel, std::sqrt(1000.0) * 0.595, 1e-9) << "18.8 mm/s";
}

TEST_F(SCurvePreprocess, CloseCornersShareTheirRadius) {
  // Two 90° corners only 0.3 apart: each would want r = 0.2414, a tangent length of 0.2414, and
  // 2·0.2414 > 0.3. Each gets half the leg instead, so r = 0.15.
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10, 0.3}, {0, 0.3}}), 1);
  const auto starts = FilletStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NEAR(starts[0]->dRadius, 0.15, 1e-12);
  EXPECT_NEAR(starts[1]->dRadius, 0.15, 1e-12);
  // The second fillet starts where the first one ends.
  EXPECT_NEAR(starts[1]->x, 10, 1e-12);
  EXPECT_NEAR(starts[1]->y, 0.15, 1e-12);
}

TEST_F(SCurvePreprocess, ClosedSquareRunsPastItsStartByTheOvercut) {
  // A closed square of side 10 with overcut 2 starts at (0,0) and ends at (2,0), past its start.
  ASSERT_EQ(Run(plantest::Square(10), 2), 1);
  EXPECT_EQ(out.front().x, 0);
  EXPECT_EQ(out.front().nPos, 1);
  EXPECT_NEAR(out.back().x, 2, 1e-12);
  EXPECT_NEAR(out.back().y, 0, 1e-12);
  EXPECT_EQ(out.back().nPos, 3);
  EXPECT_EQ(FilletStarts().size(), 4u) << "the start corner is cut round too";
  // Four fillets each trade 2r of straight for an arc of πr/2, saving about 0.10 each. So 40 + 2 −
  // 0.41 ≈ 41.6 lies between the bounds.
  double length = 0;
  for (std::size_t i = 1; i < out.size(); ++i)
    length += std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y);
  EXPECT_GT(length, 41);
  EXPECT_LT(length, 42);
  // An open path or one with leads gets no overcut.
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10, 10}}, 2), 1);
  EXPECT_EQ(out.back().y, 10);
}

TEST_F(SCurvePreprocess, StraightOnPointsNearThePreviousOneAreDropped) {
  planner.m_dErrorLen = 0.00005;  // keeps the straightening out of the way
  // (10.03, 0) lies straight on, 0.03 past (10, 0), and is dropped.
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10.03, 0}, {20, 0}}), 1);
  ASSERT_EQ(out.size(), 3u);
  // With no turn left, the vertex keeps the cruise speed.
  EXPECT_EQ(out[1].x, 10);
  EXPECT_EQ(out[1].dVel, 100);
}

TEST_F(SCurvePreprocess, MergeStepFollowsTheEntitySize) {
  // Side 4 gives a merge step of 0.01 and side 5 gives 0.05.
  ASSERT_EQ(Run(plantest::Square(4)), 1);
  EXPECT_EQ(planner.m_dMinLen, 0.01);
  ASSERT_EQ(Run(plantest::Square(5)), 1);
  EXPECT_EQ(planner.m_dMinLen, 0.05);
  // A path that merges into a point is one.
  EXPECT_EQ(Run({{0, 0}, {0.004, 0}, {0.004, 0.004}, {0, 0}}), 3);
}

TEST_F(SCurvePreprocess, OneSpeedListEndsAtTheTravelTarget) {
  // A start speed of 150 is above the cruise of 100, which makes a one-speed list.
  planner.SetMotionParameter(150, 100, 100, 5, 5, 1000, 300, 5000, 150, 40000);
  auto next = Polyline({{50, 50}, {60, 50}});
  // No fillet points appear. The path's end is limited to the travel speed of 300, and the next
  // entity's start (50,50) is appended marked 1.
  ASSERT_EQ(Run({{0, 0}, {10, 0}, {10, 10}}, 0, 2, next.get()), 2);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2].nPos, 3);
  EXPECT_EQ(out[2].dMaxVel, 300);
  EXPECT_EQ(out[3].x, 50);
  EXPECT_EQ(out[3].nPos, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].dVel, 100);
}

// Distance from p to the polyline.
double ToPolyline(const dpoint2D& p, const Pts& line) {
  // With fewer than two points no segment is measured and 1e300 comes back.
  double best = 1e300;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const dpoint2D a = line[i - 1], b = line[i];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is the projection onto segment a–b, clamped so the nearest point stays on the segment.
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

TEST(SCurveFillets, DeviationStaysWithinTheAllowedError) {
  constexpr std::uint64_t kSeed = 17;
  // A fixed seed, printed in every failure, makes a failing run repeatable.
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int run = 0; run < 300; ++run) {
    CSpeedplan planner;
    plantest::Messages messages(planner);
    // e lies in [0.03, 0.63).
    const double e = 0.03 + u(rng) * 0.6;
    planner.SetAnalyParameter(0.2, 15, e);
    planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 300, 5000, 150, 40000);
    // Corners between 6 and 175 degrees on segments of 2 mm or more, so the
    // straightening keeps every vertex.
    Pts line = {{0, 0}};
    double heading = 0;
    for (int i = 0; i < 3 + int(u(rng) * 10); ++i) {
      // Segments run 2–4 mm or 2–32 mm.
      const double len = 2 + u(rng) * (u(rng) < 0.5 ? 2 : 30);
      line.push_back(
          {line.back().x + len * std::cos(heading), line.back().y + len * std::sin(heading)});
      // Turns of 5–174° make corners of 6–175°.
      heading += (u(rng) < 0.5 ? 1 : -1) * (5 + u(rng) * 169) * M_PI / 180;
    }
    std::vector<MyPoint> out;
    auto entity = plantest::Polyline(line);
    ASSERT_EQ(planner.GetPreLinesVel_newone_p_s(entity.get(), nullptr, out, 0, {}, 2), 1);
    const std::string where = "seed " + std::to_string(kSeed) + " run " + std::to_string(run);
    for (const MyPoint& p : out)
      ASSERT_LE(ToPolyline({p.x, p.y}, line), e * (1 + 1e-9) + 1e-12) << where;
    // Each fillet's middle lies no farther from its corner than allowed.
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
      const dpoint2D a = line[i - 1], p = line[i], b = line[i + 1];
      // The heading change is wrapped into [−π, π] and taken unsigned.
      const double turn = std::fabs(std::remainder(
          std::atan2(b.y - p.y, b.x - p.x) - std::atan2(p.y - a.y, p.x - a.x), 2 * M_PI));
      const double half = (M_PI - turn) / 2;  // half the corner angle
      for (const MyPoint& q : out) {
        if (!(q.dRadius > 0)) continue;
        // A fillet belongs to corner i only if its start lies on segment a–p at tangent length r /
        // tan(half) from p.
        const double along = std::hypot(p.x - q.x, p.y - q.y);
        if (std::fabs(along - q.dRadius / std::tan(half)) > 1e-9 ||
            ToPolyline({q.x, q.y}, {a, p}) > 1e-9)
          continue;
        // Its middle's distance from the corner, r(1/sin(half) − 1), must not exceed e.
        EXPECT_LE((1 / std::sin(half) - 1) * q.dRadius, e * (1 + 1e-9)) << where << " corner " << i;
      }
    }
  }
}

}  // namespace
