// Path steps: merging, straightening, first stretch, whole-circle test,
// junction and arc speeds, smoothing.
#include <gtest/gtest.h>

#include <cmath>

#include "plan_support.h"
#include "speedplan/planner/speedplan.h"

namespace {

using plantest::Pts;

double Dist(const dpoint2D& a, const dpoint2D& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

TEST(SpeedplanMerge, FineStepsKeepAboutOnePointPerStep) {
  CSpeedplan p;
  p.m_dMinLen = 0.2;
  Pts line;
  // 101 points 0.05 apart run from 0 to 5, and a last point follows only 0.003 further on. With a
  // minimum length of 0.2, about one point in four should survive. The spacing loop skips the
  // final step, which may be short because the last point is kept as it is.
  for (int i = 0; i <= 100; ++i) line.push_back({i * 0.05, 0.0});
  line.push_back({5.003, 0.0});  // a last point close to the one before
  // A return of 1 means a path remains after merging; the cases below show that 3 means it
  // collapsed.
  ASSERT_EQ(p.RongHe(line), 1);
  EXPECT_GE(line.size(), 21u);
  EXPECT_LE(line.size(), 28u);
  EXPECT_EQ(line.back().x, 5.003) << "the last point is always kept";
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    EXPECT_GT(Dist(line[i - 1], line[i]), 0.15) << i;
    EXPECT_LT(Dist(line[i - 1], line[i]), 0.26) << i;
  }
}

TEST(SpeedplanMerge, KeepsTheCornerBeforeALongSegment) {
  CSpeedplan p;
  p.m_dMinLen = 0.2;
  // Short steps up to (0.1, 0), then a long segment: the corner stays.
  Pts path = {{0, 0}, {0.05, 0}, {0.1, 0}, {0.1, 5}, {0.1, 10}};
  // The steps before (0.1, 0) are shorter than m_dMinLen. The corner must still survive as
  // path[1], because a 5-long segment follows it.
  ASSERT_EQ(p.RongHe(path), 1);
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path[1].x, 0.1);
  EXPECT_EQ(path[1].y, 0.0);
}

TEST(SpeedplanMerge, APathThatMergesIntoAPointIsReported) {
  CSpeedplan p;
  p.m_dMinLen = 0.2;
  // Every point lies within 0.004 of (1, 1), so the whole path merges into a single spot. A single
  // point and an empty list are reported the same way.
  Pts dot = {{1, 1}, {1.004, 1}, {1.004, 1.004}, {1, 1}};
  EXPECT_EQ(p.RongHe(dot), 3);
  Pts single = {{2, 2}};
  EXPECT_EQ(p.RongHe(single), 3);
  Pts empty;
  EXPECT_EQ(p.RongHe(empty), 3);
  Pts two = {{0, 0}, {0, 0.005}};
  // Two distinct points give 1 even though they are only 0.005 apart, well under m_dMinLen.
  EXPECT_EQ(p.RongHe(two), 1) << "two distinct points stay a path";
}

TEST(SpeedplanStraighten, RunsWithinTheToleranceBecomeChords) {
  CSpeedplan p;
  Pts zig;
  // The zigzag alternates y between 0 and 0.02, inside the 0.05 tolerance. All 41 points should
  // reduce to the chord (0, 0)–(20, 0), followed by the real turn to (20, 10).
  for (int i = 0; i <= 40; ++i) zig.push_back({i * 0.5, (i % 2) * 0.02});
  zig.push_back({20, 10});
  Pts straightened = zig;
  ASSERT_EQ(p.LaZhi(straightened, 0.05), 1);
  ASSERT_EQ(straightened.size(), 3u);
  EXPECT_EQ(straightened[1].x, 20.0);
  EXPECT_EQ(straightened.back().y, 10.0);

  Pts tight = zig;
  p.LaZhi(tight, 0.00005);  // below 0.0001: nothing changes
  EXPECT_EQ(tight.size(), zig.size());
  Pts strict = zig;
  p.LaZhi(strict, 0.005);  // the zigzag exceeds the tolerance everywhere
  EXPECT_EQ(strict.size(), zig.size());

  // Runs are cut after 300 mm: each run keeps its start.
  Pts long_line;
  // 1001 points 1 apart. The kept points step by 301 (0, 301, 602, 903), then the last point,
  // 1000.
  for (int i = 0; i <= 1000; ++i) long_line.push_back({double(i), 0.0});
  p.LaZhi(long_line, 0.01);
  ASSERT_EQ(long_line.size(), 5u);
  EXPECT_EQ(long_line[1].x, 301.0);
  EXPECT_EQ(long_line[3].x, 903.0);
  EXPECT_EQ(long_line[4].x, 1000.0);
}

TEST(SpeedplanFirstStretch, ClosedPathsOnly) {
  CSpeedplan p;
  SpeedplanPath square = plantest::PathOf(plantest::Square(10));
  Pts stretch = {{99, 99}};
  // Any earlier content of the output list is replaced. The stretch begins at the square's second
  // point (10, 0) and ends 2 up the next edge.
  ASSERT_EQ(p.FenKou(square, stretch, 12), 1);
  EXPECT_TRUE(square.closed);
  ASSERT_EQ(stretch.size(), 2u);
  EXPECT_EQ(stretch[0].x, 10);
  EXPECT_EQ(stretch[0].y, 0);
  EXPECT_NEAR(stretch[1].x, 10, 1e-12);
  EXPECT_NEAR(stretch[1].y, 2, 1e-12);

  Pts all;
  // The whole square comes back as four points, not the five of its contour, which repeats its
  // first point.
  p.FenKou(square, all, 100);  // longer than the path: the whole path
  EXPECT_EQ(all.size(), 4u);

  SpeedplanPath open = plantest::PathOf({{0, 0}, {10, 0}, {10, 10}});
  // The flag says closed but the ends differ. FenKou must clear the flag and leave the output list
  // alone.
  open.closed = true;
  Pts untouched = {{7, 7}};
  p.FenKou(open, untouched, 5);
  EXPECT_FALSE(open.closed);
  EXPECT_EQ(untouched.size(), 1u) << "an open path gives nothing";

  // Through the entity: the closed flag is written back.
  auto entity = plantest::Polyline(plantest::Square(10));
  // This clears the entity's closed flag before the call. The expected result shows FenKou setting
  // it again, since the square's ends meet. A length of 0.0005 yields no stretch.
  static_cast<Dw_Drawable&>(*entity).closed(0);
  Pts via;
  p.FenKou(entity.get(), via, 0.0005);
  EXPECT_TRUE(entity->IsClosed());
  EXPECT_TRUE(via.empty());
}

TEST(SpeedplanWholeCircle, RoundClosedContoursOnly) {
  CSpeedplan p;
  double r = 0;
  SpeedplanPath circle = plantest::PathOf(plantest::Circle(5, 5, 10, 36));
  EXPECT_TRUE(p.GeomisCircle(circle, r));
  EXPECT_NEAR(r, 10, 1e-6);
  EXPECT_TRUE(circle.closed);

  SpeedplanPath square = plantest::PathOf(plantest::Square(10));
  // r still holds 10 from the circle. The zero checked below shows that a failed test resets it.
  EXPECT_FALSE(p.GeomisCircle(square, r));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(square.closed);

  Pts ellipse;
  // Indexing with i % 40 makes the last point equal the first exactly. The contour is closed but
  // has semi-axes 15 and 10.
  for (int i = 0; i <= 40; ++i) {
    const double t = 2 * M_PI * (i % 40) / 40;
    ellipse.push_back({15 * std::cos(t), 10 * std::sin(t)});
  }
  SpeedplanPath oval = plantest::PathOf(ellipse);
  EXPECT_FALSE(p.GeomisCircle(oval, r));

  Pts arc = plantest::Circle(0, 0, 10, 36);
  // Dropping two points leaves an open arc of 34 segments, whose stale closed flag is cleared.
  arc.pop_back();
  arc.pop_back();
  SpeedplanPath open = plantest::PathOf(arc);
  open.closed = true;
  EXPECT_FALSE(p.GeomisCircle(open, r));
  EXPECT_FALSE(open.closed);
}

TEST(SpeedplanJunction, CornerSpeedFromTheAxisFactors) {
  CSpeedplan p;
  p.SetMotionParameter(2, 100, 100, 5, 8, 1000, 200, 2000, 0, 0);
  MyPoint corner = plantest::Point(10, 0, 0, 100, 1000);
  // The incoming direction (1, 0) turns into (0, 1). X allows 5 and Y allows 8, and the smaller,
  // 5, is the result. dAngle is the angle between the segments at the corner, so a straight run
  // gives 180.
  ASSERT_EQ(p.GetMypointVel({0, 0}, corner, {10, 10}), 1);
  EXPECT_DOUBLE_EQ(corner.dAngle, 90);
  EXPECT_DOUBLE_EQ(corner.dVel, 5) << "X: 5 / |1 - 0|, Y: 8 / |0 - 1|";

  MyPoint straight = plantest::Point(10, 0, 0, 100, 1000);
  p.GetMypointVel({0, 0}, straight, {20, 0});
  EXPECT_DOUBLE_EQ(straight.dVel, 100);
  EXPECT_DOUBLE_EQ(straight.dAngle, 180);

  MyPoint back = plantest::Point(10, 0, 0, 100, 1000);
  // The path doubles back, so the X direction flips from 1 to -1, a change of 2.
  p.GetMypointVel({0, 0}, back, {0, 0});
  EXPECT_DOUBLE_EQ(back.dVel, 2.5) << "5 / |1 - (-1)|";

  MyPoint same = plantest::Point(10, 0, 42, 100, 1000);
  // The next point coincides with the corner. This zero-length segment gives 0 and no speed.
  EXPECT_EQ(p.GetMypointVel({0, 0}, same, {10, 0}), 0);
  EXPECT_EQ(same.dVel, 42) << "left unchanged";

  // A start speed at or above the cruise speed pins the result to it.
  p.SetMotionParameter(150, 100, 100, 5, 8, 1000, 200, 2000, 0, 0);
  MyPoint pinned = plantest::Point(10, 0, 0, 100, 1000);
  p.GetMypointVel({0, 0}, pinned, {10, 10});
  EXPECT_DOUBLE_EQ(pinned.dVel, 100);
}

TEST(SpeedplanArcSpeed, TableAndFlag) {
  CSpeedplan p;  // amax 1000
  const std::vector<CirclePara> table = {{1, 10}, {3, 20}, {5, 30}};
  struct Case {
    double a, b, r, k;
    bool ok;
    double out;
    int flag;  // -1 unchanged
  };
  const Case cases[] = {
      {5, 100, 0.5, 1, true, 10, 0},     // first entry with r ≤ dSize/2
      {5, 100, 1.5, 1, true, 20, 0},     // exactly dSize/2 counts
      {5, 100, 2.6, 1, true, 51, 0},     // no entry: sqrt(2.6 · 1000) = 51
      {5, 40, 100, 1, true, 40, 0},      // capped at b
      {15, 100, 0.5, 1, true, 10, 1},    // below a: flagged, kept
      {9.8, 100, 0.5, 1, true, 9.8, 1},  // within 0.5 of a: raised to a
      {5, 100, 0, 1, true, 100, -1},     // no radius: b, flag untouched
      {-1, 100, 1, 1, false, -7, -1},    // refused
      {5, 0, 1, 1, false, -7, -1},
  };
  for (const Case& c : cases) {
    // -7 and true are markers, so an output left unchanged by GetVel can be detected.
    double out = -7;
    bool flag = true;
    const bool before = flag;
    EXPECT_EQ(p.GetVel(c.a, c.b, c.r, c.k, table, out, flag), c.ok) << c.r;
    // 51 marks the case that uses no table entry; the actual value, sqrt(2600), is about 50.99 and
    // is checked with a tolerance.
    if (c.out == 51) {
      EXPECT_NEAR(out, std::sqrt(2600.0), 1e-12);
    } else {
      EXPECT_DOUBLE_EQ(out, c.out) << c.a << " " << c.r;
    }
    if (c.flag >= 0) {
      EXPECT_EQ(flag, c.flag == 1) << c.a << " " << c.r;
    } else {
      EXPECT_EQ(flag, before);
    }
  }
}

TEST(SpeedplanSmoothing, CornersBecomeThreePoints) {
  CSpeedplan p;
  Pts corner = {{0, 0}, {10, 0}, {10, 10}};
  // The corner at (10, 0) becomes three points: 0.2 back on the incoming leg, (9.95, 0.05) inside
  // the corner, and 0.2 along the outgoing leg.
  ASSERT_EQ(p.SmoothList(corner), 1);
  ASSERT_EQ(corner.size(), 5u);
  EXPECT_NEAR(corner[1].x, 9.8, 1e-12);
  EXPECT_NEAR(corner[2].x, 9.95, 1e-12);
  EXPECT_NEAR(corner[2].y, 0.05, 1e-12);
  EXPECT_NEAR(corner[3].y, 0.2, 1e-12);

  // The array form only takes flat corners between short segments.
  dpoint2D arr[8] = {{0, 0}, {10, 0}, {10, 10}};
  int n = 3;
  ASSERT_EQ(p.SmoothList(arr, n, 8), 1);
  EXPECT_EQ(n, 3) << "90 degrees is outside 120 to 175";
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // A 30-degree turn between legs of 1.5 gives a 150-degree corner, inside the accepted range. The
  // first new point lies 0.3 back, at x 1.2.
  dpoint2D flat[8] = {{0, 0}, {1.5, 0}, {1.5 + 1.5 * c, 1.5 * s}};
  n = 3;
  ASSERT_EQ(p.SmoothList(flat, n, 8), 1);
  ASSERT_EQ(n, 5);
  EXPECT_NEAR(flat[1].x, 1.2, 1e-12);
  dpoint2D tiny[4] = {{0, 0}, {1.5, 0}, {1.5 + 1.5 * c, 1.5 * s}};
  n = 3;
  // Capacity 4 cannot hold the five points a smoothed corner needs. The call returns 0 and n is
  // unchanged.
  EXPECT_EQ(p.SmoothList(tiny, n, 4), 0) << "no room for the result";
  EXPECT_EQ(n, 3);

  const double a[3] = {1, 0, 0}, b[3] = {0, 2, 0};
  // The third argument is the number of coordinates compared. Two gives a right angle in radians,
  // and identical vectors give 0. The test expects 0 for a count of 4.
  EXPECT_DOUBLE_EQ(p.angle_between_My(a, b, 2), M_PI / 2);
  EXPECT_DOUBLE_EQ(p.angle_between_My(a, a, 3), 0);
  EXPECT_EQ(p.angle_between_My(a, b, 4), 0);
}

}  // namespace
