// Circles and arcs: tessellation counts, keys, picks and transforms.
#include "cadcore/curves/circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "curve_support.h"

namespace {

using std::numbers::pi;

TEST(DwCircle, PointCountFollowsTheCircumference) {
  struct Case {
    double radius;
    int points;
  };
  // The counts fit about five points per unit of circumference, at least 15 and at most 800:
  // radius 10 gives 62.83 × 5 ≈ 314, while radius 0.3 (about 9) and any zero or negative radius
  // rise to 15, and radius 100 (about 3142) is held to 800.
  for (Case c : std::vector<Case>{{0.3, 15}, {10, 314}, {100, 800}, {0, 15}, {-2, 15}}) {
    SCOPED_TRACE(c.radius);
    Dw_Circle circle(Gk_Pt(2, 3, 0), c.radius);
    circle.build_draw();
    Gk_Pt_Set const& s = circle.segment_set();
    ASSERT_EQ(s.count(), c.points);
    Gk_Pt const first = s[0], last = s[c.points - 1];
    // Comparing the raw bytes proves the closing point repeats the first exactly, not just within
    // rounding.
    EXPECT_EQ(std::memcmp(&first, &last, sizeof(Gk_Pt)), 0) << "closed bit for bit";
    // With radius −2 this expects y = 3 − (−2) = 5, so a negative radius is used as given rather
    // than made positive.
    expect_near_xy(s[0], 2, 3 - c.radius, 0.0);  // starts at the bottom
  }
  Dw_Circle circle(Gk_Pt(0, 0, 0), 10);
  circle.build_draw();
  EXPECT_GT(circle.segment_set()[1].x(), 0) << "counter-clockwise from the bottom";
  // The top of the extents box is centre y plus radius, 0 + 10.
  EXPECT_NEAR(circle.rect().lt().y(), 10, 1e-3);
  EXPECT_EQ(circle.edge_New().count(), 314) << "the path is read from the contour";
}

TEST(DwCircle, KeysPickAndTransforms) {
  Dw_Circle circle(Gk_Pt(1, 1, 0), 2);
  // For radius 2 the circumference 2π·2 and the area π·2² are both 4π, so keys −100 and −101 give
  // the same value here.
  EXPECT_DOUBLE_EQ(circle.get_real(-100), 4 * pi);
  EXPECT_DOUBLE_EQ(circle.get_real(-101), 4 * pi);
  EXPECT_EQ(circle.get_real(-103), 2);
  expect_near_xy(circle.get_point(-3), 1, 1, 0.0);
  // Key −103 sets the radius and −3 moves the centre; the −1 point key is ignored.
  circle.set_real(-103, 3);
  circle.set_point(-3, Gk_Pt(0, 0, 0));
  circle.set_point(-1, Gk_Pt(9, 9, 0));  // nothing
  EXPECT_EQ(circle.radius(), 3);
  expect_near_xy(circle.center(), 0, 0, 0.0);
  // The parameter is an angle from the centre: π/2 on radius 3 about the origin gives (0, 3).
  expect_near_xy(circle.get_point_by_param(pi / 2), 0, 3);

  struct Case {
    double x, y;
    int code;
    double hx, hy;
  };
  // With tolerance 0.5 about centre (0,0) and radius 3, (0.4,0) hits the centre (code 16), points
  // off the rim snap to the nearest rim point (code 53), and (0,1.5) is 1.5 from both centre and
  // rim, so nothing is hit.
  for (Case c : std::vector<Case>{
           {0.4, 0, 16, 0, 0}, {0, 3.4, 53, 0, 3}, {-2.6, 0, 53, -3, 0}, {0, 1.5, 0, 0, 0}}) {
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    EXPECT_EQ(circle.pick(Gk_Pt(c.x, c.y, 0), unused, 0.5, hit, code, index), c.code != 0);
    if (c.code == 0) continue;
    EXPECT_EQ(code, c.code);
    expect_near_xy(hit, c.hx, c.hy);
  }

  // Radius 3 doubles to 6.
  circle.translate(scale_transf(2.0), 1);
  EXPECT_EQ(circle.radius(), 6) << "the view scales through translate";
  // The scale of 0.5 in x and y brings radius 6 back to 3; a z factor of 1 does not change the
  // radius.
  circle.translate(scale_transf(0.5, 0.5, 1.0), 1);  // how the size dialog scales
  EXPECT_DOUBLE_EQ(circle.radius(), 3);
  // The move to (5,0) comes before the rotation, so undoing the rotation alone leaves the centre
  // at (5,0).
  circle.translate(translate_transf(Gk_Vec(5, 0, 0)) * rotate_transf(1.0, Gk_Vec(0, 0, 1)), 1);
  EXPECT_DOUBLE_EQ(circle.radius(), 3);
  circle.translate(rotate_transf(-1.0, Gk_Vec(0, 0, 1)), 1);
  expect_near_xy(circle.center(), 5, 0, 1e-12);
}

TEST(DwCircle, CopyOntoAnExistingCircleTakesItsWholeState) {
  Dw_Circle source(Gk_Pt(4, 4, 0), 2);
  source.build_draw();
  source.SetStartAndEndEdge(pt_list({{4, 0}, {4, 2}}), Gk_Pt_List());
  // The target starts with a different colour and a one-point lead, so the checks below show that
  // the copy replaces both.
  Dw_Circle target(Gk_Pt(0, 0, 0), 1);
  target.general().color(0x123456);
  target.start_edge().init(1, pts({{7, 7}}).data());
  Dw_Object* t = &target;
  ASSERT_TRUE(source.copy_to(t));
  expect_near_xy(target.center(), 4, 4, 0.0);
  EXPECT_EQ(target.radius(), 2);
  EXPECT_EQ(target.general().color(), source.general().color());
  EXPECT_EQ(xy(target.start_edge()), (XYs{{4, 0}, {4, 2}}));
  EXPECT_EQ(xy(target.edge_New()), xy(source.edge_New()));

  Dw_Object* fresh = nullptr;
  ASSERT_TRUE(source.copy_to(fresh));
  std::unique_ptr<Dw_Object> owned(fresh);
  EXPECT_EQ(fresh->object_id(), Dw_Object::kCircle);
  EXPECT_EQ(static_cast<Dw_Circle*>(fresh)->GetLineInfo(), 1) << "a new copy takes the leads";
}

TEST(DwArc, ConstructionAndKeys) {
  // Radius 2 over a quarter turn: length 2·π/2 = π, segment area r²/2·(θ − sin θ) = 2(π/2 − 1),
  // and the middle point at π/4 is (√2, √2).
  Dw_Arc arc(Gk_Pt(0, 0, 0), 2, 0, pi / 2);
  expect_near_xy(arc.start(), 2, 0);
  expect_near_xy(arc.end(), 0, 2);
  EXPECT_DOUBLE_EQ(arc.get_real(-100), pi);
  EXPECT_DOUBLE_EQ(arc.get_real(-101), 2 * (pi / 2 - 1));
  EXPECT_DOUBLE_EQ(arc.get_real(-102), pi / 2);
  expect_near_xy(arc.get_point(-4), std::sqrt(2.0), std::sqrt(2.0));

  // An end angle below the start angle: the sweep turns once more.
  Dw_Arc wrapped(Gk_Pt(0, 0, 0), 1, 1.5 * pi, 0.25 * pi);
  // From 1.5π to 0.25π the sweep wraps: 0.25π − 1.5π + 2π = 0.75π, while get_arc_ang keeps the raw
  // difference −1.25π, and keys −120 and −121 return the angles as they were given.
  EXPECT_NEAR(wrapped.get_real(-102), 0.75 * pi, 1e-12);
  EXPECT_NEAR(wrapped.get_real(-100), 0.75 * pi, 1e-12);
  EXPECT_NEAR(wrapped.get_real(-101), 0.5 * (0.75 * pi - std::sin(0.75 * pi)), 1e-12);
  EXPECT_NEAR(wrapped.get_arc_ang(), -1.25 * pi, 1e-12);
  EXPECT_EQ(wrapped.get_real(-120), 1.5 * pi);
  EXPECT_EQ(wrapped.get_real(-121), 0.25 * pi);

  // Middle points of a half circle and of an arc longer than one.
  Dw_Arc half(Gk_Pt(1, 1, 0), 3, 1.5 * pi, 0.5 * pi);
  // The sweep from 1.5π to 0.5π is π, so the middle is at angle 0: (1+3, 1).
  expect_near_xy(half.get_point(-4), 4, 1);
  Dw_Arc long_arc(Gk_Pt(0, 0, 0), 1, 0, 1.5 * pi);
  expect_near_xy(long_arc.get_point(-4), -std::sqrt(0.5), std::sqrt(0.5));

  // From points: radius and angles derived, points kept as given.
  Dw_Arc by_points(Gk_Pt(0, 0, 0), Gk_Pt(0, 2, 0), Gk_Pt(3, 0, 0));
  // The radius is measured to the start point (0,2), but the end point (3,0) is kept as given
  // although it lies 3 from the centre.
  EXPECT_EQ(by_points.radius(), 2);
  EXPECT_DOUBLE_EQ(by_points.start_angle(), pi / 2);
  EXPECT_EQ(by_points.end_angle(), 0);
  expect_near_xy(by_points.end(), 3, 0, 0.0);

  arc.set_real(-120, pi);
  arc.set_real(-121, 1.5 * pi);
  arc.set_real(-103, 4);
  // Changing the angles and radius by key leaves the cached end points alone until build_draw
  // recomputes them as (−4,0) and (0,−4).
  expect_near_xy(arc.start(), 2, 0);  // the points wait for build_draw
  arc.build_draw();
  expect_near_xy(arc.start(), -4, 0);
  expect_near_xy(arc.end(), 0, -4);
}

TEST(DwArc, PointCountFollowsTheLength) {
  struct Case {
    double length;
    int points;
  };
  // A half turn of radius length/π has the given length, so the counts follow the circle rule: 2 →
  // 15, 100 → 500, 200 → 1000 held to 800.
  for (Case c : std::vector<Case>{{2, 15}, {100, 500}, {200, 800}}) {
    Dw_Arc arc(Gk_Pt(0, 0, 0), c.length / pi, 0, pi);
    arc.build_draw();
    Gk_Pt_Set const& s = arc.segment_set();
    ASSERT_EQ(s.count(), c.points);
    expect_near_xy(s[0], arc.start().x(), arc.start().y(), 0.0);
    expect_near_xy(s[c.points - 1], arc.end().x(), arc.end().y(), 1e-9);
    EXPECT_GT(s[c.points / 2].y(), 0) << "counter-clockwise over the top";
  }
}

TEST(DwArc, PickTakesTheFirstTestThatPasses) {
  Dw_Arc arc(Gk_Pt(0, 0, 0), 0.3, 0, pi);
  arc.build_draw();
  struct Case {
    double x, y;
    int code;
    double hx, hy;
  };
  // Radius 0.3 with tolerance 0.25: at (0.2,0) both the centre (0.2 away) and the start (0.1 away)
  // are in reach, and the centre code 16 wins; (0,−0.52) is near only the lower half, which this
  // arc does not cover.
  for (Case c : std::vector<Case>{{0.2, 0, 16, 0, 0},  // near the centre and the start
                                  {0.35, 0, 13, 0.3, 0},
                                  {-0.45, 0, 14, -0.3, 0},
                                  {0, 0.52, 52, 0, 0.52},  // some point of the contour
                                  {0, -0.52, 0, 0, 0}}) {
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    EXPECT_EQ(arc.pick(Gk_Pt(c.x, c.y, 0), unused, 0.25, hit, code, index), c.code != 0);
    if (c.code == 0) continue;
    EXPECT_EQ(code, c.code);
    // For a contour hit (52) the hit is only required to lie within the tolerance of the pick
    // point.
    EXPECT_LT(std::hypot(hit.x() - c.hx, hit.y() - c.hy), c.code == 52 ? 0.25 : 1e-12);
  }
}

TEST(DwArc, MirroredArcStaysCounterClockwise) {
  Dw_Arc arc(Gk_Pt(0, 0, 0), 2, 0, pi / 2);           // from (2,0) up to (0,2)
  // Mirroring would reverse the direction, so start and end swap: the arc now runs from (0,2) at
  // π/2 to (−2,0) at π.
  arc.translate(reflect_transf(Gk_Vec(1, 0, 0)), 1);  // x -> -x
  expect_near_xy(arc.start(), 0, 2);
  expect_near_xy(arc.end(), -2, 0);
  EXPECT_DOUBLE_EQ(arc.start_angle(), pi / 2);
  EXPECT_DOUBLE_EQ(arc.end_angle(), pi);
  arc.build_draw();
  Gk_Pt const mid = arc.segment_set()[arc.segment_set().count() / 2];
  EXPECT_LT(mid.x(), 0);
  EXPECT_GT(mid.y(), 0);

  // Scaling by 1.5 and turning a quarter takes the start (0,2) to (0,3) and then to (−3,0), angle
  // π, and the end to (0,−3), angle 1.5π.
  arc.translate(scale_transf(1.5, 1.5, 1.0) * rotate_transf(pi / 2, Gk_Vec(0, 0, 1)), 1);
  EXPECT_DOUBLE_EQ(arc.radius(), 3);
  expect_near_xy(arc.start(), -3, 0);
  EXPECT_DOUBLE_EQ(arc.start_angle(), pi);
  EXPECT_NEAR(arc.end_angle(), 1.5 * pi, 1e-12);
}

// Angles that differ by whole turns sweep the whole circle (not a point),
// also after a mirror, which makes both ends one point again.
TEST(DwArc, AWholeTurnStaysTheWholeCircle) {
  struct Case {
    double start, end;
  };
  for (Case c : std::vector<Case>{{0, 2 * pi}, {pi / 2, 2.5 * pi}, {2 * pi, 0}}) {
    Dw_Arc arc(Gk_Pt(1, 1, 0), 2, c.start, c.end);
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << mirrored);
      // The same arc is mirrored on the second pass, so its centre moves from (1,1) to (−1,1).
      if (mirrored) arc.translate(reflect_transf(Gk_Vec(1, 0, 0)), 1);
      arc.build_draw();
      EXPECT_DOUBLE_EQ(arc.get_real(kKeyLength), 4 * pi);
      Gk_Pt_Set const& s = arc.segment_set();
      ASSERT_GT(s.count(), 60);
      double const cx = mirrored ? -1 : 1;
      expect_near_xy(s[s.count() - 1], s[0].x(), s[0].y(), 1e-9);
      for (int i = 0; i < s.count(); ++i)
        EXPECT_NEAR(std::hypot(s[i].x() - cx, s[i].y() - 1), 2, 1e-9);
      // Half way round a full turn is the point opposite the start, one diameter (4) away.
      EXPECT_NEAR(std::hypot(s[s.count() / 2].x() - s[0].x(), s[s.count() / 2].y() - s[0].y()), 4,
                  0.01)
          << "half way round lies across the circle";
    }
  }
  Dw_Arc empty(Gk_Pt(0, 0, 0), 2, 1.0, 1.0);
  EXPECT_EQ(empty.get_real(kKeyLength), 0.0) << "equal angles stay an empty arc";
}

TEST(DwArc, Copies) {
  Dw_Arc arc(Gk_Pt(1, 0, 0), 2, 0.5, 2.5);
  // The start point stays at the angle 0.5 position about (1,0), so key −1 changes nothing.
  arc.set_point(-1, Gk_Pt(50, 50, 0));  // only the centre is settable
  expect_near_xy(arc.start(), 1 + 2 * std::cos(0.5), 2 * std::sin(0.5));
  arc.start_edge().init(2, pts({{9, 9}, {3, 0}}).data());
  Dw_Arc target(Gk_Pt(0, 0, 0), 1, 0, 1);
  target.start(Gk_Pt(7, 7, 0));
  Dw_Object* t = &target;
  ASSERT_TRUE(arc.copy_to(t));
  EXPECT_EQ(target.start_angle(), 0.5);
  expect_near_xy(target.start(), 1 + 2 * std::cos(0.5), 2 * std::sin(0.5));
  // The copy also carries over the source's lead-in, so the target reports one.
  EXPECT_EQ(target.GetLineInfo(), 1) << "the curve part follows";
  Dw_Object* fresh = nullptr;
  ASSERT_TRUE(arc.copy_to(fresh));
  std::unique_ptr<Dw_Object> owned(fresh);
  EXPECT_EQ(fresh->object_id(), Dw_Object::kArc);
  EXPECT_EQ(static_cast<Dw_Arc*>(fresh)->end_angle(), 2.5);
}

}  // namespace
