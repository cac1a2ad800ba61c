/*
 * Checks the planar helpers against small hand-worked shapes whose answers can be computed
 * exactly. The helpers cover signed angles, projection onto a line, crossings of lines, segments
 * and polylines, circles and ellipses through given points, area, perimeter and orientation,
 * on-edge and inside tests, and the outline of a widened polyline. Where two versions of a routine
 * exist, such as a `_new` variant, the tests run both and show where they agree or differ. Several
 * failing calls start from preset output values, and the tests expect those values to be left
 * exactly as they were.
 */
#include "geomkit/planar/planar_algorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

#include "geom_expect.h"

namespace {

using gktest::kPi;
// Only the sign of z in these normals matters. About kUp an angle turns counter-clockwise, and
// about kDown it turns clockwise.
const Gk_Uvec kUp(0, 0, 1);
const Gk_Uvec kDown(0, 0, -1);

using gktest::expect_pt;

// The argument is taken by value, so the caller's vector is not changed. This gives the clockwise
// twin of a counter-clockwise ring.
std::vector<Gk_Pt> reversed(std::vector<Gk_Pt> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// An open, counter-clockwise ring: the first point is not repeated at the end, so the closing edge
// (0,1)→(0,0) is implied.
const std::vector<Gk_Pt> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(GkPlanarAngles, AngleBetween) {
  const Gk_Uvec x(1, 0, 0), y(0, 1, 0);
  EXPECT_DOUBLE_EQ(angle_between(x, y, kUp), kPi / 2);
  EXPECT_DOUBLE_EQ(angle_between(x, y, kDown), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(angle_between(y, x, kUp), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(angle_between(y, x, kDown), kPi / 2);
  // A vector measured against itself gives 0 about kUp but 2π about kDown. The two normals do not
  // mirror each other at zero.
  EXPECT_EQ(angle_between(x, x, kUp), 0.0);
  EXPECT_EQ(angle_between(x, x, kDown), TWO_PI);
  // Only the sign of the normal's z counts; the vector overload normalises.
  EXPECT_DOUBLE_EQ(angle_between(Gk_Vec(3, 0, 0), Gk_Vec(-2, -2, 0), Gk_Uvec(1, 0, 0.01)),
                   5 * kPi / 4);
  // A zero first vector gives 3π/2, the same angle that (0,−5) makes with +x.
  EXPECT_DOUBLE_EQ(angle_between(Gk_Vec(0, 0, 0), Gk_Vec(0, -5, 0), kUp), 3 * kPi / 2);
}

TEST(GkPlanarAngles, ProjectionOntoLine) {
  // (3,4) projects onto the line y = x at the dot product (3+4)/√2 along the unit direction, which
  // lands at (3.5, 3.5). The input z of 9 plays no part.
  expect_pt(proj_pt_to_line(Gk_Pt(3, 4, 9), Gk_Pt(0, 0, 0), normalise(Gk_Vec(1, 1, 0))), 3.5, 3.5);
  // The line is the vertical x = 1, so the foot of the perpendicular from (3,4) keeps y and lands
  // at (1,4). The next case, the horizontal y = 7, keeps x instead.
  expect_pt(proj_pt_to_line(Gk_Pt(3, 4, 0), Gk_Pt(1, 7, 0), Gk_Uvec(0, 1, 0)), 1, 4);
  expect_pt(proj_pt_to_line(Gk_Pt(3, 4, 0), Gk_Pt(1, 7, 0), Gk_Uvec(-1, 0, 0)), 3, 7);
  Gk_Uvec almost_vertical(0, 1, 0);
  almost_vertical.set_x(5e-12);  // taken as vertical
  expect_pt(proj_pt_to_line(Gk_Pt(3, 4, 0), Gk_Pt(1, 7, 0), almost_vertical), 1, 4);
  const Gk_Pt p = proj_pt_to_line(Gk_Pt(3, 4, 7), Gk_Pt(0, 0, 0), normalise(Gk_Vec(1, 1, 0)));
  // The input z is 7, yet the result's z is 0.
  EXPECT_EQ(p.z(), 0.0);
}

TEST(GkPlanarIntersections, Lines) {
  // Each case gives two lines, each as a point and a direction, plus the x and y where they are
  // expected to cross.
  struct Case {
    Gk_Pt p1;
    Gk_Vec d1;
    Gk_Pt p2;
    Gk_Vec d2;
    double x, y;
  };
  // The cases cover every pairing of oblique, horizontal and vertical lines in both argument
  // orders, plus one line only 1e-6 off vertical. That line reaches y = 1 at x = 50 + 1e-6.
  const Case cases[] = {
      {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, -1, 0}, 1, 1},             // both oblique
      {{0, 3, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, 3, 3},              // horizontal with oblique
      {{1, 1, 0}, {1, 1, 0}, {0, 3, 0}, {-1, 0, 0}, 3, 3},             // oblique with horizontal
      {{1, 1, 0}, {2, 1, 0}, {5, -9, 0}, {0, 1, 0}, 5, 3},             // oblique with vertical
      {{5, -9, 0}, {0, -1, 0}, {1, 1, 0}, {2, 1, 0}, 5, 3},            // vertical with oblique
      {{0, 2, 0}, {1, 0, 0}, {7, 0, 0}, {0, 1, 0}, 7, 2},              // horizontal with vertical
      {{7, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, 7, 2},              // vertical with horizontal
      {{50, 0, 0}, {1e-6, 1, 0}, {0, 1, 0}, {1, 0, 0}, 50 + 1e-6, 1},  // steep
  };
  // Both the old and the `_new` routine must give the same crossing to 1e-12.
  for (const Case& c : cases) {
    Gk_Pt out(0, 0, 0);
    ASSERT_TRUE(api_dw_lines_intersection(c.p1, normalise(c.d1), c.p2, normalise(c.d2), out));
    expect_pt(out, c.x, c.y, 1e-12);
    Gk_Pt out_new(0, 0, 0);
    ASSERT_TRUE(
        api_dw_lines_intersection_new(c.p1, normalise(c.d1), c.p2, normalise(c.d2), out_new));
    expect_pt(out_new, c.x, c.y, 1e-12);
  }
}

// The three failing cases are exact anti-parallel lines, slopes of 2 and 2 + 1e-7, and a zero
// direction. After all three, out must still hold (9,9,9).
TEST(GkPlanarIntersections, ParallelLinesLeaveOutUntouched) {
  const Gk_Pt keep(9, 9, 9);
  Gk_Pt out = keep;
  EXPECT_FALSE(api_dw_lines_intersection(Gk_Pt(0, 0, 0), Gk_Uvec(1, 1, 0), Gk_Pt(0, 1, 0),
                                         Gk_Uvec(-1, -1, 0), out));
  // Slopes closer than resabs count as parallel.
  EXPECT_FALSE(api_dw_lines_intersection(Gk_Pt(0, 0, 0), normalise(Gk_Vec(1, 2, 0)), Gk_Pt(0, 1, 0),
                                         normalise(Gk_Vec(1, 2 + 1e-7, 0)), out));
  // A zero direction gives no line.
  EXPECT_FALSE(api_dw_lines_intersection(Gk_Pt(0, 0, 0), normalise(Gk_Vec(0, 0, 0)), Gk_Pt(0, 1, 0),
                                         Gk_Uvec(1, 0, 0), out));
  EXPECT_EQ(out.x(), keep.x());
  EXPECT_EQ(out.y(), keep.y());
  EXPECT_EQ(out.z(), keep.z());
}

// The horizontal y = 3 meets the 45° line through (1,1) at (3,3), and the preset z of 5 survives.
// In the second pair the two oblique lines cross at (1,1), and z comes back as 0.
TEST(GkPlanarIntersections, ZKeptWhereOnlyXAndYAreComputed) {
  Gk_Pt out(0, 0, 5);
  ASSERT_TRUE(api_dw_lines_intersection(Gk_Pt(0, 3, 0), Gk_Uvec(1, 0, 0), Gk_Pt(1, 1, 0),
                                        Gk_Uvec(1, 1, 0), out));
  EXPECT_EQ(out.z(), 5.0);
  ASSERT_TRUE(api_dw_lines_intersection(Gk_Pt(0, 0, 0), Gk_Uvec(1, 1, 0), Gk_Pt(0, 2, 0),
                                        Gk_Uvec(1, -1, 0), out));
  EXPECT_EQ(out.z(), 0.0);
}

// The strict `_new` check needs the crossing to lie within both segments, so (3,3) fails it.
// `_new1` accepts the crossing of the extended lines.
TEST(GkPlanarIntersections, SegmentsAndTheirLines) {
  Gk_Pt out;
  // The lines cross at (3,3), outside the first segment.
  EXPECT_FALSE(two_segments_intersection_new(Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0), Gk_Pt(0, 6, 0),
                                             Gk_Pt(6, 0, 0), out));
  ASSERT_TRUE(two_segments_intersection_new1(Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0), Gk_Pt(0, 6, 0),
                                             Gk_Pt(6, 0, 0), out));
  expect_pt(out, 3, 3);
  // Shared ends come first, even for collinear segments.
  ASSERT_TRUE(two_segments_intersection_new1(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0), Gk_Pt(1, 0, 0),
                                             Gk_Pt(2, 0, 0), out));
  expect_pt(out, 1, 0);
}

TEST(GkPlanarIntersections, Polylines) {
  // The zig has its apex at (4,4), and y = 1 cuts its two legs at x = 1 and x = 7, in that order.
  const Gk_Pt zig[] = {{0, 0, 0}, {4, 4, 0}, {8, 0, 0}};
  const Gk_Pt flat[] = {{-1, 1, 0}, {9, 1, 0}};
  Gk_Pt_List out;
  ASSERT_TRUE(api_dw_lines_intersection(zig, 3, flat, 2, out));
  ASSERT_EQ(out.count(), 2);
  expect_pt(out.head()->point(), 1, 1);
  expect_pt(out.tail()->point(), 7, 1);
  // Crossing exactly at a shared vertex is found by both segments.
  const Gk_Pt through_vertex[] = {{4, 0, 0}, {4, 8, 0}};
  Gk_Pt_List twice;
  ASSERT_TRUE(api_dw_lines_intersection(zig, 3, through_vertex, 2, twice));
  EXPECT_EQ(twice.count(), 2);
  Gk_Pt_List none;
  // A count of 1 means zig has no segment: the call returns false and adds nothing to the list.
  EXPECT_FALSE(api_dw_lines_intersection(zig, 1, flat, 2, none));
  EXPECT_EQ(none.count(), 0);
}

// (0,0), (2,0) and (1,1) lie on the unit circle about (1,0). In the second call, (5,3), (−3,7) and
// (3,7) are each 5 from (0,3), for example (−3,4) has length 5.
TEST(GkPlanarCircles, ThroughThreePoints) {
  Gk_Pt c;
  double r = 0;
  ASSERT_TRUE(api_dw_get_3ptcircle(Gk_Pt(0, 0, 0), Gk_Pt(2, 0, 0), Gk_Pt(1, 1, 0), c, r));
  expect_pt(c, 1, 0);
  EXPECT_NEAR(r, 1, 1e-12);
  ASSERT_TRUE(api_dw_get_3ptcircle(Gk_Pt(5, 3, 0), Gk_Pt(-3, 7, 0), Gk_Pt(3, 7, 0), c, r));
  expect_pt(c, 0, 3);
  EXPECT_NEAR(r, 5, 1e-12);

  // The presets are there to show that collinear or coincident inputs return false and leave r at
  // 42 and c at 7, 7.
  c = Gk_Pt(7, 7, 7);
  r = 42;
  EXPECT_FALSE(api_dw_get_3ptcircle(Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0), Gk_Pt(3, 3, 0), c, r));
  EXPECT_FALSE(api_dw_get_3ptcircle(Gk_Pt(0, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(3, 1, 0), c, r));
  expect_pt(c, 7, 7, 0);
  EXPECT_EQ(r, 42);
}

TEST(GkPlanarCircles, EllipseByThreePoints) {
  // Axis a = 5 along 30°, minor 2: the point at local (3, 1.6) lies on it.
  const double rot = kPi / 6;
  const Gk_Pt c(1, 2, 0);
  const Gk_Pt a(c.x() + 5 * std::cos(rot), c.y() + 5 * std::sin(rot), 0);
  // In local axis coordinates the point (3, 1.6) satisfies 9/25 + 2.56/4 = 0.36 + 0.64 = 1, so the
  // expected ratio is 2/5 = 0.4.
  const Gk_Pt p(c.x() + 3 * std::cos(rot) - 1.6 * std::sin(rot),
                c.y() + 3 * std::sin(rot) + 1.6 * std::cos(rot), 0);
  Gk_Pt center;
  double major = 0, ratio = 0, angle = 0;
  ASSERT_TRUE(get_ellipse_by_3pt(c, a, p, center, major, ratio, angle));
  expect_pt(center, 1, 2);
  EXPECT_NEAR(major, 5, 1e-12);
  EXPECT_NEAR(ratio, 0.4, 1e-12);
  EXPECT_NEAR(angle, rot, 1e-12);

  // At or beyond the end of the axis no ellipse passes: false, ratio kept.
  ratio = -1;
  // This point sits 6 along the axis, past the end of a semi-axis of 5.
  const Gk_Pt beyond(c.x() + 6 * std::cos(rot), c.y() + 6 * std::sin(rot), 0);
  EXPECT_FALSE(get_ellipse_by_3pt(c, a, beyond, center, major, ratio, angle));
  EXPECT_FALSE(get_ellipse_by_3pt(c, a, a, center, major, ratio, angle));
  EXPECT_EQ(ratio, -1);
  EXPECT_NEAR(major, 5, 1e-12);  // written all the same
  // With the axis end placed on the centre, major is written as 0 before the call fails.
  EXPECT_FALSE(get_ellipse_by_3pt(c, c, p, center, major, ratio, angle));
  EXPECT_EQ(major, 0);
}

TEST(GkPlanarMeasures, AreaAndPerimeter) {
  // The area is unsigned, so both orientations of the square give 1.
  EXPECT_DOUBLE_EQ(cal_pts_area(kUnitSquare.data(), 4), 1.0);
  const auto cw = reversed(kUnitSquare);
  EXPECT_DOUBLE_EQ(cal_pts_area(cw.data(), 4), 1.0);
  const std::vector<Gk_Pt> ell = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  // The L-shape is a 4×1 strip plus a 1×2 upright, 4 + 2 = 6.
  EXPECT_DOUBLE_EQ(cal_pts_area(ell.data(), 6), 6.0);
  // A fan from a reflex vertex still sums to the true area.
  const std::vector<Gk_Pt> ell_from_reflex = {{1, 1, 0}, {1, 3, 0}, {0, 3, 0},
                                              {0, 0, 0}, {4, 0, 0}, {4, 1, 0}};
  EXPECT_DOUBLE_EQ(cal_pts_area(ell_from_reflex.data(), 6), 6.0);
  // Two points enclose nothing, so the area is 0.
  EXPECT_EQ(cal_pts_area(ell.data(), 2), 0.0);

  // With four points the closing edge counts, so the square's perimeter is 4. The two-point case
  // adds no return edge.
  EXPECT_DOUBLE_EQ(cal_perimeter(kUnitSquare.data(), 4), 4.0);
  const Gk_Pt two[] = {{0, 0, 0}, {3, 4, 0}};
  EXPECT_DOUBLE_EQ(cal_perimeter(two, 2), 5.0);  // not twice
  EXPECT_EQ(cal_perimeter(two, 1), 0.0);

  // The list holds raw pointers into ell, so it must not outlive ell. The const_cast only fits
  // `add`'s non-const parameter.
  Gk_Void_List list;
  for (const Gk_Pt& p : ell) {
    list.add(const_cast<Gk_Pt*>(&p));
  }
  EXPECT_DOUBLE_EQ(cal_lines_area(list), 6.0);
}

TEST(GkPlanarMeasures, Orientation) {
  // The old routine returns true for the counter-clockwise square.
  EXPECT_TRUE(api_dw_get_pts_dir(kUnitSquare.data(), 4));
  EXPECT_FALSE(api_dw_get_pts_dir(reversed(kUnitSquare).data(), 4));
  EXPECT_FALSE(api_dw_get_pts_dir(kUnitSquare.data(), 2));

  // The `_new` routine gives the opposite answers to the old one: false for counter-clockwise and
  // true for clockwise. Both return false for two points.
  EXPECT_FALSE(api_dw_get_pts_dir_new(kUnitSquare.data(), 4));
  EXPECT_TRUE(api_dw_get_pts_dir_new(reversed(kUnitSquare).data(), 4));
  EXPECT_FALSE(api_dw_get_pts_dir_new(kUnitSquare.data(), 2));

  // A closed polyline starting at its leftmost corner: the closing repeat
  // (or a doubled point) is not taken as the corner's neighbour.
  const std::vector<Gk_Pt> closed = {{0, 0, 0}, {10, -1, 0}, {5, 5, 0}, {0, 0, 0}};
  // (0,0)→(10,−1)→(5,5) turns counter-clockwise, since the cross product is 10·5 − (−1)·5 = 55 >
  // 0. So `_new` returns false, as it does for the square.
  EXPECT_FALSE(api_dw_get_pts_dir_new(closed.data(), 4));
  EXPECT_TRUE(api_dw_get_pts_dir_new(reversed(closed).data(), 4));
  const std::vector<Gk_Pt> doubled = {{0, 0, 0}, {0, 0, 0}, {10, -1, 0}, {5, 5, 0}, {0, 0, 0}};
  EXPECT_FALSE(api_dw_get_pts_dir_new(doubled.data(), 5));
  EXPECT_TRUE(api_dw_get_pts_dir_new(reversed(doubled).data(), 5));

  // Far from the origin the leftmost corner is still found.
  std::vector<Gk_Pt> far;
  for (const Gk_Pt& p : kUnitSquare) {
    // Shifting by 2e7 keeps the shape, so the answers must match the square's.
    far.emplace_back(p.x() + 2e7, p.y() + 2e7, 0);
  }
  EXPECT_FALSE(api_dw_get_pts_dir_new(far.data(), 4));
  EXPECT_TRUE(api_dw_get_pts_dir_new(reversed(far).data(), 4));
}

TEST(GkPlanarMeasures, QuarterTurnOrder) {
  // Clockwise angles from +x: (1,-1) is in quarter 0, (-1,-1) in 1,
  // (-1,1) in 2, (1,1) in 3.
  const Gk_Pt c(0, 0, 0);
  const Gk_Pt q0(1, -1, 0), q1(-1, -1, 0), q2(-1, 1, 0), q3(1, 1, 0);
  const Gk_Pt q[4] = {q0, q1, q2, q3};
  // table[i][j] is the expected result for the pair (q[i], q[j]) about c. Every diagonal entry is
  // true.
  const bool table[4][4] = {
      {true, true, true, false},
      {false, true, true, false},
      {false, false, true, true},
      {true, true, false, true},
  };
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(api_dw_get_pts_dir_new(q[i], q[j], c), table[i][j]) << i << "," << j;
    }
  }
  // Within one quarter the smaller clockwise angle comes first.
  EXPECT_TRUE(api_dw_get_pts_dir_new(Gk_Pt(2, -1, 0), Gk_Pt(1, -2, 0), c));
  EXPECT_FALSE(api_dw_get_pts_dir_new(Gk_Pt(1, -2, 0), Gk_Pt(2, -1, 0), c));
}

TEST(GkPlanarMeasures, ArrayHelpers) {
  // unique_ptr<Gk_Pt[]> releases the array with delete[]. The new points are expected to be zero,
  // and a negative count gives null.
  std::unique_ptr<Gk_Pt[]> pts(api_dw_new_position(3));
  ASSERT_NE(pts, nullptr);
  expect_pt(pts[2], 0, 0, 0);
  EXPECT_EQ(api_dw_new_position(-1), nullptr);
  pts[0] = Gk_Pt(1, 0, 0);
  pts[1] = Gk_Pt(2, 0, 0);
  pts[2] = Gk_Pt(3, 0, 0);
  // The array is reversed in place, so the first and last points swap and the middle one stays.
  api_dw_reverse_pts(pts.get(), 3);
  expect_pt(pts[0], 3, 0);
  expect_pt(pts[2], 1, 0);
}

TEST(GkPlanarRegion, OnRegionIsThePolylineAsGiven) {
  EXPECT_TRUE(is_pos_on_region(Gk_Pt(0.5, 0, 0), kUnitSquare.data(), 4));
  EXPECT_TRUE(is_pos_on_region(Gk_Pt(1, 1, 0), kUnitSquare.data(), 4));
  // Only the edges given are tested. The open square has no edge from (0,1) to (0,0) until its
  // first point is repeated.
  EXPECT_FALSE(
      is_pos_on_region(Gk_Pt(0, 0.5, 0), kUnitSquare.data(), 4));  // the closing edge is not there
  std::vector<Gk_Pt> closed = kUnitSquare;
  closed.push_back(closed.front());
  EXPECT_TRUE(is_pos_on_region(Gk_Pt(0, 0.5, 0), closed.data(), 5));
  // A point inside the square lies on no edge, so the on-edge test is false.
  EXPECT_FALSE(is_pos_on_region(Gk_Pt(0.5, 0.5, 0), closed.data(), 5));
}

TEST(GkPlanarRegion, InsideTests) {
  const std::vector<Gk_Pt> triangle = {{0, 0, 0}, {10, 0, 0}, {1, 2, 0}};
  const std::vector<Gk_Pt> ell = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  // A ray through a vertex where both neighbours lie on one side: (3,2)
  // touches the apex and is outside; (1.5, 0.5) is right of the unit square.
  struct Case {
    const std::vector<Gk_Pt>* poly;
    Gk_Pt p;
    bool inside;
  };
  // On the triangle's edge from (0,0) to (1,2), y = 1 is reached at x = 0.5. So x = 0.4 lies
  // outside the triangle and x = 0.6 inside.
  const Case cases[] = {
      {&triangle, {3, 2, 0}, false},
      {&triangle, {5, 1, 0}, true},
      {&triangle, {5, 3, 0}, false},
      {&triangle, {0.4, 1, 0}, false},
      {&triangle, {0.6, 1, 0}, true},
      {&kUnitSquare, {1.5, 0.5, 0}, false},
      {&kUnitSquare, {0.5, 0.5, 0}, true},
      {&kUnitSquare, {-0.5, 0.5, 0}, false},
      {&ell, {-1, 1, 0}, false},  // level with a horizontal edge, outside
      {&ell, {0.5, 1, 0}, true},  // level with the same edge, inside
      {&ell, {2, 0.5, 0}, true},
      {&ell, {2, 2, 0}, false},
      {&ell, {0.5, 2.9, 0}, true},
      {&ell, {5, 1, 0}, false},  // level with the reflex corner, beyond the box
  };
  // Each case must give the same answer three ways: as listed, closed with the first point
  // repeated, and reversed.
  for (const Case& c : cases) {
    EXPECT_EQ(is_pos_in_region(c.p, c.poly->data(), static_cast<int>(c.poly->size())), c.inside)
        << c.p.x() << "," << c.p.y();
    // The same with the closing point repeated, and in the other direction.
    std::vector<Gk_Pt> closed = *c.poly;
    closed.push_back(closed.front());
    EXPECT_EQ(is_pos_in_region(c.p, closed.data(), static_cast<int>(closed.size())), c.inside);
    const auto cw = reversed(*c.poly);
    EXPECT_EQ(is_pos_in_region(c.p, cw.data(), static_cast<int>(cw.size())), c.inside);
  }
}

TEST(GkPlanarWidth, WidenedPolyline) {
  const Gk_Pt line[] = {{0, 0, 0}, {10, 0, 0}};
  Gk_Pt out[5];
  // A width of 2 puts each side 1 from the centre line. The outline is closed by repeating its
  // first point, so n points give 2n + 1 outputs: 5 here and 7 for the bend.
  ASSERT_TRUE(cal_lines_width(line, 2, out, 5, 2));
  const double want[5][2] = {{0, 1}, {10, 1}, {10, -1}, {0, -1}, {0, 1}};
  for (int i = 0; i < 5; ++i) {
    expect_pt(out[i], want[i][0], want[i][1]);
  }
  // A corner is mitred on both sides.
  const Gk_Pt bend[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  Gk_Pt outline[7];
  ASSERT_TRUE(cal_lines_width(bend, 3, outline, 7, 2));
  // The inner corner is mitred to (9,1) and the outer one to (11,−1), each 1 from both legs.
  const double want_bend[7][2] = {{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}, {0, 1}};
  for (int i = 0; i < 7; ++i) {
    expect_pt(outline[i], want_bend[i][0], want_bend[i][1]);
  }
  // The call fails if the output capacity is below 2n + 1, if the width is 0, or if there is only
  // one point.
  EXPECT_FALSE(cal_lines_width(line, 2, out, 4, 2));
  EXPECT_FALSE(cal_lines_width(line, 2, out, 5, 0));
  EXPECT_FALSE(cal_lines_width(line, 1, out, 3, 2));
}

}  // namespace
