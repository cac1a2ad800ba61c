#include "geomkit/planar/planar_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"

#include "geom_expect.h"

namespace {

using gktest::kPi;

using gktest::expect_pt;

TEST(GkPlanarHelpers, ScreenRectangles) {
  int h = 0, w = 0;
  api_dw_get_rect_size(h, w, RECT{10, 20, 110, 70});
  EXPECT_EQ(h, 50);
  EXPECT_EQ(w, 100);
  int x = 0, y = 0;
  api_dw_get_rect_center(x, y, RECT{0, 0, 5, 5});
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  api_dw_get_rect_center(x, y, RECT{-5, -5, 0, 0});  // truncates towards zero
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, -3);

  const Gk_Pt pts[] = {{1, 5, 7}, {3, 2, 7}, {-1, 4, 7}};
  Gk_Pt lt, rb;
  ASSERT_TRUE(api_dw_get_rect_pos(3, pts, lt, rb));
  expect_pt(lt, -1, 5);
  expect_pt(rb, 3, 2);
  EXPECT_EQ(lt.z(), 0.0);
  EXPECT_FALSE(api_dw_get_rect_pos(0, pts, lt, rb));
}

TEST(GkPlanarHelpers, OnSegmentAndOnLine) {
  const Gk_Pt a(0, 0, 0), b(1, 0, 0);
  EXPECT_FALSE(is_on_segment(Gk_Pt(2, 0, 0), a, b));  // outside the box
  EXPECT_TRUE(is_on_line(Gk_Pt(2, 0, 0), a, b));
  EXPECT_FALSE(is_on_segment(Gk_Pt(0.5, 1e-9, 0), a, b));  // the box has no height
  EXPECT_TRUE(is_on_segment(Gk_Pt(0.5, 0, 0), a, b));
  EXPECT_TRUE(is_on_segment(Gk_Pt(1, 0, 0), a, b));
  // The cross-product bound is absolute: 5e-6 off a line of length 1 is on
  // it, the same off a line of length 100 is not.
  EXPECT_TRUE(is_on_segment(Gk_Pt(0.5, 0.5 + 5e-6, 0), Gk_Pt(0, 0, 0), Gk_Pt(1, 1, 0)));
  EXPECT_FALSE(is_on_segment(Gk_Pt(50, 50 + 5e-6, 0), Gk_Pt(0, 0, 0), Gk_Pt(100, 100, 0)));
  EXPECT_TRUE(
      is_on_line(Gk_Pt(7, 7, 0), Gk_Pt(3, 3, 0), Gk_Pt(3, 3 + 1e-7, 0)));  // a and b coincide
  EXPECT_FALSE(is_on_pts(a, &a, 1));
}

TEST(GkPlanarHelpers, PickSegment) {
  const Gk_Pt a(0, 0, 0), b(10, 0, 0);
  struct Case {
    Gk_Pt p;
    double tol;
    int code;
    Gk_Pt out;
  };
  const Case cases[] = {
      {{0.1, 0.1, 0}, 0.5, 1, a},
      {{9.9, -0.1, 0}, 0.5, 2, b},
      {{5, 0.3, 0}, 0.5, 3, {5, 0, 0}},
      {{5, 0.6, 0}, 0.5, 0, {}},   // outside the grown box
      {{-0.6, 0, 0}, 0.5, 0, {}},  // beyond an end
      {{0.25, 0, 0}, 0.3, 1, a},   // near both ends: a first
      {{10.5, 0, 0},
       0.5,
       3,
       {10.5, 0, 0}},  // not near b (exactly tol), but on the line's extension
  };
  for (const Case& c : cases) {
    Gk_Pt out(-1, -1, -1);
    EXPECT_EQ(is_pick_segment(c.p, a, b, c.tol, out), c.code) << c.p.x() << "," << c.p.y();
    if (c.code != 0) {
      expect_pt(out, c.out.x(), c.out.y());
    }
  }
  Gk_Pt out;
  EXPECT_EQ(is_pick_segment(Gk_Pt(0.15, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0.3, 0, 0), 0.2, out), 1);
}

TEST(GkPlanarHelpers, TinyUnitComponentsBecomeZero) {
  Gk_Uvec u(1.0, 0.0, 0.0);
  u.set_y(5e-12);
  u.set_z(-2e-11);
  cal_tol_unit_vector(u);
  EXPECT_EQ(u.x(), 1.0);
  EXPECT_EQ(u.y(), 0.0);
  EXPECT_EQ(u.z(), -2e-11);
}

TEST(GkPlanarHelpers, SegmentIntersection) {
  struct Case {
    Gk_Pt a1, a2, b1, b2;
    bool hit;
    Gk_Pt at;
  };
  const Case cases[] = {
      {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 5, 0}, true, {1, 0, 0}},   // shared end
      {{0, 0, 0}, {0, 4, 0}, {-1, 2, 0}, {1, 2, 0}, true, {0, 2, 0}},  // vertical with horizontal
      {{-1, 2, 0}, {1, 2, 0}, {0, 0, 0}, {0, 4, 0}, true, {0, 2, 0}},  // horizontal with vertical
      {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}},         // parallel overlap
      {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}, false, {}},        // boxes apart
      {{0, 0, 0}, {2, 2, 0}, {3, 0, 0}, {1.5, 6, 0}, false, {}},  // lines meet off the segments
      {{0, 0, 0}, {4, 1, 0}, {1, -1, 0}, {2, 3, 0}, true, {4.0 / 3, 1.0 / 3, 0}},
  };
  for (const Case& c : cases) {
    Gk_Pt out;
    EXPECT_EQ(two_segments_intersection(c.a1, c.a2, c.b1, c.b2, out), c.hit)
        << c.a1.x() << "," << c.a1.y();
    Gk_Pt out_new;
    EXPECT_EQ(two_segments_intersection_new(c.a1, c.a2, c.b1, c.b2, out_new), c.hit);
    if (c.hit) {
      expect_pt(out, c.at.x(), c.at.y(), 1e-12);
      expect_pt(out_new, c.at.x(), c.at.y(), 1e-12);
    }
  }
}

TEST(GkPlanarHelpers, ObliqueShear) {
  std::vector<Gk_Pt> pts = {{0, 1, 0}, {5, 0, 0}, {2, 3, 4}};
  oblique_ptarray(pts.data(), 3, kPi / 4, Gk_Pt(0, 0, 0));
  expect_pt(pts[0], 1, 1);
  expect_pt(pts[1], 5, 0);
  expect_pt(pts[2], 5, 3);
  EXPECT_EQ(pts[2].z(), 4.0);

  // 5π/4 is reduced to −3π/4, which has the same tangent as π/4.
  std::vector<Gk_Pt> again = {{0, 1, 0}};
  oblique_ptarray(again.data(), 1, 5 * kPi / 4, Gk_Pt(0, 0, 0));
  expect_pt(again[0], 1, 1);

  // Zero and vertical slants (either way up) leave the points alone.
  for (const double angle : {0.0, kPi / 2, 3 * kPi / 2, -kPi / 2}) {
    std::vector<Gk_Pt> same = {{0, 1, 0}};
    oblique_ptarray(same.data(), 1, angle, Gk_Pt(0, 0, 0));
    expect_pt(same[0], 0, 1, 0.0);
  }
}

TEST(GkPlanarHelpers, TurnOfThreePoints) {
  EXPECT_TRUE(api_dw_get_pts_dir(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0), Gk_Pt(1, 1, 0)));    // left turn
  EXPECT_FALSE(api_dw_get_pts_dir(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0), Gk_Pt(1, -1, 0)));  // right turn
  EXPECT_TRUE(api_dw_get_pts_dir(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0), Gk_Pt(2, 0, 0)));    // straight
}

TEST(GkPlanarTessellation, CircleToPtset) {
  const Gk_Pt c(3, 4, 0);
  const double r = 2;
  Gk_Pt pts[5];
  ASSERT_TRUE(circle_to_ptset(c, r, pts, 5));
  expect_pt(pts[0], 3, 2);
  expect_pt(pts[1], 5, 4);
  expect_pt(pts[2], 3, 6);
  expect_pt(pts[3], 1, 4);
  EXPECT_EQ(pts[4].x(), pts[0].x());  // closes exactly
  EXPECT_EQ(pts[4].y(), pts[0].y());

  EXPECT_FALSE(circle_to_ptset(c, r, pts, 0));
  EXPECT_FALSE(circle_to_ptset(c, r, nullptr, 5));
  // One point is the start point, not a division by zero.
  Gk_Pt one(9, 9, 9);
  ASSERT_TRUE(circle_to_ptset(c, r, &one, 1));
  expect_pt(one, 3, 2);
}

TEST(GkPlanarTessellation, CircleToPtlist) {
  Gk_Pt_List list;
  list.add(Gk_Pt(100, 100, 0));  // emptied first
  ASSERT_TRUE(circle_to_ptlist(Gk_Pt(0, 0, 0), 1, 4, list));
  ASSERT_EQ(list.count(), 5);
  const double want[5][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  int i = 0;
  for (const Gk_Pt_Node* n = list.head(); n != nullptr; n = n->next(), ++i) {
    expect_pt(n->point(), want[i][0], want[i][1]);
  }
}

TEST(GkPlanarTessellation, CircleOfRadiusTenHasItsAnalyticMeasures) {
  // A regular 314-gon inscribed in r = 10: every vertex on the circle, area
  // and perimeter those of the regular polygon (within 0.07% of πr², 2πr).
  const int n = 314;
  Gk_Pt_List list;
  ASSERT_TRUE(circle_to_ptlist(Gk_Pt(1, 2, 0), 10, n, list));
  ASSERT_EQ(list.count(), n + 1);
  std::vector<Gk_Pt> pts;
  for (const Gk_Pt_Node* p = list.head(); p != nullptr; p = p->next()) {
    EXPECT_NEAR(std::hypot(p->point().x() - 1, p->point().y() - 2), 10.0, 1e-12);
    pts.push_back(p->point());
  }
  const double area = 0.5 * n * 100 * std::sin(TWO_PI / n);
  const double perimeter = 2 * n * 10 * std::sin(kPi / n);
  EXPECT_NEAR(cal_pts_area(pts.data(), n), area, 1e-9 * area);
  EXPECT_NEAR(cal_perimeter(pts.data(), n), perimeter, 1e-9 * perimeter);
  EXPECT_NEAR(area, kPi * 100, 0.0007 * kPi * 100);
}

TEST(GkPlanarTessellation, ArcByAngles) {
  // a1 < a0 still sweeps counter-clockwise by |a1 − a0|: π/2 → π.
  std::vector<Gk_Pt> buf(3);
  Gk_Pt* pts = buf.data();
  ASSERT_TRUE(arc_to_ptset(Gk_Pt(0, 0, 0), 2, kPi / 2, 0, 3, pts));
  expect_pt(buf[0], 0, 2);
  expect_pt(buf[1], -std::sqrt(2.0), std::sqrt(2.0));
  expect_pt(buf[2], -2, 0);

  Gk_Pt one(9, 9, 9);
  Gk_Pt* single = &one;
  ASSERT_TRUE(arc_to_ptset(Gk_Pt(0, 0, 0), 2, 0, kPi, 1, single));  // n = 1: the start point
  expect_pt(one, 2, 0);
  Gk_Pt* none = nullptr;
  EXPECT_TRUE(arc_to_ptset(Gk_Pt(0, 0, 0), 2, 0, kPi, 0, none));
}

TEST(GkPlanarTessellation, ArcByEndPoints) {
  std::vector<Gk_Pt> buf(5);
  Gk_Pt* pts = buf.data();
  // From (1,0) to (0,-1) about the origin is three quarters of a turn.
  ASSERT_TRUE(arc_to_ptset(Gk_Pt(0, 0, 0), 99, Gk_Pt(1, 0, 0), Gk_Pt(0, -1, 0), 4, pts));
  expect_pt(buf[0], 1, 0);
  expect_pt(buf[1], 0, 1);
  expect_pt(buf[2], -1, 0);
  expect_pt(buf[3], 0, -1);
  // s = e: sweep 0, n copies of s.
  ASSERT_TRUE(arc_to_ptset(Gk_Pt(0, 0, 0), 1, Gk_Pt(3, 4, 0), Gk_Pt(3, 4, 0), 5, pts));
  for (const Gk_Pt& p : buf) {
    expect_pt(p, 3, 4);
  }
}

struct EllipseArc {
  int count = 0;
  std::unique_ptr<Gk_Pt[]> pts;
};

EllipseArc ellipse_arc(double a, double b, double t0, double t1, double rot, int n) {
  EllipseArc e;
  Gk_Pt* raw = nullptr;
  EXPECT_TRUE(ellipse_arc_to_ptset(Gk_Pt(1, 1, 0), a, b, t0, t1, rot, n, e.count, raw));
  e.pts.reset(raw);
  return e;
}

TEST(GkPlanarTessellation, EllipseArcCrossingParameterZero) {
  // 3π/2 → π/2 starts at −π/2 and covers the right half.
  const EllipseArc e = ellipse_arc(4, 2, 3 * kPi / 2, kPi / 2, 0, 9);
  ASSERT_GE(e.count, 2);
  expect_pt(e.pts[0], 1, -1);
  expect_pt(e.pts[e.count - 1], 1, 3);
  for (int i = 0; i < e.count; ++i) {
    EXPECT_GE(e.pts[i].x(), 1 - 1e-12);
  }
  EXPECT_GE(e.count, 5);  // steps of π/4 from −π/2, then the end point
  EXPECT_LE(e.count, 6);
}

TEST(GkPlanarTessellation, EllipseArcRotatedAndDegenerate) {
  const EllipseArc e = ellipse_arc(4, 2, 0, kPi / 2, kPi / 2, 5);
  ASSERT_EQ(e.count, 2);  // the step reaches t1 at once
  expect_pt(e.pts[0], 1, 5);
  expect_pt(e.pts[e.count - 1], -1, 1);

  const EllipseArc point = ellipse_arc(4, 2, 1, 1, 0, 5);
  EXPECT_EQ(point.count, 1);
}

TEST(GkPlanarTessellation, EllipseArcNeverOverrunsItsArray) {
  // Sweeps beyond a full turn, and n = 0 or 1, stay within n + 1 points
  // (ASan checks the writes) and end at t1.
  struct Case {
    double t0, t1;
    int n;
  };
  for (const Case c : {Case{-10, 10, 5}, Case{0, 100, 2}, Case{0, TWO_PI, 3}, Case{0, 1, 0},
                       Case{0, 1, 1}, Case{-20, 20, 64}}) {
    const EllipseArc e = ellipse_arc(3, 1, c.t0, c.t1, 0.3, c.n);
    ASSERT_GE(e.count, 1);
    EXPECT_LE(e.count, c.n + 1);
    const Gk_Pt end(1 + 3 * std::cos(c.t1) * std::cos(0.3) - std::sin(c.t1) * std::sin(0.3),
                    1 + 3 * std::cos(c.t1) * std::sin(0.3) + std::sin(c.t1) * std::cos(0.3), 0);
    expect_pt(e.pts[e.count - 1], end.x(), end.y(), 1e-12);
  }
  int count = 7;
  Gk_Pt dummy;
  Gk_Pt* pts = &dummy;
  EXPECT_FALSE(ellipse_arc_to_ptset(Gk_Pt(), 1, 1, 0, 1, 0, -3, count, pts));
  EXPECT_EQ(pts, nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace
