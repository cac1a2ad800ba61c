// CNURBS: construction, evaluation against SISL and ezdxf, and the edits
// that must not move the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/nurbs.h"
#include "sisl_reference.h"

namespace {

using curvetest::make_curve;

std::unique_ptr<CNURBS> random_curve(std::mt19937& rng, int degree, int n, bool rational) {
  std::uniform_real_distribution<double> u(-5.0, 5.0);
  std::uniform_real_distribution<double> w(0.3, 3.0);
  std::vector<double> k = curvetest::clamped_uniform(degree, n);
  // Non-uniform interior knots.
  for (size_t i = static_cast<size_t>(degree) + 1; i + degree + 1 < k.size(); ++i) {
    k[i] = k[i] + std::uniform_real_distribution<double>(-0.3, 0.3)(rng);
  }
  std::vector<CPoint3> ctrl;
  std::vector<double> weights;
  for (int i = 0; i < n; ++i) {
    ctrl.push_back({u(rng), u(rng), u(rng)});
    if (rational) weights.push_back(w(rng));
  }
  return make_curve(degree, k, ctrl, weights);
}

std::vector<CPoint3> sample(const CCurve& c, int n) {
  std::vector<CPoint3> out;
  for (int i = 0; i <= n; ++i) {
    CPoint3 p;
    const double t = c.start_param() + (c.end_param() - c.start_param()) * i / n;
    EXPECT_EQ(c.eval_point(t, p), kCurveOk);
    out.push_back(p);
  }
  return out;
}

TEST(Nurbs, EqualWeightsAreDroppedWithoutScalingTheCurve) {
  const std::vector<CPoint3> ctrl = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
  const auto k = curvetest::clamped_uniform(3, 4);
  auto plain = make_curve(3, k, ctrl);
  auto weighted = make_curve(3, k, ctrl, {2, 2, 2, 2});
  EXPECT_EQ(weighted->is_rational(), 0);
  EXPECT_EQ(weighted->weight(1), 1.0);
  const auto a = sample(*plain, 8);
  const auto b = sample(*weighted, 8);
  for (size_t i = 0; i < a.size(); ++i) curvetest::expect_point(b[i], a[i], 1e-14);
  curvetest::expect_point(weighted->control_point(2), ctrl[2], 1e-15);
}

TEST(Nurbs, ConstructionRejectsBadInput) {
  int s = 0;
  CNURBS none(nullptr, nullptr, s);
  EXPECT_EQ(s, kCurveBadArgument);

  auto* k = new CKnotVector(2, 3, s);
  k->set_knot(3, 1.0);
  auto* p = new CPointArray(3, 4, s);
  auto* w = new CRealArray(3, &s);
  (*w)[0] = 1.0;
  (*w)[1] = 0.0;
  (*w)[2] = 1.0;
  CNURBS zero_weight(k, p, w, s);
  EXPECT_EQ(s, kCurveBadKnots);
  EXPECT_EQ(zero_weight.control_count(), 0);  // released what it held

  auto* k2 = new CKnotVector(2, 4, s);
  k2->set_knot(4, 1.0);
  CNURBS mismatched(k2, new CPointArray(3, 4, s), s);
  EXPECT_EQ(s, kCurveBadKnots);
}

// Points, first and second derivatives of random clamped curves of degrees
// 1 to 5, polynomial and rational, agree with SISL.
TEST(Nurbs, EvaluationMatchesSisl) {
  std::mt19937 rng(42);
  for (int degree = 1; degree <= 5; ++degree) {
    for (bool rational : {false, true}) {
      auto c = random_curve(rng, degree, degree + 5, rational);
      auto ref = curvetest::to_sisl(*c);
      ASSERT_TRUE(ref);
      for (int i = 0; i <= 40; ++i) {
        const double t = c->start_param() + (c->end_param() - c->start_param()) * i / 40.0;
        CPoint3 d[3];
        ASSERT_EQ(c->eval_derivs(t, 2, d), kCurveOk);
        const auto want = curvetest::sisl_eval(ref.get(), t, 2);
        for (int order = 0; order < 3; ++order) {
          for (int axis = 0; axis < 3; ++axis) {
            const double w = want[static_cast<size_t>(3 * order + axis)];
            EXPECT_NEAR(d[order][axis], w, 1e-9 * std::fmax(1.0, std::fabs(w)))
                << "degree " << degree << " rational " << rational << " t " << t << " order "
                << order;
          }
        }
        CPoint3 p;
        ASSERT_EQ(c->eval_point(t, p), kCurveOk);  // de Boor against the basis form
        curvetest::expect_point(p, d[0], 1e-12);
      }
    }
  }
}

// Rational circular arcs from ezdxf, through the homogeneous form: the
// points match ezdxf's and lie on the circle.
TEST(Nurbs, RationalArcsMatchEzdxfAndStayOnTheCircle) {
  const auto rows = curvetest::read_table("rational_arcs.txt");
  ASSERT_EQ(rows.size(), 3u);
  for (auto row : rows) {
    const CPoint3 centre{row.next(), row.next(), 0.0};
    const double r = row.next();
    const int degree = row.next_int();
    const int n = row.next_int();
    const auto knots = row.take(static_cast<size_t>(n + degree + 1));
    std::vector<CPoint3> ctrl;
    for (int i = 0; i < n; ++i) ctrl.push_back({row.next(), row.next(), row.next()});
    const auto weights = row.take(static_cast<size_t>(n));
    auto c = make_curve(degree, knots, ctrl, weights);
    ASSERT_EQ(c->is_rational(), 1);
    for (int i = 0; i < 21; ++i) {
      const double t = row.next();
      const CPoint3 want{row.next(), row.next(), row.next()};
      CPoint3 p, pw;
      double w = 0.0;
      ASSERT_EQ(c->eval_point(t, p), kCurveOk);
      ASSERT_EQ(c->eval_homogeneous(t, pw, w), kCurveOk);
      curvetest::expect_point(p, want, 1e-12);
      curvetest::expect_point(pw / w, want, 1e-12);
      EXPECT_NEAR(vec_distance(p, centre), r, 1e-12);
      CPoint3 q, d;
      ASSERT_EQ(c->eval_tangent(t, q, d), kCurveOk);
      EXPECT_NEAR(vec_dot(d, q - centre), 0.0, 1e-9);  // tangent ⟂ radius
    }
  }
}

// trim, insert_knot and reverse change the representation, never the curve.
TEST(Nurbs, TrimInsertKnotAndReverseKeepTheSampledPoints) {
  std::mt19937 rng(3);
  for (int degree = 1; degree <= 4; ++degree) {
    for (bool rational : {false, true}) {
      auto c = random_curve(rng, degree, degree + 6, rational);
      const double lo = c->start_param(), hi = c->end_param();
      const auto before = sample(*c, 30);

      auto copy = std::unique_ptr<CCurve>(c->clone());
      auto* nurbs = static_cast<CNURBS*>(copy.get());
      int index = 0, n = 0;
      ASSERT_EQ(nurbs->insert_knot(lo + 0.37 * (hi - lo), 0, index, n), kCurveOk);
      EXPECT_EQ(n, degree);
      EXPECT_EQ(nurbs->control_count(), c->control_count() + degree);
      const auto inserted = sample(*nurbs, 30);
      for (size_t i = 0; i < before.size(); ++i) {
        curvetest::expect_point(inserted[i], before[i], 1e-10);
      }

      ASSERT_EQ(nurbs->reverse(), kCurveOk);
      const auto reversed = sample(*nurbs, 30);
      for (size_t i = 0; i < before.size(); ++i) {
        curvetest::expect_point(reversed[i], before[before.size() - 1 - i], 1e-10);
      }

      CCurve* raw = copy.release();
      const double a = raw->start_param() + 0.2, b = raw->end_param() - 0.3;
      CCurve* trimmed = nullptr;
      ASSERT_EQ(raw->trim(a, b, trimmed), kCurveOk);  // raw is gone
      std::unique_ptr<CCurve> kept(trimmed);
      EXPECT_NEAR(trimmed->start_param(), a, 1e-15);
      EXPECT_NEAR(trimmed->end_param(), b, 1e-15);
      for (int i = 0; i <= 20; ++i) {
        const double t = a + (b - a) * i / 20.0;
        CPoint3 got, want;
        ASSERT_EQ(trimmed->eval_point(t, got), kCurveOk);
        // The reversed copy at t is the original at lo + hi − t.
        ASSERT_EQ(c->eval_point(lo + hi - t, want), kCurveOk);
        curvetest::expect_point(got, want, 1e-9);
      }
    }
  }
}

TEST(Nurbs, TrimBoundsAndWholeRange) {
  auto c =
      make_curve(2, curvetest::clamped_uniform(2, 4), {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  CCurve* same = nullptr;
  CCurve* self = c.get();
  EXPECT_EQ(self->trim(0.0, 2.0, same), kCurveOk);
  EXPECT_EQ(same, self);
  EXPECT_EQ(self->trim(0.5, 0.5 + 5e-10, same), kCurveBadArgument);
  CPoint3 d[4];
  EXPECT_EQ(c->eval_derivs(0.5, 3, d), -1);
}

TEST(Nurbs, PeriodicCurveKeepsItsShapeUnderKnotInsertionAtTheSeam) {
  // Uniform periodic cubic over eight points on an ellipse.
  std::vector<CPoint3> ctrl;
  for (int i = 0; i < 8; ++i)
    ctrl.push_back({3.0 * std::cos(i * M_PI / 4), std::sin(i * M_PI / 4), 0});
  std::vector<double> k;
  for (int i = 0; i <= 8; ++i) k.push_back(i);
  auto c = make_curve(3, k, ctrl);
  ASSERT_EQ(c->period(), 8.0);
  EXPECT_EQ(c->is_closed(), 1);
  const auto before = sample(*c, 40);
  for (double t : {0.0, 8.0, 3.3}) {
    auto copy = std::unique_ptr<CCurve>(c->clone());
    int index = 0, n = 0;
    ASSERT_EQ(static_cast<CNURBS*>(copy.get())->insert_knot(t, 1, index, n), kCurveOk);
    EXPECT_EQ(n, t == 3.3 ? 2 : 1);  // C1 needs multiplicity 2
    const auto after = sample(*copy, 40);
    for (size_t i = 0; i < before.size(); ++i) curvetest::expect_point(after[i], before[i], 1e-10);
  }
}

TEST(Nurbs, CornersSplitAndCurvatureBound) {
  auto poly = make_curve(1, {0, 0, 1, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  double corner = 0.0;
  ASSERT_EQ(poly->next_corner(0.0, corner), kCurveOk);
  EXPECT_EQ(corner, 1.0);
  EXPECT_EQ(poly->next_corner(1.0, corner), kCurveNoResult);
  int count = 0;
  CCurve* part = nullptr;
  ASSERT_EQ(poly->split_at_corner(count, part), kCurveOk);
  std::unique_ptr<CCurve> first(part);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(part->end_param(), 1.0);
  EXPECT_EQ(poly->start_param(), 1.0);
  EXPECT_EQ(poly->split_at_corner(count, part), kCurveNoResult);
  EXPECT_EQ(part, poly.get());

  auto arc = curvetest::arc_curve({0, 0, 0}, 2.0, 0.0, 2);  // turns left, radius 2
  EXPECT_EQ(arc->check_min_radius(3.0), kCurveTooCurved);
  EXPECT_EQ(arc->check_min_radius(1.5), kCurveOk);
  EXPECT_EQ(arc->check_min_radius(-5.0), kCurveOk);
  EXPECT_EQ(arc->check_min_radius(0.0), kCurveOk);
}

TEST(Nurbs, WriteLayoutAndSize) {
  auto c = make_curve(3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3},
                      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}, {5, 0, 0}});
  EXPECT_EQ(c->write_size(), 240);
  std::vector<unsigned char> bytes(240);
  CWriteCursor cursor{bytes.data()};
  ASSERT_EQ(c->write(cursor), kCurveOk);
  EXPECT_EQ(cursor.p, bytes.data() + 240);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[28], 6);  // the knot count follows the three doubles
}

TEST(Nurbs, CuspFrameAndParameterNormalisation) {
  auto cusp = make_curve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  CPoint3 p, t;
  double k = 0.0;
  EXPECT_EQ(cusp->eval_frame(0.5, kCurveNormal, p, t, k), kCurveOk);
  EXPECT_EQ(k, kCurveInfinity);

  std::vector<double> knots;
  for (int i = 0; i <= 4; ++i) knots.push_back(0.5 * i);
  auto periodic = make_curve(3, knots, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_EQ(periodic->period(), 2.0);
  double u = 5.0;
  EXPECT_EQ(periodic->normalize_param(u), 1);
  EXPECT_DOUBLE_EQ(u, 1.0);
  u = 2000.5;
  EXPECT_EQ(periodic->normalize_param(u), 0);
  EXPECT_EQ(u, 2000.5);

  u = 1.0 + 5e-10;
  EXPECT_EQ(cusp->normalize_param(u), 1);
  EXPECT_EQ(u, 1.0);
  u = 1.0 + 2e-9;
  EXPECT_EQ(cusp->normalize_param(u), 0);
  EXPECT_EQ(cusp->is_bounded(), 1);
}

TEST(Nurbs, ClosedInterpolationPassesThroughEveryPoint) {
  std::vector<CPoint3> data = {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 1, 0}, {0, 0, 0}};
  int s = 0;
  CKnotVector knots(3, 5, s);
  CPointArray pts(4);
  double t = 0.0;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0) t += vec_distance(data[i], data[i - 1]);
    if (i < 5) knots.set_knot(static_cast<int>(i), t);
    pts.append(data[i]);
  }
  knots.set_length(t);
  ASSERT_EQ(knots.validate(), kCurveOk);
  CNURBS* curve = nullptr;
  ASSERT_EQ(interpolate_closed(knots, pts, curve), kCurveOk);
  std::unique_ptr<CNURBS> owned(curve);
  EXPECT_EQ(curve->period(), t);
  for (int i = 0; i < 5; ++i) {
    CPoint3 p;
    ASSERT_EQ(curve->eval_point(knots[i], p), kCurveOk);
    curvetest::expect_point(p, data[static_cast<size_t>(i)], 1e-12);
  }
  // Smooth across the seam.
  CPoint3 a[3], b[3];
  curve->eval_derivs(0.0, 2, a);
  curve->eval_derivs(t, 2, b);
  curvetest::expect_point(a[1], b[1], 1e-9);
  curvetest::expect_point(a[2], b[2], 1e-9);
}

}  // namespace
