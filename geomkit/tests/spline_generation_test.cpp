// The spline entry points: fitting against scipy, polylines and status codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/spline_generation.h"

namespace {

using FitPoints = std::vector<std::array<double, 3>>;

double (*as_rows(FitPoints& p))[3] {
  return reinterpret_cast<double(*)[3]>(p.data());
}

// Control points of the chord-length cubic fit equal scipy's
// make_interp_spline with natural ends and with first-derivative ends.
TEST(SplineGeneration, FittingSplineMatchesScipy) {
  const auto rows = curvetest::read_table("cubic_fit.txt");
  ASSERT_EQ(rows.size(), 10u);
  for (auto row : rows) {
    const int n = row.next_int();
    FitPoints pts(static_cast<size_t>(n));
    for (auto& p : pts) p = {row.next(), row.next(), row.next()};
    double t0[3] = {row.next(), row.next(), row.next()};
    double t1[3] = {row.next(), row.next(), row.next()};
    CNURBS* curve = nullptr;
    ASSERT_EQ(GetFittingSpline(n, as_rows(pts), 1e-9, t0, t1, 0, curve), kCurveOk) << row.name;
    std::unique_ptr<CNURBS> owned(curve);
    ASSERT_EQ(curve->control_count(), n + 2);
    for (int i = 0; i < n + 2; ++i) {
      const CPoint3 want{row.next(), row.next(), row.next()};
      curvetest::expect_point(curve->control_point(i), want, 1e-9);
    }
    for (int i = 0; i < n; ++i) {  // and it interpolates
      CPoint3 p;
      double u = 0.0;
      for (int j = 1; j <= i; ++j) {
        u += vec_distance({pts[j][0], pts[j][1], pts[j][2]},
                          {pts[j - 1][0], pts[j - 1][1], pts[j - 1][2]});
      }
      curve->eval_point(u, p);
      curvetest::expect_point(p, {pts[i][0], pts[i][1], pts[i][2]}, 1e-9);
    }
  }
}

TEST(SplineGeneration, FitSkipsClosePointsAndRejectsTooFew) {
  FitPoints pts = {{0, 0, 0}, {0.05, 0, 0}, {3, 0, 0}, {3, 0.01, 0}, {3, 4, 0}};
  CNURBS* curve = nullptr;
  ASSERT_EQ(GetFittingSpline(5, as_rows(pts), 0.1, nullptr, nullptr, 0, curve), kCurveOk);
  std::unique_ptr<CNURBS> owned(curve);
  EXPECT_EQ(curve->control_count(), 5);  // three kept points
  EXPECT_EQ(curve->end_param(), 7.0);

  FitPoints close = {{0, 0, 0}, {0.01, 0, 0}, {0, 0.02, 0}};
  EXPECT_EQ(GetFittingSpline(3, as_rows(close), 0.1, nullptr, nullptr, 0, curve),
            kCurveBadArgument);
  EXPECT_EQ(curve, nullptr);
  int pc = 5, cc = 5, kc = 5;
  double(*poly)[3] = nullptr;
  double(*ctrl)[3] = nullptr;
  double* knots = nullptr;
  EXPECT_EQ(gr_splinegen2(3, 3, as_rows(close), 0.1, nullptr, nullptr, 0, 0.5, &pc, &poly, &cc,
                          &ctrl, &kc, &knots),
            -1);
  EXPECT_EQ(poly, nullptr);
  EXPECT_EQ(ctrl, nullptr);
  EXPECT_EQ(knots, nullptr);
  EXPECT_EQ(pc + cc + kc, 0);
}

TEST(SplineGeneration, TwoPointsGiveAStraightCubic) {
  FitPoints pts = {{1, 1, 0}, {4, 5, 0}};
  CNURBS* curve = nullptr;
  ASSERT_EQ(GetFittingSpline(2, as_rows(pts), 1e-5, nullptr, nullptr, 0, curve), kCurveOk);
  std::unique_ptr<CNURBS> owned(curve);
  ASSERT_EQ(curve->control_count(), 4);
  for (int i = 0; i < 4; ++i) {
    curvetest::expect_point(curve->control_point(i), {1.0 + i, 1 + 4.0 * i / 3.0, 0}, 1e-12);
  }
}

TEST(SplineGeneration, ClosedFitWritesTheSeamTangentBack) {
  FitPoints pts = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}};
  double t0[3] = {9, 9, 9};
  double t1[3] = {0, 0, 0};
  CNURBS* curve = nullptr;
  ASSERT_EQ(GetFittingSpline(5, as_rows(pts), 1e-5, t0, t1, 1, curve), kCurveOk);
  std::unique_ptr<CNURBS> owned(curve);
  EXPECT_NE(t0[0], 9.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t0[i], t1[i]);
  CPoint3 a[3], b[3];
  curve->eval_derivs(curve->start_param(), 1, a);
  curve->eval_derivs(curve->end_param(), 1, b);
  curvetest::expect_point(a[0], b[0], 1e-12);
  curvetest::expect_point(a[1], {t0[0], t0[1], t0[2]}, 1e-9);
  curvetest::expect_point(b[1], {t0[0], t0[1], t0[2]}, 1e-9);
}

// The fit through points moved out by a power of two is the fit through
// them scaled by it, bit for bit: beyond about 1.34e154 the chord lengths
// squared past the largest double (the fit came out NaN), beyond about
// 1e305 their sum did (the fit failed). A closed fit's seam tangent,
// written back, is per unit of length at any scale.
TEST(SplineGeneration, AFitOfFarPointsIsTheFitScaled) {
  struct Case {
    const char* name;
    FitPoints pts;
    bool tangents;
    int closed;
  };
  const Case cases[] = {
      {"open", {{-100, 0, 0}, {-40, 90, 0}, {10, -100, 0}, {60, 80, 0}, {100, 0, 0}}, false, 0},
      {"tangents", {{-100, -100, 0}, {0, 100, 0}, {100, -100, 0}}, true, 0},
      {"closed", {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}, {-100, -100, 0}},
       false, 1},
  };
  struct Fit {
    int count = 0;
    std::unique_ptr<double[][3]> ctrl;
    std::unique_ptr<double[][3]> poly;
    int poly_count = 0;
    double t0[3] = {1, 0, 0};
    double t1[3] = {0, 1, 0};
  };
  auto fit = [](const Case& c, double scale, Fit& f) {
    FitPoints pts = c.pts;
    for (auto& p : pts)
      for (double& v : p) v *= scale;
    if (!c.tangents) std::fill_n(f.t0, 3, 0.0), std::fill_n(f.t1, 3, 0.0);
    double(*ctrl)[3] = nullptr;
    double(*poly)[3] = nullptr;
    const int n = static_cast<int>(pts.size());
    const int s = gr_splinegen2(3, n, as_rows(pts), 1e-9, f.t0, f.t1, c.closed, 0.5,
                                &f.poly_count, &poly, &f.count, &ctrl, nullptr, nullptr);
    f.ctrl.reset(ctrl);
    f.poly.reset(poly);
    return s;
  };
  for (const Case& c : cases) {
    Fit near;
    ASSERT_EQ(fit(c, 1.0, near), 0) << c.name;
    for (double scale : {0x1p530, 0x1p1015}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(std::log10(scale)));
      Fit far;
      ASSERT_EQ(fit(c, scale, far), 0);
      ASSERT_EQ(far.count, near.count);
      for (int i = 0; i < far.count; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(far.ctrl[i][a], near.ctrl[i][a] * scale) << i;
      for (int a = 0; a < 3; ++a) EXPECT_EQ(far.t0[a], near.t0[a]);
      ASSERT_GT(far.poly_count, 1);
      for (int i = 0; i < far.poly_count; ++i)
        for (int a = 0; a < 3; ++a) ASSERT_TRUE(std::isfinite(far.poly[i][a])) << i;
    }
  }
}

TEST(SplineGeneration, StatusMapping) {
  struct Case {
    int library;
    int mapped;
  } cases[] = {{0, 0}, {2, -2}, {2100, -1}, {2105, 933}, {2102, -3}, {14, -3}, {-1, -3}};
  for (const Case& c : cases) EXPECT_EQ(gr_splinegen_status(c.library), c.mapped) << c.library;
}

TEST(SplineGeneration, ControlPointPolylineAndItsArguments) {
  FitPoints ctrl = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  double weights[] = {1, 1, 1, 1};
  double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  int count = -1;
  double(*out)[3] = nullptr;
  ASSERT_EQ(gr_splinegen1(3, 0, 8, knots, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out), 0);
  ASSERT_GT(count, 4);
  EXPECT_EQ(out[0][0], 0.0);
  EXPECT_EQ(out[count - 1][0], 4.0);
  EXPECT_NEAR(out[count - 2][0], 4.0, 1e-12);  // the end point arrives twice
  for (int i = 1; i < count; ++i) EXPECT_GE(out[i][0], out[i - 1][0]);
  delete[] out;

  EXPECT_EQ(gr_splinegen1(10, 0, 8, knots, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out),
            -1);
  EXPECT_EQ(gr_splinegen1(3, 0, 4, knots, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out), -1);
  EXPECT_EQ(gr_splinegen1(3, 0, 8, nullptr, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out),
            -1);
  double bad_knots[] = {0, 0, 0, 0, 2, 1, 1, 1};
  EXPECT_EQ(gr_splinegen1(3, 0, 8, bad_knots, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out),
            -3);  // a whole vector is read whole: it falls after the 2
  EXPECT_EQ(gr_splinegen1(3, 0, 5, bad_knots, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out),
            0);  // the stored period alone: 2 is only the period end
  delete[] out;
  double decreasing[] = {0, 0, 1, 0.5, 2, 2, 2, 2};
  EXPECT_EQ(gr_splinegen1(3, 0, 8, decreasing, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out),
            -3);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(count, 0);
}

// A weight the curve cannot take is one fault with one answer, −3, whether it
// is zero, negative or merely below 1e-9, and whether or not the knot vector
// is clamped (clamping an unclamped one blends the first weights away).
TEST(SplineGeneration, EveryWeightBelowTheToleranceAnswersMinusThree) {
  FitPoints ctrl = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  double clamped[] = {0, 0, 0, 0, 1, 1, 1, 1};
  double uniform[] = {0, 1, 2, 3, 4, 5, 6, 7};
  struct Case {
    double weight;
    int result;
  } cases[] = {{0.0, -3},      {-1.0, -3},         {-1e-12, -3}, {1e-12, -3},
               {9.99e-10, -3}, {std::nan(""), -3}, {1e-9, 0},    {0.5, 0}};
  for (double* knots : {clamped, uniform}) {
    for (const Case& c : cases) {
      double weights[] = {c.weight, 1, 1, 1};
      int count = -1;
      double(*out)[3] = nullptr;
      EXPECT_EQ(gr_splinegen1(3, 0, 8, knots, 0, 4, as_rows(ctrl), weights, 0, 10.0, &count, &out),
                c.result)
          << "weight " << c.weight << (knots == clamped ? " clamped" : " uniform");
      EXPECT_EQ(out == nullptr, c.result != 0);
      EXPECT_EQ(count == 0, c.result != 0);
      delete[] out;
    }
  }
}

// A whole knot vector, as drawing files give it (points + degree + 1 knots),
// describes the curve over [u_p, u_n] whether its ends are clamped or not:
// an unclamped open spline stays open, a closed one made of wrapped control
// points closes once, and weights shape a rational curve.
TEST(SplineGeneration, WholeKnotVectorsKeepTheirCurve) {
  struct Case {
    const char* name;
    int degree;
    FitPoints ctrl;
    std::vector<double> knots;
    std::vector<double> weights;
  };
  const FitPoints square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  FitPoints wrapped = square;  // the first three again: a closed cubic
  for (int i = 0; i < 3; ++i) wrapped.push_back(square[static_cast<size_t>(i)]);
  const Case cases[] = {
      {"unclamped open", 3, {{0, 0, 0}, {1, 3, 0}, {4, 3, 0}, {6, 0, 0}, {8, -2, 0}},
       {0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1, 1}},
      {"closed periodic", 3, wrapped, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, std::vector<double>(7, 1.0)},
      {"clamped rational", 2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1}},
      {"clamped at one end only", 2, {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}, {6, 4, 0}},
       {0, 0, 0, 1, 2, 3, 4}, {1, 1, 1, 1}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.ctrl.size());
    // Cox–de Boor on the homogeneous points, independent of the library.
    const auto at = [&](double t) {
      const auto& u = c.knots;
      std::vector<double> N(u.size() - 1);
      const double end = u[static_cast<size_t>(n)];
      for (size_t i = 0; i + 1 < u.size(); ++i)
        N[i] = (u[i] <= t && t < u[i + 1]) || (t == end && u[i] < end && u[i + 1] == end) ? 1 : 0;
      for (int p = 1; p <= c.degree; ++p) {
        for (size_t i = 0; i + static_cast<size_t>(p) + 1 < u.size(); ++i) {
          double v = 0;
          if (const double d = u[i + p] - u[i]; d > 0) v += (t - u[i]) / d * N[i];
          if (const double d = u[i + p + 1] - u[i + 1]; d > 0) v += (u[i + p + 1] - t) / d * N[i + 1];
          N[i] = v;
        }
      }
      double x = 0, y = 0, w = 0;
      for (int i = 0; i < n; ++i) {
        const double b = N[static_cast<size_t>(i)] * c.weights[static_cast<size_t>(i)];
        x += b * c.ctrl[static_cast<size_t>(i)][0];
        y += b * c.ctrl[static_cast<size_t>(i)][1];
        w += b;
      }
      return std::array<double, 2>{x / w, y / w};
    };
    int count = 0;
    double(*out)[3] = nullptr;
    ASSERT_EQ(gr_splinegen1(c.degree, 0, static_cast<int>(c.knots.size()), c.knots.data(), 0, n,
                            as_rows(c.ctrl), c.weights.data(), 0, 10.0, &count, &out),
              0);
    std::unique_ptr<double[][3]> owned(out);
    ASSERT_GT(count, 2);
    const double t0 = c.knots[static_cast<size_t>(c.degree)];
    const double t1 = c.knots[static_cast<size_t>(n)];
    for (auto [point, t] : {std::pair{out[0], t0}, std::pair{out[count - 1], t1}}) {
      const auto want = at(t);
      EXPECT_NEAR(point[0], want[0], 1e-9);
      EXPECT_NEAR(point[1], want[1], 1e-9);
    }
    // Every point of the polyline lies on the curve: near one of a dense
    // run of its points.
    for (int i = 0; i < count; ++i) {
      double best = 1e9;
      for (int k = 0; k <= 4000; ++k) {
        const auto q = at(t0 + (t1 - t0) * k / 4000.0);
        best = std::min(best, std::hypot(q[0] - out[i][0], q[1] - out[i][1]));
      }
      EXPECT_LT(best, 0.01) << "point " << i;
    }
  }
}

TEST(SplineGeneration, ZeroPrecisionHandsOutNothing) {
  FitPoints pts = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  int pc = 1, cc = 1, kc = 1;
  double(*poly)[3] = nullptr;
  double(*ctrl)[3] = nullptr;
  double* knots = nullptr;
  EXPECT_EQ(gr_splinegen2(3, 3, as_rows(pts), 1e-5, nullptr, nullptr, 0, 0.0, &pc, &poly, &cc,
                          &ctrl, &kc, &knots),
            -1);
  EXPECT_EQ(poly, nullptr);
  EXPECT_EQ(ctrl, nullptr);
  EXPECT_EQ(knots, nullptr);
  EXPECT_EQ(pc + cc + kc, 0);
}

TEST(SplineGeneration, GenerateSplineHoldsItsOutputs) {
  const double t0[3] = {0, 0, 0};
  Generate_Spline g(3, 4, 1e-5, t0, t0, 0, 3.0);
  const double pts[4][3] = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0}};
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) g.fpt()[i][c] = pts[i][c];
  }
  ASSERT_EQ(g.generate(), 0);
  EXPECT_EQ(g.m_ctrl_count, 6);
  EXPECT_EQ(g.m_knot_count, 10);
  ASSERT_GT(g.m_poly_count, 4);
  EXPECT_EQ(g.m_poly[g.m_poly_count - 1][0], 30.0);
  const int first = g.m_poly_count;
  ASSERT_EQ(g.generate(), 0);  // the first outputs are released, not leaked
  EXPECT_EQ(g.m_poly_count, first);
  g.init(3, 0, 0.1, nullptr, nullptr, 0, 0.1);
  EXPECT_EQ(g.fpt(), nullptr);
  EXPECT_EQ(g.m_poly, nullptr);
  EXPECT_EQ(g.generate(), 0);
}

// Fewer points than one curve takes are one fit: the polyline of
// gr_splinegen2, point for point.
TEST(SplineGeneration, AFitInPiecesOfFewPointsIsTheWholeFit) {
  FitPoints pts;
  for (int i = 0; i < 200; ++i) pts.push_back({i * 1.5, 20 * std::sin(i * 0.3), 0});
  const double t0[3] = {1, 0, 0};
  const double t1[3] = {0, 0, 0};
  int count = 0;
  double(*poly)[3] = nullptr;
  ASSERT_EQ(
      gr_splinegen2(3, 200, as_rows(pts), 1e-5, const_cast<double*>(t0), const_cast<double*>(t1), 0,
                    3.0, &count, &poly, nullptr, nullptr, nullptr, nullptr),
      0);
  std::unique_ptr<double[][3]> owned(poly);
  curvetest::Collect pieces;
  ASSERT_EQ(gr_splinegen_in_pieces(200, as_rows(pts), 1e-5, t0, t1, 3.0, pieces), kCurveOk);
  ASSERT_EQ(pieces.points.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    curvetest::expect_point(pieces.points[i], {poly[i][0], poly[i][1], poly[i][2]}, 0.0);
}

// A sink that refuses a point stops the fit there, its answer the fit's:
// the import stops a spline that passes what the file may make.
TEST(SplineGeneration, ASinkThatRefusesStopsAFitInPieces) {
  struct Refusing : curvetest::Collect {
    int add_point(const CPoint3& p, double t) override {
      Collect::add_point(p, t);
      return points.size() < 100 ? kCurveOk : kCurveNoMemory;
    }
  } sink;
  FitPoints pts;
  for (int i = 0; i < 3 * kMostFitPoints; ++i) pts.push_back({i * 1.0, (i % 3) * 1.0, 0});
  EXPECT_EQ(
      gr_splinegen_in_pieces(3 * kMostFitPoints, as_rows(pts), 1e-5, nullptr, nullptr, 3.0, sink),
      kCurveNoMemory);
  EXPECT_EQ(sink.points.size(), 100u);
}

// How a fit through points round a circle of radius 100 keeps to it, away
// from its free ends: the farthest it strays and its sharpest turn.
struct Keeping {
  double off = 0;
  double turn = 0;
};

// Twelve points a turn: a fit's free end bends the curve visibly there.
// The circle's radius is 100 times `scale`, and what is measured is
// measured in its units.
::testing::AssertionResult keeps_to_circle(int n, Keeping& k, double scale = 1.0) {
  FitPoints pts;
  for (int i = 0; i < n; ++i) {
    const double a = std::numbers::pi * i / 6;
    pts.push_back({100 * std::cos(a) * scale, 100 * std::sin(a) * scale, 0});
  }
  curvetest::Collect out;
  const int s = gr_splinegen_in_pieces(n, as_rows(pts), 1e-5, nullptr, nullptr, 3.0, out);
  if (s != kCurveOk) return ::testing::AssertionFailure() << "status " << s;
  // The polyline without the repeats the tessellation makes at a curve's
  // end (within rounding), and where in it each fit point lies.
  std::vector<CPoint3> q;
  for (const CPoint3& c : out.points)
    if (q.empty() || std::hypot(c.x - q.back().x, c.y - q.back().y) > 1e-9 * scale) q.push_back(c);
  std::vector<std::size_t> on;
  for (std::size_t i = 0; const auto& f : pts) {
    while (i < q.size() && std::hypot(q[i].x - f[0], q[i].y - f[1]) > 1e-6 * scale) ++i;
    if (i == q.size()) return ::testing::AssertionFailure() << "misses fit point " << on.size();
    on.push_back(i);
  }
  for (std::size_t i = on[20]; i < on[static_cast<std::size_t>(n) - 20]; ++i) {
    k.off = std::max(k.off, std::fabs(std::hypot(q[i].x, q[i].y) / scale - 100));
    const double a = std::atan2(q[i].y - q[i - 1].y, q[i].x - q[i - 1].x);
    const double b = std::atan2(q[i + 1].y - q[i].y, q[i + 1].x - q[i].x);
    k.turn = std::max(k.turn, std::fabs(std::remainder(b - a, 2 * std::numbers::pi)));
  }
  return ::testing::AssertionSuccess();
}

// Five times as many points as one curve takes: the pieces pass through
// every one of them and keep to the circle across their joins as one curve
// does through as many points as it takes (a piece starting without the
// tangent of the one before, or cut where its free end bends it, strays
// over a unit and turns sharply there).
TEST(SplineGeneration, ManyPointsAreFittedInPiecesThatRunOnWithoutAKink) {
  Keeping one, pieces;
  ASSERT_TRUE(keeps_to_circle(kMostFitPoints, one));
  ASSERT_TRUE(keeps_to_circle(5 * kMostFitPoints, pieces));
  EXPECT_LT(pieces.off, 1.1 * one.off);
  EXPECT_LT(pieces.turn, 1.1 * one.turn);
}

// The same round a circle so far out that each piece counts its knots in
// a unit of its own: a piece takes the one before's derivative per unit of
// length, and keeps to the circle as the pieces of a near one do.
TEST(SplineGeneration, PiecesOfAFarFitRunOnAsNearOnesDo) {
  Keeping near, far;
  ASSERT_TRUE(keeps_to_circle(5 * kMostFitPoints, near));
  ASSERT_TRUE(keeps_to_circle(5 * kMostFitPoints, far, 0x1p1010));
  EXPECT_NEAR(far.off, near.off, 1e-9 * near.off);
  EXPECT_NEAR(far.turn, near.turn, 1e-9 * near.turn);
}

}  // namespace
