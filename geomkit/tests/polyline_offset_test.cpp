#include "geomkit/planar/polyline_offset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geomkit/planar/planar_algorithms.h"

namespace {

using Pts = std::vector<Gk_Pt>;

std::string show(const Pts& pts) {
  std::string s;
  for (const Gk_Pt& p : pts) {
    s += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") ";
  }
  return s;
}

void expect_points(const Pts& got, const Pts& want, double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size()) << "got " << show(got);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x(), want[i].x(), tol) << "point " << i << " of " << show(got);
    EXPECT_NEAR(got[i].y(), want[i].y(), tol) << "point " << i << " of " << show(got);
  }
}

struct OffsetResult {
  long status = 0;
  Pts pts;
};

// Runs the offset with an output array one larger than the input, as the
// resizing callers allocate it; unwritten slots must stay untouched.
OffsetResult offset_new(const Pts& in, bool closed, int nearest, Gk_Pt ref, double d) {
  const Gk_Pt guard(12345.0, 678.0, 9.0);
  Pts out(in.size() + 1, guard);
  int n = -7;
  OffsetResult r;
  r.status = api_dw_offset_pts_new(in.data(), static_cast<int>(in.size()), closed, nearest, ref, d,
                                   out.data(), n, 50, 121.0);
  if (r.status == 0) {
    EXPECT_EQ(n, -7) << "out_n written on failure";
  } else {
    EXPECT_GE(n, 0);
    EXPECT_LE(n, static_cast<int>(in.size()));
    r.pts.assign(out.begin(), out.begin() + n);
  }
  for (size_t i = r.status == 0 ? 0 : static_cast<size_t>(n); i < out.size(); ++i) {
    EXPECT_EQ(out[i].x(), guard.x()) << "slot " << i << " written";
  }
  return r;
}

Pts reversed_path(Pts p) {
  std::reverse(p.begin(), p.end());
  return p;
}

const Pts kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
const Pts kSlot = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {6, 10, 0}, {6, 3, 0},
                   {4, 3, 0}, {4, 10, 0}, {0, 10, 0},  {0, 0, 0}};
const Gk_Pt kCentre(5, 5, 0);

TEST(GkOffsetNew, SquareInwardAndOutward) {
  // All four corners are as far from the centre: the first candidate (the
  // corner after the first record) starts the result.
  expect_points(offset_new(kSquare, true, 1, kCentre, 1.0).pts,
                {{9, 1, 0}, {9, 9, 0}, {1, 9, 0}, {1, 1, 0}, {9, 1, 0}});
  expect_points(offset_new(kSquare, true, 1, kCentre, -1.0).pts,
                {{11, -1, 0}, {11, 11, 0}, {-1, 11, 0}, {-1, -1, 0}, {11, -1, 0}});
}

TEST(GkOffsetNew, PositiveDistanceIsInwardForEitherOrientation) {
  const OffsetResult r = offset_new(reversed_path(kSquare), true, 1, kCentre, 1.0);
  ASSERT_EQ(r.status, 1);
  ASSERT_EQ(r.pts.size(), 5u);
  for (const Gk_Pt& p : r.pts) {
    EXPECT_NEAR(std::fabs(p.x() - 5.0), 4.0, 1e-9) << show(r.pts);
    EXPECT_NEAR(std::fabs(p.y() - 5.0), 4.0, 1e-9) << show(r.pts);
  }
  EXPECT_NEAR(cal_pts_area(r.pts.data(), 5), 64.0, 1e-9);
}

TEST(GkOffsetNew, ContourStartingAtItsLeftmostCornerGoesInward) {
  // The closing repeat of the first point must not decide the side.
  const Pts triangle = {{0, 0, 0}, {10, -1, 0}, {5, 5, 0}, {0, 0, 0}};
  const double area = cal_pts_area(triangle.data(), 4);
  for (const Pts& ring : {triangle, reversed_path(triangle)}) {
    const OffsetResult in = offset_new(ring, true, 1, kCentre, 0.5);
    const OffsetResult out = offset_new(ring, true, 1, kCentre, -0.5);
    ASSERT_EQ(in.pts.size(), 4u);
    ASSERT_EQ(out.pts.size(), 4u);
    EXPECT_LT(cal_pts_area(in.pts.data(), 4), area);
    EXPECT_GT(cal_pts_area(out.pts.data(), 4), area);
  }
}

TEST(GkOffsetNew, SlotInwardByHalf) {
  expect_points(offset_new(kSlot, true, 1, kCentre, 0.5).pts, {{6.5, 2.5, 0},
                                                               {3.5, 2.5, 0},
                                                               {3.5, 9.5, 0},
                                                               {0.5, 9.5, 0},
                                                               {0.5, 0.5, 0},
                                                               {9.5, 0.5, 0},
                                                               {9.5, 9.5, 0},
                                                               {6.5, 9.5, 0},
                                                               {6.5, 2.5, 0}});
}

TEST(GkOffsetNew, SlotOutwardJumpsOverTheCrossedWalls) {
  // The walls of the slot cross when moved out by 1.5; the crossing appears
  // twice, as the end of one kept record and as a record of length zero.
  expect_points(offset_new(kSlot, true, 0, kCentre, -1.5).pts, {{11.5, -1.5, 0},
                                                                {11.5, 11.5, 0},
                                                                {5.5, 11.5, 0},
                                                                {5.5, 11.5, 0},
                                                                {-1.5, 11.5, 0},
                                                                {-1.5, -1.5, 0},
                                                                {11.5, -1.5, 0}});
}

TEST(GkOffsetNew, NearestAndFarthestStartCorners) {
  // ref near the top-left corner: nearest starts there, farthest at the
  // opposite corner.
  const Gk_Pt ref(0, 10, 0);
  const OffsetResult nearest = offset_new(kSquare, true, 1, ref, 1.0);
  const OffsetResult farthest = offset_new(kSquare, true, 0, ref, 1.0);
  ASSERT_EQ(nearest.status, 1);
  ASSERT_EQ(farthest.status, 1);
  EXPECT_NEAR(nearest.pts.front().x(), 1.0, 1e-12);
  EXPECT_NEAR(nearest.pts.front().y(), 9.0, 1e-12);
  EXPECT_NEAR(farthest.pts.front().x(), 9.0, 1e-12);
  EXPECT_NEAR(farthest.pts.front().y(), 1.0, 1e-12);
}

TEST(GkOffsetNew, SmallInputs) {
  // Two points: the shifted segment. The polyline (0,0) → (10,0) turns
  // neither way at its leftmost point, so d = 1 goes to the left.
  const OffsetResult two = offset_new({{0, 0, 0}, {10, 0, 0}}, false, 1, kCentre, 1.0);
  EXPECT_EQ(two.status, 1);
  expect_points(two.pts, {{0, 1, 0}, {10, 1, 0}});

  // Three points, open: the first record's start is never joined, so there
  // is no start corner.
  EXPECT_EQ(offset_new({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, 1, kCentre, 1.0).status, 0);

  // All points equal: nothing to offset.
  EXPECT_EQ(offset_new({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, true, 1, kCentre, 1.0).status, 0);
  EXPECT_EQ(offset_new({{1, 1, 0}}, false, 1, kCentre, 1.0).status, 0);

  // A single segment marked closed joins itself and collapses to its start.
  const OffsetResult collapsed = offset_new({{0, 0, 0}, {10, 0, 0}}, true, 1, kCentre, 1.0);
  EXPECT_EQ(collapsed.status, 1);
  expect_points(collapsed.pts, {{0, 1, 0}, {0, 1, 0}});
}

TEST(GkOffsetNew, OpenPolylineKeepsBothSidesOfTheStartCorner) {
  // An open staircase: the result runs from the first moved point to the
  // last, whichever corner it was trimmed from.
  const Pts stairs = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 20, 0}};
  const OffsetResult r = offset_new(stairs, false, 1, Gk_Pt(20, 20, 0), 1.0);
  ASSERT_EQ(r.status, 1);
  expect_points(r.pts, {{0, 1, 0}, {9, 1, 0}, {9, 11, 0}, {19, 11, 0}, {19, 20, 0}});
}

TEST(GkOffsetNew, InputArrayIsNotChanged) {
  Pts in = kSlot;
  offset_new(in, true, 1, kCentre, 0.5);
  expect_points(in, kSlot, 0.0);
}

TEST(GkOffsetNew, NullArgumentsAnswerZero) {
  Gk_Pt out[4];
  int n = 0;
  EXPECT_EQ(api_dw_offset_pts_new(nullptr, 4, true, 1, kCentre, 1.0, out, n, 0, 0.0), 0);
  EXPECT_EQ(api_dw_offset_pts_new(kSquare.data(), 5, true, 1, kCentre, 1.0, nullptr, n, 0, 0.0), 0);
  EXPECT_EQ(api_dw_offset_pts_new(kSquare.data(), 0, true, 1, kCentre, 1.0, out, n, 0, 0.0), 0);
}

// A regular polygon moved inwards by d is the regular polygon whose
// inscribed radius is smaller by d; a large seeded set of them with random
// turns and phases checks the joints and the trimming pass keep every corner.
TEST(GkOffsetNew, RegularPolygonsKeepTheirShape) {
  std::mt19937 rng(6);
  std::uniform_real_distribution<double> phase(0.0, TWO_PI);
  for (int sides = 3; sides <= 200; sides += 7) {
    for (const bool ccw : {true, false}) {
      const double r = 10.0, a0 = phase(rng);
      Pts ring;
      for (int i = 0; i <= sides; ++i) {
        const double a = a0 + (ccw ? 1 : -1) * TWO_PI * (i % sides) / sides;
        ring.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
      }
      const double apothem = r * std::cos(std::numbers::pi / sides);
      for (const double d : {0.5, -0.5, -3.0}) {
        const OffsetResult o = offset_new(ring, true, 1, Gk_Pt(), d);
        ASSERT_EQ(o.status, 1) << sides << " sides, d " << d;
        ASSERT_EQ(o.pts.size(), static_cast<size_t>(sides + 1)) << sides << " sides, d " << d;
        const double ratio = (apothem - d) / apothem;
        for (const Gk_Pt& p : o.pts) {
          EXPECT_NEAR(std::hypot(p.x(), p.y()), r * ratio, 1e-9) << sides << " sides, d " << d;
        }
      }
    }
  }
}

// A fine contour (10000 edges, lobes, a little seeded jitter) moved out by
// many edge lengths: the kinks fold over and some joints are refused. Here
// the start record is dropped, and its neighbours then meet at the start
// corner, which must close the contour rather than cut it down to 3 points.
TEST(GkOffsetNew, DroppedStartRecordKeepsTheContour) {
  std::mt19937 rng(6);
  std::uniform_real_distribution<double> jitter(-0.01, 0.01);
  const int n = 10000;
  const double step = TWO_PI / n;
  Pts ring;
  for (int i = 0; i < n; ++i) {
    const double r = 100.0 * (1.0 + 0.15 * std::sin(5 * i * step)) + jitter(rng) * step * 100.0;
    ring.emplace_back(r * std::cos(i * step), r * std::sin(i * step), 0.0);
  }
  ring.push_back(ring.front());
  const OffsetResult r = offset_new(ring, true, 1, Gk_Pt(), -5.0);
  ASSERT_EQ(r.status, 1);
  EXPECT_GT(r.pts.size(), 9800u);
  // The area of the contour grown by 5: A + 5·P + π·25 for a smooth convex
  // part; here within a tenth of a per cent.
  const double area = cal_pts_area(ring.data(), n);
  const double grown = area + 5.0 * cal_perimeter(ring.data(), n) + std::numbers::pi * 25.0;
  EXPECT_NEAR(cal_pts_area(r.pts.data(), static_cast<int>(r.pts.size())), grown, 0.001 * grown);
}

// --- The older bisector offset -------------------------------------------------

Pts offset_old(const Pts& in, double d, int* count = nullptr) {
  Pts out(in.size() + 1, Gk_Pt(-999, -999, 0));
  int n = -7;
  api_dw_offset_pts(in.data(), static_cast<int>(in.size()), out.data(), n, d);
  if (count != nullptr) {
    *count = n;
  }
  if (n < 0) {
    return {};
  }
  out.resize(static_cast<size_t>(n));
  return out;
}

TEST(GkOffsetBisector, TwoPointsGoRightOfTheDirection) {
  expect_points(offset_old({{0, 0, 0}, {10, 0, 0}}, 1.0), {{0, -1, 0}, {10, -1, 0}});
  expect_points(offset_old({{0, 0, 0}, {10, 0, 0}}, -1.0), {{0, 1, 0}, {10, 1, 0}});
}

TEST(GkOffsetBisector, NothingToDoLeavesCountUnset) {
  int n = 0;
  offset_old({{0, 0, 0}, {0.00005, 0, 0}}, 1.0, &n);
  EXPECT_EQ(n, -7);
  offset_old({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0.0, &n);
  EXPECT_EQ(n, -7);
  offset_old({{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}, 1.0, &n);
  EXPECT_EQ(n, -7);
  Gk_Pt out[3];
  api_dw_offset_pts(nullptr, 3, out, n, 1.0);
  EXPECT_EQ(n, -7);
}

TEST(GkOffsetBisector, ClosedSquaresGoLeftOfThePath) {
  expect_points(offset_old(kSquare, 1.0), {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}, {1, 1, 0}});
  expect_points(offset_old(reversed_path(kSquare), 1.0),
                {{-1, -1, 0}, {-1, 11, 0}, {11, 11, 0}, {11, -1, 0}, {-1, -1, 0}});
}

TEST(GkOffsetBisector, OpenPolylineMitresItsCorners) {
  // Consecutive duplicates are dropped first.
  expect_points(offset_old({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1.0),
                {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}});
}

TEST(GkOffsetBisector, TurnedRoundSegmentIsCutOut) {
  // The short bottom edge of this open cup turns round when moved inwards
  // by 2: the walls are then joined directly at the crossing of their lines.
  const Pts cup = {{0, 10, 0}, {0, 0, 0}, {1, 0, 0}, {5, 10, 0}};
  const double root = std::sqrt(116.0);  // length of the right wall
  expect_points(offset_old(cup, 2.0),
                {{2, 10, 0}, {2, 2.5 + 58.0 / root, 0}, {5.0 - 20.0 / root, 10.0 + 8.0 / root, 0}});
}

TEST(GkOffsetBisector, SlotMovedOutKeepsItsOutline) {
  // Moved out by 1.5 the slot's bottom turns round and its walls are joined
  // back at the top; the ring must close on its outline rather than
  // collapse onto the joint, where the crossing and the next corner meet.
  expect_points(offset_old(kSlot, -1.5), {{-1.5, -1.5, 0},
                                          {11.5, -1.5, 0},
                                          {11.5, 11.5, 0},
                                          {5.5, 11.5, 0},
                                          {-1.5, 11.5, 0},
                                          {-1.5, -1.5, 0}});
  // Moved in, nothing turns round and every corner stays.
  expect_points(offset_old(kSlot, 0.5), {{0.5, 0.5, 0},
                                         {9.5, 0.5, 0},
                                         {9.5, 9.5, 0},
                                         {6.5, 9.5, 0},
                                         {6.5, 2.5, 0},
                                         {3.5, 2.5, 0},
                                         {3.5, 9.5, 0},
                                         {0.5, 9.5, 0},
                                         {0.5, 0.5, 0}});
}

TEST(GkOffsetBisector, AxisParallelEndsCloseAtTheirCorner) {
  // A G-shaped contour whose mouth, 1 wide, closes when it is moved out by
  // 1. The first and last moved segments (bottom and left side) do not
  // reach each other, but being horizontal and vertical they meet at the
  // closing corner; the walls of the mouth cross further on, and that
  // crossing must not cut the ring down to the cavity.
  const Pts g = {{0, 0, 0},   {10, 0, 0}, {10, 4.5, 0}, {8, 4.5, 0}, {8, 2, 0},
                 {2, 2, 0},   {2, 8, 0},  {8, 8, 0},    {8, 5.5, 0}, {10, 5.5, 0},
                 {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  expect_points(offset_old(g, -1.0), {{-1, -1, 0},
                                      {11, -1, 0},
                                      {11, 5.5, 0},
                                      {7, 5.5, 0},
                                      {7, 3, 0},
                                      {3, 3, 0},
                                      {3, 7, 0},
                                      {7, 7, 0},
                                      {7, 4.5, 0},
                                      {11, 4.5, 0},
                                      {11, 11, 0},
                                      {-1, 11, 0},
                                      {-1, -1, 0}});
}

}  // namespace
