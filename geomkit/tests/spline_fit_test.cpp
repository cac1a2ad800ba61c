// The cubic spline fit of the spline preview and the B-spline evaluators.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomkit/splines/spline_ctrl.h"
#include "geomkit/splines/spline_fit.h"

namespace {

std::vector<Gk_Pt> sample_fit(Spline_fit& fit) {
  std::vector<Gk_Pt> out(static_cast<size_t>(fit.GetCurveCount()) + 1, Gk_Pt(-7, -7, 9));
  long index = 1;  // writing starts where the caller says
  fit.GetCurve(out.data(), index);
  out.resize(static_cast<size_t>(index));
  out.erase(out.begin());
  return out;
}

TEST(SplineFit, KnownAnswerOfThreePoints) {
  Gk_Pt const pts[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  Spline_fit fit(pts, 3, 1.0);  // chords of √2: four samples per span
  fit.Generate();
  EXPECT_EQ(fit.GetCurveCount(), 10);
  std::vector<Gk_Pt> const out = sample_fit(fit);
  ASSERT_EQ(out.size(), 9u) << "4 + 4 + the last point";
  // One Jacobi sweep gives tangents (0.75, 1.5), (0.75, 0), (0.75, -1.5).
  EXPECT_DOUBLE_EQ(out[2].x(), 0.5);
  EXPECT_DOUBLE_EQ(out[2].y(), 0.6875);
  EXPECT_DOUBLE_EQ(out[6].x(), 1.5);
  EXPECT_DOUBLE_EQ(out[6].y(), 0.6875);
  for (int i : {0, 4, 8}) {  // the curve passes through the points
    EXPECT_EQ(out[i].x(), pts[i / 4].x());
    EXPECT_EQ(out[i].y(), pts[i / 4].y());
  }
  EXPECT_EQ(out[3].z(), 9) << "only x and y are written";
}

TEST(SplineFit, SamplesPerSpanAreClamped) {
  struct Case {
    double chord;
    double step;
    size_t samples;
  };
  for (Case c : std::vector<Case>{{1, 1, 4}, {10, 1, 10}, {10, 0.01, 200}, {1, 0, 200}}) {
    SCOPED_TRACE(c.chord / c.step);
    double const xs[2] = {0, c.chord};
    double const ys[2] = {0, 0};
    Spline_fit fit(xs, ys, 2, c.step);
    fit.Generate();
    EXPECT_EQ(fit.GetCurveCount(), static_cast<int>(c.samples) + 1);
    std::vector<Gk_Pt> const out = sample_fit(fit);
    ASSERT_EQ(out.size(), c.samples + 1);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i].y(), 0.0, 1e-12);
    EXPECT_EQ(out.back().x(), c.chord);
  }
}

TEST(SplineFit, CollinearEquallySpacedPointsStayOnTheLine) {
  Gk_Pt const pts[4] = {{0, 0, 0}, {3, 4, 0}, {6, 8, 0}, {9, 12, 0}};
  Spline_fit fit(pts, 4, 0.5);
  fit.Generate();
  std::vector<Gk_Pt> const out = sample_fit(fit);
  ASSERT_EQ(out.size(), 31u);
  for (Gk_Pt const& p : out) EXPECT_NEAR(4 * p.x() - 3 * p.y(), 0.0, 1e-12);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_GT(out[i].x(), out[i - 1].x()) << i;
}

TEST(SplineFit, ClosedCurveRoundASquare) {
  Gk_Pt const pts[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  Spline_fit fit(pts, 4, 1.0);
  fit.GenClosed();
  std::vector<Gk_Pt> const out = sample_fit(fit);
  ASSERT_EQ(out.size(), 31u) << "the closing span is not sampled";
  // The cyclic system gives tangents (7.5, -7.5), (7.5, 7.5), (-7.5, 7.5),
  // (-7.5, -7.5): the sides bulge outwards by 1.875 at their middles.
  EXPECT_DOUBLE_EQ(out[5].x(), 5.0);
  EXPECT_DOUBLE_EQ(out[5].y(), -1.875);
  EXPECT_DOUBLE_EQ(out[15].x(), 11.875);
  EXPECT_DOUBLE_EQ(out[25].y(), 11.875);
  EXPECT_EQ(out[30].x(), 0.0);
  EXPECT_EQ(out[30].y(), 10.0);
}

TEST(SplineFit, TooFewPointsWriteNothing) {
  Gk_Pt const one[1] = {{1, 1, 0}};
  Spline_fit fit(one, 1, 1.0);
  fit.Generate();
  EXPECT_EQ(fit.GetCurveCount(), 0);
  long index = 0;
  fit.GetCurve(nullptr, index);
  EXPECT_EQ(index, 0);
}

// ---- B-spline evaluators -------------------------------------------------------

// 1-based control points.
std::vector<Gk_Pt> ctrl_points(std::vector<Gk_Pt> pts) {
  pts.insert(pts.begin(), Gk_Pt(1e9, 1e9, 1e9));  // element 0 must never be read
  return pts;
}

TEST(SplineCtrl, OpenCurveEndsOnTheEndControlPoints) {
  auto const b = ctrl_points({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
  CSpline_Ctrl s;
  std::vector<Gk_Pt> p(4);
  s.bspline2D(4, 4, 2, b.data(), p.data());
  EXPECT_EQ(p[1].x(), 0);
  EXPECT_EQ(p[2].x(), 4);
  EXPECT_EQ(p[2].y(), 0);

  // As many control points as the order: the Bezier curve of the points.
  std::vector<Gk_Pt> mid(4);
  s.bspline2D(4, 4, 3, b.data(), mid.data());
  EXPECT_DOUBLE_EQ(mid[2].x(), (0 + 3 * 1 + 3 * 3 + 4) / 8.0);
  EXPECT_DOUBLE_EQ(mid[2].y(), (3 * 2 + 3 * 2) / 8.0);
  EXPECT_EQ(mid[3].z(), 0) << "the 2-D curve leaves z alone";

  // Outputs are accumulated.
  s.bspline2D(4, 4, 2, b.data(), p.data());
  EXPECT_EQ(p[2].x(), 8);
}

TEST(SplineCtrl, PresetKnotsServeOneCall) {
  auto const b = ctrl_points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  CSpline_Ctrl s;
  double const knots[5] = {0, 0, 0.5, 2, 2};
  s.SetKnot(knots, 5);
  std::vector<Gk_Pt> first(6), second(6);
  s.bspline2D(3, 2, 5, b.data(), first.data());
  s.bspline2D(3, 2, 5, b.data(), second.data());
  // Linear spans: the preset puts the middle control point at t = 0.5, the
  // open uniform knots at t = 1.
  EXPECT_DOUBLE_EQ(first[2].x(), 10);
  EXPECT_DOUBLE_EQ(first[2].y(), 0);
  EXPECT_DOUBLE_EQ(second[2].x(), 5);
  EXPECT_DOUBLE_EQ(second[3].x(), 10);
  EXPECT_DOUBLE_EQ(second[5].y(), 10);
}

TEST(SplineCtrl, RationalQuarterCircle) {
  auto const b = ctrl_points({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  double const h[4] = {0, 1, std::sqrt(0.5), 1};
  CSpline_Ctrl s;
  std::vector<Gk_Pt> p(10, Gk_Pt());
  s.rbspline2D(3, 3, 9, b.data(), h, p.data());
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(std::hypot(p[i].x(), p[i].y()), 1.0, 1e-12) << i;
  EXPECT_NEAR(p[0].x(), 1, 1e-15) << "moved down to start at element 0";
  EXPECT_NEAR(p[8].y(), 1, 1e-15);
  EXPECT_EQ(p[9].y(), p[8].y()) << "the last element keeps its value";

  // Equal weights: the plain curve.
  double const ones[4] = {0, 1, 1, 1};
  std::vector<Gk_Pt> r(6), plain(6);
  s.rbspline3D(3, 3, 5, b.data(), ones, r.data());
  s.bspline3D(3, 3, 5, b.data(), plain.data());
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(r[i].x(), plain[i].x(), 1e-15);
    EXPECT_NEAR(r[i].y(), plain[i].y(), 1e-15);
  }
}

TEST(SplineCtrl, PeriodicUniformCubic) {
  auto const b = ctrl_points({{0, 0, 0}, {6, 0, 6}, {6, 6, 0}, {0, 6, 0}});
  CSpline_Ctrl s;
  std::vector<Gk_Pt> p(4);
  s.bsplineu3D(4, 4, 3, b.data(), p.data());
  // Uniform cubic: at its start (b1 + 4 b2 + b3) / 6, at its end (b2 + 4 b3 + b4) / 6.
  EXPECT_NEAR(p[0].x(), 5, 1e-12);
  EXPECT_NEAR(p[0].y(), 1, 1e-12);
  EXPECT_NEAR(p[0].z(), 4, 1e-12);
  EXPECT_NEAR(p[2].x(), 5, 1e-12);
  EXPECT_NEAR(p[2].y(), 5, 1e-12);
  std::vector<Gk_Pt> flat(4);
  s.bsplineu2D(4, 4, 3, b.data(), flat.data());
  EXPECT_EQ(flat[0].z(), 0);
  EXPECT_NEAR(flat[1].x(), p[1].x(), 1e-15);
}

TEST(SplineCtrl, BilinearSurface) {
  // A 2 × 2 net of order 2 in both directions: bilinear interpolation.
  auto const b = ctrl_points({{0, 0, 0}, {0, 4, 1}, {2, 0, 2}, {2, 4, 3}});
  CSpline_Ctrl s;
  std::vector<Gk_Pt> q(10, Gk_Pt(5, 5, 5));
  s.bsplsurf3D(b.data(), 2, 2, 2, 2, 3, 3, q.data());
  EXPECT_EQ(q[0].x(), 0) << "zeroed first";
  // q[(iu-1)·3 + iw]: u along the first index of the net, w along the second.
  EXPECT_NEAR(q[1].z(), 0, 1e-15);
  EXPECT_NEAR(q[3].z(), 1, 1e-15);
  EXPECT_NEAR(q[5].x(), 1, 1e-15);
  EXPECT_NEAR(q[5].y(), 2, 1e-15);
  EXPECT_NEAR(q[5].z(), 1.5, 1e-15);
  EXPECT_NEAR(q[9].z(), 3, 1e-15);
}

}  // namespace
