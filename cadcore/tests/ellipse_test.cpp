// Ellipses and elliptic arcs: tessellation, keys, the three-point
// construction and how the shape follows a transform.
#include "cadcore/curves/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "curve_support.h"

namespace {

using std::numbers::pi;

TEST(DwEllipse, PointCountFollowsThePerimeterEstimate) {
  struct Case {
    double a, b;
    int points;
  };
  // A circle of radius 10 gets 315 points and one of 40 gets 801; the small ellipse and the
  // all-zero one both get 41.
  for (Case c : std::vector<Case>{{10, 10, 315}, {1, 0.5, 41}, {40, 40, 801}, {0, 0, 41}}) {
    SCOPED_TRACE(c.a);
    Dw_Ellipse e(Gk_Pt(1, 2, 0), c.a, c.b, 0.3);
    e.build_draw();
    Gk_Pt_Set const& s = e.segment_set();
    ASSERT_EQ(s.count(), c.points);
    Gk_Pt const first = s[0], last = s[c.points - 1];
    // memcmp checks that the closing point is a bit-for-bit copy of the first, not a recomputed
    // value.
    EXPECT_EQ(std::memcmp(&first, &last, sizeof(Gk_Pt)), 0);
    Gk_Pt const p0 = e.get_para_pos(0);
    // Tolerance 0: the first point is exactly the parametric point at 0.
    expect_near_xy(first, p0.x(), p0.y(), 0.0);
  }
}

TEST(DwEllipse, ParametricPointsAndAxes) {
  Dw_Ellipse e(Gk_Pt(1, 1, 0), 4, 2, pi / 2);
  // Parameter 0 is the centre plus the major vector (0,4), giving (1,5); π/2 adds the minor vector
  // (−2,0), giving (−1,1), so the minor vector is the major one turned a quarter to the left.
  expect_near_xy(e.get_para_pos(0), 1, 5);
  expect_near_xy(e.get_para_pos(pi / 2), -1, 1);
  Gk_Vec const major = e.get_major_vector();
  Gk_Vec const minor = e.get_minor_vector();
  EXPECT_NEAR(major.x(), 0, 1e-12);
  EXPECT_NEAR(major.y(), 4, 1e-12);
  EXPECT_NEAR(minor.x(), -2, 1e-12);
  EXPECT_NEAR(minor.y(), 0, 1e-12);

  // From a centre, an axis end and a ratio: major is the length 2 of (0,−2), minor is 0.5 × 2 = 1,
  // and the angle of (0,−2) comes out as 1.5π rather than −π/2.
  Dw_Ellipse from_axis(Gk_Pt(0, 0, 0), Gk_Pt(0, -2, 0), 0.5);
  EXPECT_EQ(from_axis.major(), 2);
  EXPECT_EQ(from_axis.minor(), 1);
  EXPECT_DOUBLE_EQ(from_axis.angle(), 1.5 * pi);
}

TEST(DwEllipse, ThreePointConstruction) {
  std::unique_ptr<Dw_Ellipse> e(
      api_dw_create_ellipse3pt(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(0, 5, 0)));
  // The points are the centre, the major axis end and a point giving the minor length, here 10 and
  // 5 along the x axis.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->major(), 10);
  EXPECT_EQ(e->minor(), 5);
  EXPECT_EQ(e->angle(), 0);
  EXPECT_EQ(e->segment_set().count(), 0) << "constructed only";

  std::unique_ptr<Dw_Ellipse> turned(
      api_dw_create_ellipse3pt(Gk_Pt(1, 1, 0), Gk_Pt(1, 5, 0), Gk_Pt(1 - 1.5, 1, 0)));
  ASSERT_NE(turned, nullptr);
  // The major end (1,5) lies straight above the centre (1,1), so the angle is π/2; the third point
  // lies 1.5 from the centre, which becomes the minor.
  EXPECT_DOUBLE_EQ(turned->angle(), pi / 2);
  EXPECT_NEAR(turned->minor(), 1.5, 1e-12);

  // Null when the third point is level with the major end, and when the major axis is only 1e-7
  // long.
  EXPECT_EQ(api_dw_create_ellipse3pt(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 3, 0)), nullptr);
  EXPECT_EQ(api_dw_create_ellipse3pt(Gk_Pt(0, 0, 0), Gk_Pt(1e-7, 0, 0), Gk_Pt(0, 5, 0)), nullptr);
}

TEST(DwEllipse, KeysOfBothClasses) {
  Dw_Ellipse e(Gk_Pt(1, 2, 0), 3, 2, 0.5);
  // For axes 3 and 2, key −100 gives π·(3 + 2) and −101 gives 2π·3.
  EXPECT_DOUBLE_EQ(e.get_real(-100), 5 * pi);
  EXPECT_DOUBLE_EQ(e.get_real(-101), 6 * pi);
  // Keys −102, −103 and −104 read angle, minor and major, and point key −3 reads the centre; the
  // setters below write the same fields.
  EXPECT_EQ(e.get_real(-102), 0.5);
  EXPECT_EQ(e.get_real(-103), 2);
  EXPECT_EQ(e.get_real(-104), 3);
  expect_near_xy(e.get_point(-3), 1, 2, 0.0);
  e.set_real(-102, 0.25);
  e.set_real(-103, 1);
  e.set_real(-104, 4);
  e.set_point(-3, Gk_Pt(0, 0, 0));
  e.set_point(-1, Gk_Pt(7, 7, 0));  // nothing
  EXPECT_EQ(e.angle(), 0.25);
  EXPECT_EQ(e.minor(), 1);
  EXPECT_EQ(e.major(), 4);
  expect_near_xy(e.center(), 0, 0, 0.0);

  Dw_Ellipse_Arc arc(Gk_Pt(0, 0, 0), 2, 1, 0, pi / 4, pi, Gk_Pt(), Gk_Pt());
  // The stored angles serve as parameters here, unlike the tessellation.
  expect_near_xy(arc.get_point(-1), 2 * std::cos(pi / 4), std::sin(pi / 4));
  // End point key −2 at parameter π gives (−2,0).
  expect_near_xy(arc.get_point(-2), -2, 0);
  EXPECT_EQ(arc.get_real(-120), pi / 4);
  EXPECT_EQ(arc.get_real(-121), pi);
  // Key −104 is shared with the plain ellipse.
  EXPECT_EQ(arc.get_real(-104), 2);
  EXPECT_EQ(arc.get_real(-100), 0.0) << "the arc has no length key";
  arc.set_real(-104, 3);
  EXPECT_EQ(arc.major(), 3);
  Dw_Ellipse_Arc plain;
  // A default arc spans 0 to 2π.
  EXPECT_EQ(plain.start_angle(), 0);
  EXPECT_EQ(plain.end_angle(), 2 * pi);
}

TEST(DwEllipseArc, Tessellation) {
  // A circular arc from -1 to 7 normalises to 2π-1 .. 7-2π and runs through 0.
  Dw_Ellipse_Arc wrap(Gk_Pt(0, 0, 0), 1, 1, 0, -1, 7, Gk_Pt(), Gk_Pt());
  wrap.build_draw();
  EXPECT_DOUBLE_EQ(wrap.start_angle(), 2 * pi - 1);
  EXPECT_DOUBLE_EQ(wrap.end_angle(), 7 - 2 * pi);
  Gk_Pt_Set const& w = wrap.segment_set();
  expect_near_xy(w[0], std::cos(-1.0), std::sin(-1.0));
  expect_near_xy(w[w.count() - 1], std::cos(7.0), std::sin(7.0));
  double const sweep = 8 - 2 * pi;
  // One step is 2π/199, so the sweep of about 1.717 needs ceil(sweep/step) steps plus the closing
  // point.
  EXPECT_EQ(w.count(), static_cast<int>(std::ceil(sweep / (2 * pi / 199))) + 1);
  // The arc runs from −1 through 0 to 7 − 2π ≈ 0.717 on the unit circle, so every point keeps x ≥
  // cos 1; a run the long way round would reach x = −1.
  for (int i = 0; i < w.count(); ++i)
    EXPECT_GE(w[i].x(), std::cos(1.0) - 1e-12) << "stays on the right side through angle 0";

  Dw_Ellipse_Arc point(Gk_Pt(0, 0, 0), 2, 1, 0, pi, pi, Gk_Pt(), Gk_Pt());
  point.build_draw();
  ASSERT_EQ(point.segment_set().count(), 1) << "equal angles: one point";
  expect_near_xy(point.segment_set()[0], -2, 0);

  // Here the angles are polar: π/4 becomes the parameter t with tan t = (2/1)·tan(π/4) = 2, so the
  // first point is (2cos t, sin t), which lies on the ray at π/4.
  Dw_Ellipse_Arc polar(Gk_Pt(0, 0, 0), 2, 1, 0, pi / 4, pi / 2, Gk_Pt(), Gk_Pt());
  polar.build_draw();
  Gk_Pt const first = polar.segment_set()[0];
  expect_near_xy(first, 2 * std::cos(std::atan(2.0)), std::sin(std::atan(2.0)));
  EXPECT_NEAR(std::atan2(first.y(), first.x()), pi / 4, 1e-12) << "on the polar ray of π/4";

  Dw_Ellipse_Arc full;
  full.major(3);
  full.minor(1);
  full.build_draw();
  ASSERT_EQ(full.segment_set().count(), 200) << "199 steps round, then the end";
  expect_near_xy(full.segment_set()[199], 3, 0, 1e-12);
  // For a full arc the overall rect has the same left edge as the extents.
  EXPECT_EQ(full.all_rect().lt().x(), full.rect().lt().x());
}

TEST(DwEllipse, PickCentreThenContour) {
  Dw_Ellipse e(Gk_Pt(0, 0, 0), 4, 2, 0);
  e.build_draw();
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  // Near the centre the pick reports code 16; near the contour it reports 54, with the hit on the
  // contour at y ≈ 2.
  EXPECT_TRUE(e.pick(Gk_Pt(0.1, 0.1, 0), unused, 0.3, hit, code, index));
  EXPECT_EQ(code, 16);
  EXPECT_TRUE(e.pick(Gk_Pt(0, 2.2, 0), unused, 0.3, hit, code, index));
  EXPECT_EQ(code, 54);
  EXPECT_NEAR(hit.y(), 2, 0.01);
  // (2,0) is 2 from both the centre and the contour at (4,0), beyond the 0.3 tolerance.
  EXPECT_FALSE(e.pick(Gk_Pt(2, 0, 0), unused, 0.3, hit, code, index));
}

// Where a point lies relative to an ellipse: 1 on it.
double ellipse_level(Dw_Ellipse const& e, Gk_Pt const& p) {
  // u and v are the offset in the ellipse's own axes, each divided by its semi-axis, so the sum is
  // below 1 inside and above 1 outside.
  double const c = std::cos(e.angle()), s = std::sin(e.angle());
  double const dx = p.x() - e.center().x(), dy = p.y() - e.center().y();
  double const u = (dx * c + dy * s) / e.major();
  double const v = (-dx * s + dy * c) / e.minor();
  return u * u + v * v;
}

// ArcFollowsEveryMap searches name for "mirror" and "stretch" to choose its expectations, so a new
// case must be named to match.
struct EllipseMapCase {
  std::string name;
  Gk_Tran tran;
};

std::vector<EllipseMapCase> ellipse_maps() {
  // Points multiply on the left (p * tran), so about acts first: about * X * back applies X about
  // the point (3,1).
  Gk_Tran const about = translate_transf(Gk_Vec(-3, -1, 0));
  Gk_Tran const back = translate_transf(Gk_Vec(3, 1, 0));
  return {
      {"move", translate_transf(Gk_Vec(5, -2, 0))},
      {"quarter turn", about * rotate_transf(pi / 2, Gk_Vec(0, 0, 1)) * back},
      {"uniform scale", about * scale_transf(2.0) * back},
      {"size dialog scale", about * scale_transf(0.5, 0.5, 1.0) * back},
      {"mirror left-right", about * reflect_transf(Gk_Vec(1, 0, 0)) * back},
      {"mirror on a slanted line", reflect_transf(Gk_Vec(1, 1, 0))},
      {"stretch in x", about * scale_transf(3.0, 1.0, 1.0) * back},
      {"stretch and mirror", scale_transf(-2.0, 0.5, 1.0)},
  };
}

TEST(DwEllipse, ContourFollowsEveryMap) {
  for (EllipseMapCase const& m : ellipse_maps()) {
    SCOPED_TRACE(m.name);
    Dw_Ellipse e(Gk_Pt(2, 1, 0), 4, 1.5, 0.4);
    e.build_draw();
    Dw_Ellipse moved(Gk_Pt(2, 1, 0), 4, 1.5, 0.4);
    moved.translate(m.tran, 1);
    // The mapped old contour lies on the new ellipse.
    for (int i = 0; i < e.segment_set().count(); i += 7)
      EXPECT_NEAR(ellipse_level(moved, e.segment_set()[i] * m.tran), 1.0, 1e-9) << i;
  }
  // A rotation about the origin adds π/2 to the angle and moves the centre (2,1) to (−1,2), with
  // the axes unchanged.
  Dw_Ellipse turned(Gk_Pt(2, 1, 0), 4, 1.5, 0.4);
  turned.translate(rotate_transf(pi / 2, Gk_Vec(0, 0, 1)), 1);
  EXPECT_DOUBLE_EQ(turned.angle(), 0.4 + pi / 2);
  EXPECT_EQ(turned.major(), 4);
  expect_near_xy(turned.center(), -1, 2);
  Dw_Ellipse doubled(Gk_Pt(2, 1, 0), 4, 1.5, 0.4);
  doubled.translate(scale_transf(2.0), 1);
  EXPECT_EQ(doubled.major(), 8) << "the axes follow a scaling";
  EXPECT_EQ(doubled.minor(), 3);
  EXPECT_EQ(doubled.angle(), 0.4);
}

TEST(DwEllipseArc, ArcFollowsEveryMap) {
  for (EllipseMapCase const& m : ellipse_maps()) {
    // The pairs give a plain arc, one whose start exceeds its end and so wraps through 0, and a
    // full turn.
    for (auto [s, e] : {std::pair{0.3, 2.0}, std::pair{5.0, 1.0}, std::pair{0.0, 2 * pi}}) {
      SCOPED_TRACE(testing::Message() << m.name << " " << s << ".." << e);
      // The stored begin and end points (9,9) and (8,8) are kept apart from the angles and are
      // mapped too.
      Dw_Ellipse_Arc arc(Gk_Pt(2, 1, 0), 4, 1.5, 0.4, s, e, Gk_Pt(9, 9, 0), Gk_Pt(8, 8, 0));
      arc.build_draw();
      Gk_Pt_Set const before = arc.segment_set();
      arc.translate(m.tran, 1);
      arc.build_draw();
      Gk_Pt_Set const& after = arc.segment_set();
      ASSERT_GT(after.count(), 2);
      for (int i = 0; i < after.count(); ++i)
        EXPECT_NEAR(ellipse_level(arc, after[i]), 1.0, 1e-9) << i;
      // The ends are the mapped ends, swapped by a reflection so that the
      // arc still runs counter-clockwise.
      Gk_Pt const first = before[0] * m.tran;
      Gk_Pt const last = before[before.count() - 1] * m.tran;
      bool const mirrored = m.name.find("mirror") != std::string::npos;
      Gk_Pt const& want_first = mirrored ? last : first;
      Gk_Pt const& want_last = mirrored ? first : last;
      bool const stretched = m.name.find("stretch") != std::string::npos;
      if (e - s != 2 * pi || !stretched) {  // a full arc starts on the new major axis
        expect_near_xy(after[0], want_first.x(), want_first.y(), 1e-9);
        expect_near_xy(after[after.count() - 1], want_last.x(), want_last.y(), 1e-9);
      }
      // The middle of the new arc is the image of a point of the old one.
      Gk_Tran const inverse = m.tran.inverse();
      // The middle point is mapped back by the inverse and must pick on the untransformed arc
      // within 0.05.
      Gk_Pt const mid = after[after.count() / 2] * inverse;
      Gk_Pt_List unused;
      Gk_Pt hit;
      int code = 0, index = 0;
      Dw_Ellipse_Arc original(Gk_Pt(2, 1, 0), 4, 1.5, 0.4, s, e, Gk_Pt(), Gk_Pt());
      original.build_draw();
      EXPECT_TRUE(original.pick(mid, unused, 0.05, hit, code, index));
      // A reflection swaps the stored ends, so begin is the image of the old end (8,8).
      Gk_Pt const begin = Gk_Pt(mirrored ? 8 : 9, mirrored ? 8 : 9, 0) * m.tran;
      expect_near_xy(arc.get_beg_pt(), begin.x(), begin.y(), 1e-12);
    }
  }
}

TEST(DwEllipseArc, Copies) {
  Dw_Ellipse_Arc arc(Gk_Pt(1, 1, 0), 3, 2, 0.5, 0.25, 1.5, Gk_Pt(4, 1, 0), Gk_Pt(1, 3, 0));
  arc.start_edge().init(2, pts({{0, 0}, {1, 1}}).data());
  // copy_to with a null target allocates a new arc, which the test then owns.
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(arc.copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Ellipse_Arc*>(copy);
  EXPECT_EQ(c->object_id(), Dw_Object::kEllipseArc);
  EXPECT_EQ(c->minor(), 2);
  EXPECT_EQ(c->end_angle(), 1.5);
  expect_near_xy(c->get_end_pt(), 1, 3, 0.0);
  EXPECT_EQ(c->GetLineInfo(), 1);

  Dw_Ellipse_Arc target;
  Dw_Object* t = &target;
  // A non-null target of the same class is filled in place, and the call returns true.
  ASSERT_TRUE(arc.copy_to(t));
  EXPECT_EQ(target.start_angle(), 0.25);
  expect_near_xy(target.get_beg_pt(), 4, 1, 0.0);

  Dw_Ellipse plain(Gk_Pt(0, 0, 0), 1, 1, 0);
  Dw_Object* e = nullptr;
  ASSERT_TRUE(plain.copy_to(e));
  std::unique_ptr<Dw_Object> owned_e(e);
  EXPECT_EQ(e->object_id(), Dw_Object::kEllipse);
  Dw_Object* wrong = &plain;
  EXPECT_FALSE(arc.copy_to(wrong)) << "an ellipse cannot take an arc's angles";
}

}  // namespace
