// Curve measures, the arc-length view, transformed copies and the cubic
// approximation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/curve_measures.h"

namespace {

using curvetest::make_curve;

// A curve known only by its points: an ellipse arc (no derivatives).
class PointsOnlyEllipse : public CCurve {
 public:
  // Only eval_point is given: semi-axes 3 along x and 2 along y over [lo, hi]. Any path that needs
  // derivatives must work from points alone.
  PointsOnlyEllipse(double lo, double hi) : lo_(lo), hi_(hi) {}
  CCurve* clone() const override { return new PointsOnlyEllipse(*this); }
  double start_param() const override { return lo_; }
  double end_param() const override { return hi_; }
  double period() const override { return 0.0; }
  int eval_point(double t, CPoint3& p) const override {
    p = {3.0 * std::cos(t), 2.0 * std::sin(t), 0.0};
    return kCurveOk;
  }

 private:
  double lo_, hi_;
};

// An analytic spiral r = 1 + t with its derivatives.
class Spiral : public CCurve {
 public:
  // Position goes through eval_derivs, so the point and its derivatives always agree.
  CCurve* clone() const override { return new Spiral(*this); }
  double start_param() const override { return 0.0; }
  double end_param() const override { return 9.0; }
  double period() const override { return 0.0; }
  int eval_point(double t, CPoint3& p) const override {
    CPoint3 d[3];
    eval_derivs(t, 0, d);
    p = d[0];
    return kCurveOk;
  }
  int eval_derivs(double t, int, CPoint3* d) const override {
    const double r = 1.0 + t, c = std::cos(t), s = std::sin(t);
    // The first and second derivatives follow from the product rule on (1 + t)(cos t, sin t).
    d[0] = {r * c, r * s, 0.0};
    d[1] = {c - r * s, s + r * c, 0.0};
    d[2] = {-2.0 * s - r * c, 2.0 * c - r * s, 0.0};
    return kCurveOk;
  }
  int eval_tangent(double t, CPoint3& p, CPoint3& d) const override {
    CPoint3 all[3];
    eval_derivs(t, 1, all);
    p = all[0];
    d = all[1];
    return kCurveOk;
  }
};

TEST(CurveMeasures, LengthAreaAndIntegrationRange) {
  auto line = make_curve(1, {0, 0, 1, 1}, {{0, 0, 0}, {3, 4, 12}});
  double len = 0.0;
  ASSERT_EQ(line->length(len), kCurveOk);
  EXPECT_NEAR(len, 5.0, 1e-14);  // z is ignored

  auto circle = curvetest::arc_curve({0, 0, 0}, 1.0, 0.0, 4);
  double sum = 1.0;
  // area adds onto the value passed in: sum starts at 1 and ends at 1 + 2π for this circle.
  ASSERT_EQ(circle->area(kCurveNormal, sum), kCurveOk);
  EXPECT_NEAR(sum, 1.0 + 2.0 * M_PI, 1e-6);  // rational arcs: the rule is not exact
  ASSERT_EQ(circle->length(len), kCurveOk);
  EXPECT_NEAR(len, 2.0 * M_PI, 1e-6);

  CSpeedFunction speed(line.get());
  double v = 0.0;
  // Ranges that reach outside the parameter range [0, 1] are refused.
  EXPECT_EQ(line->integrate(speed, -0.5, 1.0, v), kCurveBadArgument);
  EXPECT_EQ(line->integrate(speed, 0.0, 1.5, v), kCurveBadArgument);
  ASSERT_EQ(line->integrate(speed, 0.25, 0.75, v), kCurveOk);
  // The line has speed 5 everywhere, so half its parameter range gives 2.5.
  EXPECT_NEAR(v, 2.5, 1e-14);
}

TEST(CurveMeasures, ArcLengthMapRejectsRepeatedSamples) {
  CRealArray s, t, r;
  for (double x : {0.0, 1.0, 1.0}) s.append(x);
  for (double x : {0.0, 0.5, 1.0}) t.append(x);
  for (double x : {2.0, 2.0, 2.0}) r.append(x);
  int status = 0;
  // The arc-length samples 1.0 and 1.0 repeat, so the map is refused.
  CArcLengthMap bad(s, t, r, status);
  EXPECT_EQ(status, kCurveBadArgument);
  CRealArray one;
  one.append(0.0);
  // A single sample is refused as well.
  CArcLengthMap short_map(one, one, one, status);
  EXPECT_EQ(status, kCurveBadArgument);
}

// The arc-length view of a cubic moves at unit speed and measures its own
// length; the map meets every sample exactly.
TEST(CurveMeasures, ArcLengthViewsRunAtUnitSpeed) {
  auto c = make_curve(3, curvetest::clamped_uniform(3, 6),
                      {{0, 0, 0}, {1, 3, 0}, {4, 4, 0}, {6, 1, 0}, {8, 2, 0}, {9, 5, 0}});
  double len = 0.0;
  ASSERT_EQ(c->length(len), kCurveOk);
  // Both versions are checked: the NURBS override and, through the qualified call, the CCurve base
  // version.
  for (bool nurbs_form : {true, false}) {
    CCurve* raw = nullptr;
    const int s = nurbs_form ? c->arc_length_view(c->start_param(), c->end_param(), raw)
                             : c->CCurve::arc_length_view(c->start_param(), c->end_param(), raw);
    ASSERT_EQ(s, kCurveOk);
    std::unique_ptr<CCurve> view(raw);
    EXPECT_NEAR(view->start_param(), 0.0, 1e-15);
    // The view's parameter is arc length, running from 0 to the curve's length.
    EXPECT_NEAR(view->end_param(), len, 1e-6 * len);
    for (int i = 0; i <= 50; ++i) {
      const double u = view->end_param() * i / 50.0;
      CPoint3 p, d;
      ASSERT_EQ(view->eval_tangent(u, p, d), kCurveOk);
      // The NURBS form samples p points per knot interval, the base form 32.
      EXPECT_NEAR(vec_length(d), 1.0, nurbs_form ? 1e-2 : 2e-3)
          << (nurbs_form ? "nurbs" : "base") << " s " << u;
    }
    CPoint3 end, want;
    view->eval_point(view->end_param(), end);
    // The view must end where the curve ends.
    c->end_point(want);
    curvetest::expect_point(end, want, 1e-9);
    // A clone evaluates exactly like its source at the same parameter.
    std::unique_ptr<CCurve> copy(view->clone());
    CPoint3 again;
    copy->eval_point(1.0, again);
    view->eval_point(1.0, end);
    curvetest::expect_point(again, end, 0.0);
  }
}

TEST(CurveMeasures, TransformedCopies) {
  auto c = curvetest::arc_curve({0, 0, 0}, 2.0, 0.0, 1);
  CAffineMap shift;
  shift.t[0] = 5.0;
  CCurve* moved = nullptr;
  ASSERT_EQ(c->transformed(shift, moved), kCurveOk);
  std::unique_ptr<CCurve> own(moved);
  EXPECT_EQ(moved->is_nurbs(), 1);  // a NURBS under an affine map stays one
  CPoint3 p;
  moved->eval_point(0.5, p);
  // The point at 0.5 lies at distance 2 from the shifted centre (5,0,0).
  EXPECT_NEAR(vec_distance(p, {5, 0, 0}), 2.0, 1e-12);

  PointsOnlyEllipse e(0.0, 1.0);
  CCurve* view = nullptr;
  ASSERT_EQ(e.transformed(shift, view), kCurveOk);
  std::unique_ptr<CCurve> own_view(view);
  // A curve known only by its points comes back as a transformed view, not as a NURBS.
  EXPECT_EQ(view->is_nurbs(), 0);
  view->eval_point(0.0, p);
  // At t = 0 the ellipse is at (3,0,0); the shift moves it to exactly (8,0,0).
  curvetest::expect_point(p, {8, 0, 0}, 0.0);
}

// Approximations stay within their tolerance at 1,000 samples.
TEST(CubicApproximation, StaysWithinTolerance) {
  auto base =
      make_curve(3, curvetest::clamped_uniform(3, 7),
                 {{0, 0, 0}, {2, 5, 0}, {5, 5, 0}, {6, 0, 0}, {9, -2, 0}, {11, 3, 0}, {14, 1, 0}});
  // The base cubic offset by 0.5.
  COffsetCurve offset(base.get(), 0.5);
  PointsOnlyEllipse ellipse(0.2, 2.9);
  Spiral spiral;
  struct Case {
    const CCurve* source;
    double tol;
    const char* name;
  };
  // The offset of a cubic is only C1 at the cubic's knots, where the fourth
  // differences see less than is there: it is held to a coarse tolerance.
  const Case cases[] = {{&offset, 1e-2, "offset"},
                        {&ellipse, 1e-2, "ellipse without derivatives"},
                        {&ellipse, 1e-4, "ellipse without derivatives"},
                        {&spiral, 1e-2, "spiral"},
                        {&spiral, 1e-4, "spiral"}};
  for (const auto& [source, tol, name] : cases) {
    {
      int status = -7;
      // status starts at −7, so a status the constructor leaves unset shows up.
      CNURBS approx(*source, tol, status);
      ASSERT_EQ(status, kCurveOk) << name;
      EXPECT_EQ(approx.degree(), 3);
      EXPECT_EQ(approx.period(), 0.0);
      double worst = 0.0;
      for (int i = 0; i <= 1000; ++i) {
        // 1001 samples are taken at the same parameter on the source and the approximation, so the
        // approximation must keep the source's parametrization.
        const double t =
            source->start_param() + (source->end_param() - source->start_param()) * i / 1000.0;
        CPoint3 a, b;
        source->eval_point(t, a);
        approx.eval_point(t, b);
        worst = std::fmax(worst, vec_distance(a, b));
      }
      EXPECT_LT(worst, tol) << name << " tol " << tol;
    }
  }
}

TEST(CubicApproximation, PeriodicAndRefusedSources) {
  // A closed smooth source gets a periodic approximation; one with a corner
  // at its joint stays clamped.
  std::vector<CPoint3> ring;
  for (int i = 0; i < 8; ++i)
    ring.push_back({4 * std::cos(i * M_PI / 4), 2 * std::sin(i * M_PI / 4), 0});
  std::vector<double> k;
  for (int i = 0; i <= 8; ++i) k.push_back(i);
  // Nine knots for eight control points of degree 3.
  auto closed = make_curve(3, k, ring);
  int status = 0;
  CNURBS smooth(*closed, 1e-3, status);
  ASSERT_EQ(status, kCurveOk);
  EXPECT_NE(smooth.period(), 0.0);
  // The approximation is periodic and closed, and it stays within 1e-3 over the whole range 0 to
  // 8.
  EXPECT_EQ(smooth.is_closed(), 1);
  CPoint3 a, b;
  for (int i = 0; i <= 200; ++i) {
    closed->eval_point(8.0 * i / 200, a);
    smooth.eval_point(8.0 * i / 200, b);
    EXPECT_LT(vec_distance(a, b), 1e-3);
  }
  // A degree-1 unit square whose last point repeats the first, closing it with a corner at the
  // joint.
  auto square =
      make_curve(1, {0, 0, 1, 2, 3, 4, 4}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  CNURBS cornered(*square, 1e-3, status);
  ASSERT_EQ(status, kCurveOk);
  EXPECT_EQ(cornered.period(), 0.0);

  CKnotVector* kv = nullptr;
  // A tolerance of 1e-8 is refused with a tiny-divisor status.
  EXPECT_EQ(closed->cubic_knots(1e-8, kv), kCurveTinyDivisor);
  COffsetCurve unbounded(closed.get(), 1.0);
  // A start of −1e31 makes the range unusable, and the approximation reports a bad argument.
  unbounded.set_param_range(-1e31, 1.0);
  CNURBS none(unbounded, 1e-3, status);
  EXPECT_EQ(status, kCurveBadArgument);
  CNURBS* copy = nullptr;
  // The caller owns the returned copy, which keeps the source's control count.
  ASSERT_EQ(closed->to_nurbs(1.0, copy), kCurveOk);  // a NURBS answers with a clone
  std::unique_ptr<CNURBS> own(copy);
  EXPECT_EQ(copy->control_count(), closed->control_count());
}

}  // namespace
