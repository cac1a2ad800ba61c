// Newton solvers, closest points, tessellation and bounds of curves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/curve_solvers.h"
#include "sisl_reference.h"

namespace {

using curvetest::Collect;
using curvetest::make_curve;

// A curve that is not a NURBS: the unit-speed circle of radius r, for the
// base-class behaviour.
class TestCircle : public CCurve {
 public:
  explicit TestCircle(double r, double lo = 0.0, double hi = 2.0 * M_PI)
      : r_(r), lo_(lo), hi_(hi) {}
  CCurve* clone() const override { return new TestCircle(*this); }
  double start_param() const override { return lo_; }
  double end_param() const override { return hi_; }
  double period() const override { return 0.0; }
  int eval_point(double t, CPoint3& p) const override {
    p = {r_ * std::cos(t), r_ * std::sin(t), 0.0};
    return kCurveOk;
  }
  int eval_derivs(double t, int n, CPoint3* d) const override {
    if (n > 2) return -1;
    d[0] = {r_ * std::cos(t), r_ * std::sin(t), 0.0};
    d[1] = {-r_ * std::sin(t), r_ * std::cos(t), 0.0};
    d[2] = {-r_ * std::cos(t), -r_ * std::sin(t), 0.0};
    return kCurveOk;
  }
  int eval_tangent(double t, CPoint3& p, CPoint3& d) const override {
    CPoint3 all[3];
    eval_derivs(t, 2, all);
    p = all[0];
    d = all[1];
    return kCurveOk;
  }

 private:
  double r_, lo_, hi_;
};

class FlatFunction : public CCurveFunction {
 public:
  FlatFunction(const CCurve* c, double value) : CCurveFunction(c), value_(value) {}
  CCurveFunction* clone() const override { return new FlatFunction(*this); }
  int value_and_slope(double, double& f, double& slope) const override {
    f = value_;
    slope = 0.0;
    return kCurveOk;
  }
  int value(double, double& f) const override {
    f = value_;
    return kCurveOk;
  }

 private:
  double value_;
};

TEST(CurveSolvers, FindRootStopsOnAFlatSlope) {
  TestCircle c(1.0);
  double t = 0.0;
  EXPECT_EQ(FlatFunction(&c, 0.5).find_root(0.3, t), kCurveNoResult);
  EXPECT_EQ(t, 0.3);
  EXPECT_EQ(FlatFunction(&c, 5e-10).find_root(0.3, t), kCurveOk);
}

TEST(CurveSolvers, TangentFromAPointOutsideACircle) {
  TestCircle c(1.0, 0.0, M_PI);
  double t = 0.0;
  ASSERT_EQ(c.tangent_from_point({0.0, 2.0, 0.0}, 0.8, t), kCurveOk);
  EXPECT_NEAR(t, M_PI / 6.0, 1e-12);  // the tangent point at 30°
}

TEST(CurveSolvers, ClosestPointOnACircleAndOnADegreeOneSegment) {
  TestCircle c(2.0);
  CPoint3 foot;
  double t = 0.0, d = 0.0;
  for (double angle : {0.3, 1.9, 4.0, 5.5}) {
    const CPoint3 p{5.0 * std::cos(angle), 5.0 * std::sin(angle), 0.0};
    ASSERT_EQ(c.closest_point(p, 1e-9, kCurveInfinity, foot, t, d), kCurveOk);
    EXPECT_NEAR(d, 3.0, 1e-9);
    EXPECT_NEAR(t, angle, 1e-9);
  }
  // On a straight segment the first line step lands on the foot.
  auto line = make_curve(1, {0, 0, 4, 4}, {{0, 0, 0}, {4, 0, 0}});
  double dsq = 0.0;
  ASSERT_EQ(line->closest_point_from({1.5, 2.0, 0.0}, 3.0, foot, t, dsq), kCurveOk);
  EXPECT_NEAR(t, 1.5, 1e-15);
  EXPECT_NEAR(dsq, 4.0, 1e-15);
}

TEST(CurveSolvers, ClosestPointUsesBreaksExclusionAndEnds) {
  auto arc = curvetest::arc_curve({0, 0, 0}, 1.0, 0.0, 2);  // upper half circle
  CPoint3 foot;
  double t = -1.0, d = -1.0;
  ASSERT_EQ(arc->closest_point({1.0, 0.0, 0.0}, 1e-9, kCurveInfinity, foot, t, d), kCurveOk);
  EXPECT_EQ(t, arc->start_param());  // found among the break parameters
  EXPECT_EQ(d, 0.0);
  // The exclusion keeps the start out: the next best point is elsewhere.
  ASSERT_EQ(arc->closest_point({1.0, 0.0, 0.0}, 1e-9, arc->start_param(), foot, t, d), kCurveOk);
  EXPECT_GT(std::fabs(t - arc->start_param()), 1e-6);
  // Below the arc the ends are the nearest; skipping the start keeps the end.
  ASSERT_EQ(arc->closest_point_with_ends({-1.0, -0.1, 0.0}, 1, foot, t, d), kCurveOk);
  EXPECT_EQ(t, arc->end_param());
  EXPECT_NEAR(d, 0.1, 1e-12);
  EXPECT_EQ(arc->is_point_on({0.0, 1.0, 0.0}, 1e-9), 1);
  EXPECT_EQ(arc->is_point_on({0.0, 1.01, 0.0}, 1e-3), 0);
}

// Projections of random points onto random cubic curves: never farther than
// SISL's answer or dense sampling, and equal to SISL's wherever SISL found
// the global nearest point (its search is local).
TEST(CurveSolvers, ClosestPointMatchesSislAndDenseSampling) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-4.0, 4.0);
  int agreed = 0;
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<CPoint3> ctrl;
    for (int i = 0; i < 7; ++i) ctrl.push_back({u(rng), u(rng), 0.0});
    std::vector<double> weights;
    if (trial % 2 == 1) {
      for (int i = 0; i < 7; ++i) weights.push_back(0.5 + (i % 3) * 0.5);
    }
    auto c = make_curve(3, curvetest::clamped_uniform(3, 7), ctrl, weights);
    auto ref = curvetest::to_sisl(*c);
    for (int i = 0; i < 10; ++i) {
      const CPoint3 p{u(rng), u(rng), 0.0};
      double dense = kCurveInfinity;
      for (int k = 0; k <= 4000; ++k) {
        CPoint3 q;
        c->eval_point(c->end_param() * k / 4000.0, q);
        dense = std::fmin(dense, vec_distance(p, q));
      }
      CPoint3 foot;
      double t = 0.0, d = 0.0, sisl_d = 0.0;
      ASSERT_EQ(c->closest_point_with_ends(p, 0, foot, t, d), kCurveOk);
      curvetest::sisl_closest(ref.get(), p, sisl_d);
      EXPECT_LE(d, dense + 1e-12) << "trial " << trial << " point " << i;
      EXPECT_LE(d, sisl_d + 1e-9) << "trial " << trial << " point " << i;
      EXPECT_NEAR(d, vec_distance(p, foot), 1e-12);
      if (sisl_d <= dense + 1e-9) {
        EXPECT_NEAR(d, sisl_d, 1e-9) << "trial " << trial << " point " << i;
        ++agreed;
      }
    }
  }
  EXPECT_GT(agreed, 100);
}

// The nearest point of c to p by brute force: the distance at dense
// samples, each local minimum of them refined by golden sections between
// its neighbours.
double brute_force_distance(const CCurve& c, const CPoint3& p, int samples) {
  const double a = c.start_param(), b = c.end_param();
  auto dist = [&](double t) {
    CPoint3 q;
    c.eval_point(t, q);
    return vec_distance(p, q);
  };
  std::vector<double> d(static_cast<size_t>(samples) + 1);
  for (int k = 0; k <= samples; ++k) d[k] = dist(a + (b - a) * k / samples);
  double best = std::fmin(d.front(), d.back());
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int k = 1; k < samples; ++k) {
    if (d[k] > d[k - 1] || d[k] > d[k + 1]) continue;
    double lo = a + (b - a) * (k - 1) / samples, hi = a + (b - a) * (k + 1) / samples;
    for (int i = 0; i < 80; ++i) {
      const double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
      (dist(x1) < dist(x2) ? hi : lo) = dist(x1) < dist(x2) ? x2 : x1;
    }
    best = std::fmin(best, dist((lo + hi) / 2.0));
  }
  return best;
}

// The search from every seed without pruning: the break parameters and a
// projection from each seed parameter. A pruned search never finds less.
double every_seed_distance(const CCurve& c, const CPoint3& p) {
  double best = kCurveInfinity;
  CRealArray* breaks = nullptr;
  if (c.break_params(1, breaks) == kCurveOk) {
    for (int i = 0; i < breaks->count(); ++i) {
      CPoint3 q;
      c.eval_point((*breaks)[i], q);
      best = std::fmin(best, vec_distance(p, q));
    }
  }
  delete breaks;
  CRealArray seeds;
  c.sample_params(seeds);
  for (int i = 0; i < seeds.count(); ++i) {
    CPoint3 foot;
    double t = 0.0, dsq = 0.0;
    if (c.closest_point_from(p, seeds[i], foot, t, dsq) == kCurveOk) {
      best = std::fmin(best, std::sqrt(dsq));
    }
  }
  return best;
}

// Seeded random curves of degree 1 to 5, clamped and periodic, plain and
// rational, with uneven knots (some doubled, which breaks a polyline): the
// nearest point is the
// global one (never farther than brute force nor than a projection from
// every seed), on the curve at its parameter; points on the curve are
// found there.
TEST(CurveSolvers, ClosestPointIsGlobalOnRandomCurves) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(-5.0, 5.0), unit(0.0, 1.0);
  for (int trial = 0; trial < 48; ++trial) {
    const int degree = 1 + trial % 5;
    const bool periodic = trial % 3 == 2;
    const bool rational = trial % 2 == 1;
    const int n = degree + 2 + static_cast<int>(unit(rng) * 8);
    std::vector<double> knots;
    if (periodic) {
      for (double k = 0.0; static_cast<int>(knots.size()) <= n; k += 0.3 + unit(rng)) {
        knots.push_back(k);
      }
    } else {
      knots = curvetest::clamped_uniform(degree, n);
      for (int i = degree + 1; i < n; ++i) {
        knots[i] = knots[i - 1] + (unit(rng) < 0.2 ? 0.0 : 0.3 + unit(rng));
      }
      const double end = knots[n - 1] + 0.3 + unit(rng);
      for (int i = n; i <= n + degree; ++i) knots[i] = end;
    }
    std::vector<CPoint3> ctrl;
    std::vector<double> weights;
    for (int i = 0; i < n; ++i) {
      ctrl.push_back({u(rng), u(rng), 0.0});
      if (rational) weights.push_back(0.3 + 2.0 * unit(rng));
    }
    auto c = make_curve(degree, knots, ctrl, weights);
    ASSERT_EQ(c->period() != 0.0, periodic) << "trial " << trial;
    for (int i = 0; i < 8; ++i) {
      const CPoint3 p{1.4 * u(rng), 1.4 * u(rng), 0.0};
      CPoint3 foot, at;
      double t = 0.0, d = 0.0;
      ASSERT_EQ(c->closest_point(p, 1e-9, kCurveInfinity, foot, t, d), kCurveOk);
      const double brute = brute_force_distance(*c, p, 6000);
      EXPECT_LE(d, brute + 1e-9) << "trial " << trial << " point " << i;
      EXPECT_LE(d, every_seed_distance(*c, p) + 1e-9) << "trial " << trial << " point " << i;
      ASSERT_EQ(c->eval_point(t, at), kCurveOk);
      EXPECT_LT(vec_distance(at, foot), 1e-12) << "trial " << trial << " point " << i;
      EXPECT_NEAR(d, vec_distance(p, foot), 1e-12);
    }
    const double on = c->start_param() + unit(rng) * (c->end_param() - c->start_param());
    CPoint3 q, foot;
    c->eval_point(on, q);
    double t = 0.0, d = 0.0;
    ASSERT_EQ(c->closest_point(q, 1e-9, kCurveInfinity, foot, t, d), kCurveOk);
    EXPECT_LT(d, 1e-9) << "trial " << trial;
  }
  // From the centre of an arc every point is as near: one answer, at the
  // radius.
  auto arc = curvetest::arc_curve({1, 2, 0}, 3.0, 10.0, 3);
  CPoint3 foot;
  double t = 0.0, d = 0.0;
  ASSERT_EQ(arc->closest_point({1, 2, 0}, 1e-9, kCurveInfinity, foot, t, d), kCurveOk);
  EXPECT_NEAR(d, 3.0, 1e-12);
}

TEST(CurveSolvers, SeedsViewsAndRays) {
  auto c = make_curve(3, {0, 0, 0, 0, 1, 2, 2, 2, 2},
                      {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}});
  CRealArray seeds;
  ASSERT_EQ(c->sample_params(seeds), kCurveOk);
  const double want[] = {0.25, 0.5, 0.75, 1.25, 1.5, 1.75};
  ASSERT_EQ(seeds.count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(seeds[i], want[i]);
  TestCircle circle(1.0);
  CRealArray five;
  ASSERT_EQ(circle.sample_params(five), kCurveOk);
  EXPECT_EQ(five.count(), 5);
  EXPECT_DOUBLE_EQ(five[2], M_PI);

  CAffineMap twice;
  twice.m[0] = twice.m[4] = 2.0;
  int status = -1;
  CTransformedCurve view(c.get(), &twice, status);
  ASSERT_EQ(status, kCurveOk);
  std::unique_ptr<CCurve> copy(view.clone());
  CPoint3 p, q;
  copy->eval_point(1.0, p);
  c->eval_point(1.0, q);
  curvetest::expect_point(p, q * 2.0 - CPoint3{0, 0, q.z}, 1e-15);
  EXPECT_EQ(copy->start_param(), 0.0);
  CTransformedCurve none(nullptr, &twice, status);
  EXPECT_EQ(status, kCurveBadArgument);

  Collect sink;
  sink.add_ray({0, 0, 0}, {1, 0.5, 0});  // leaves the square through x = 32767
  ASSERT_EQ(sink.points.size(), 1u);
  curvetest::expect_point(sink.points[0], {32767, 16383.5, 0}, 1e-9);
  sink.add_ray({10, 10, 0}, {0, -1, 0});  // a still axis reaches 32767 at most
  curvetest::expect_point(sink.points[1], {10, -32757, 0}, 1e-9);
}

TEST(CurveSolvers, OffsetCurveFramesAndRangeChecks) {
  TestCircle c(2.0);
  COffsetCurve inner(&c, 0.5);  // to the left of a counter-clockwise circle
  CPoint3 p, d;
  ASSERT_EQ(inner.eval_point(1.0, p), kCurveOk);
  EXPECT_NEAR(vec_length(p), 1.5, 1e-12);
  ASSERT_EQ(inner.eval_tangent(1.0, p, d), kCurveOk);
  EXPECT_NEAR(vec_length(d), 1.5, 1e-12);
  CPoint3 t;
  double k = 0.0, speed = 0.0;
  ASSERT_EQ(inner.eval_frame(1.0, kCurveNormal, p, t, k, &speed), kCurveOk);
  EXPECT_NEAR(k, 1.0 / 1.5, 1e-12);
  EXPECT_NEAR(speed, 1.5, 1e-12);
  COffsetCurve beyond(&c, 3.0);  // past the centre: the direction flips
  ASSERT_EQ(beyond.eval_frame(0.0, kCurveNormal, p, t, k, &speed), kCurveOk);
  EXPECT_NEAR(t.y, -1.0, 1e-12);
  EXPECT_EQ(inner.set_start_param(inner.end_param()), kCurveBadArgument);
  EXPECT_EQ(inner.set_end_param(inner.start_param()), kCurveBadArgument);
  EXPECT_EQ(inner.set_param_range(2.0, 1.0), kCurveBadArgument);
}

TEST(CurveTessellation, BaseTessellationIsDeterministicAndLeavesRandAlone) {
  TestCircle c(10.0);
  std::srand(12345);
  const int expected_next = std::rand();
  std::srand(12345);
  Collect first, second;
  ASSERT_EQ(c.tessellate(0.01, nullptr, first), kCurveOk);
  EXPECT_EQ(std::rand(), expected_next);  // the process generator was not reseeded
  ASSERT_EQ(c.tessellate(0.01, nullptr, second), kCurveOk);
  ASSERT_EQ(first.points.size(), second.points.size());
  for (size_t i = 0; i < first.points.size(); ++i) {
    EXPECT_EQ(first.params[i], second.params[i]);
  }
  // Every chord stays within the tolerance of the circle.
  ASSERT_GT(first.points.size(), 20u);
  for (size_t i = 1; i < first.points.size(); ++i) {
    const CPoint3 mid = (first.points[i] + first.points[i - 1]) / 2.0;
    EXPECT_LT(10.0 - vec_length(mid), 0.0105);
  }
  EXPECT_EQ(first.params.front(), 0.0);
  EXPECT_EQ(first.params.back(), 2.0 * M_PI);

  Collect none;
  EXPECT_EQ(c.tessellate_range(1.0, 1.0 + 5e-7, 0.01, nullptr, none), kCurveOk);
  EXPECT_TRUE(none.points.empty());
  Collect started;
  started.points.push_back({});
  started.params.push_back(-1.0);
  ASSERT_EQ(c.tessellate_range(0.0, 1.0, 0.01, nullptr, started), kCurveOk);
  EXPECT_NE(started.params[1], 0.0);  // the start point was not repeated
}

TEST(CurveTessellation, NurbsForwardDifferencesStayOnTheCurve) {
  auto line = make_curve(1, {0, 0, 1, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Collect knots;
  ASSERT_EQ(line->tessellate(0.001, nullptr, knots), kCurveOk);
  ASSERT_EQ(knots.points.size(), 4u);  // start, one step per span, the end again
  curvetest::expect_point(knots.points[1], {1, 0, 0}, 0);
  curvetest::expect_point(knots.points[3], {1, 1, 0}, 0);

  auto arc = curvetest::arc_curve({1, 1, 0}, 5.0, 0.0, 4);
  for (double tol : {0.1, 0.001}) {
    Collect pts;
    ASSERT_EQ(arc->tessellate(tol, nullptr, pts), kCurveOk);
    for (size_t i = 0; i < pts.points.size(); ++i) {
      EXPECT_NEAR(vec_distance(pts.points[i], {1, 1, 0}), 5.0, 1e-9);
      CPoint3 exact;
      arc->eval_point(pts.params[i], exact);
      curvetest::expect_point(pts.points[i], exact, 1e-9);
      if (i > 0) {
        const CPoint3 mid = (pts.points[i] + pts.points[i - 1]) / 2.0;
        EXPECT_LT(5.0 - vec_distance(mid, {1, 1, 0}), 4.0 * tol);
      }
    }
  }
}

TEST(CurveTessellation, NurbsWithAWildControlPointStopsAtTheStepCap) {
  // A control point far out of scale asks for more steps than an int holds;
  // the count is capped before it is converted.
  auto wild = make_curve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {4e62, 1e62, 0}, {1, 0, 0}});
  Collect pts;
  ASSERT_EQ(wild->tessellate(0.01, nullptr, pts), kCurveOk);
  EXPECT_GT(pts.points.size(), 1000u);
  EXPECT_LE(pts.points.size(), 32767u / 12 + 3);
  curvetest::expect_point(pts.points.back(), {1, 0, 0}, 0);
}

TEST(CurveBounds, PreciseBoxOfARationalHalfCircleReachesItsTop) {
  const double r = 2.0;
  // From 45° to 225°: the top of the circle lies inside the first quarter,
  // where the control polygon rises to r·√2.
  auto half = curvetest::arc_curve({0, 0, 0}, r, 45.0, 2);
  CExtent2 rough, precise;
  ASSERT_EQ(half->bounding_box(0, rough, nullptr), kCurveOk);
  EXPECT_NEAR(rough.max_y, r * std::sqrt(2.0), 1e-12);
  ASSERT_EQ(half->precise_bounding_box(precise, nullptr), kCurveOk);
  EXPECT_NEAR(precise.max_y, r, 1e-12);
  EXPECT_NEAR(precise.min_x, -r, 1e-12);
  EXPECT_NEAR(precise.max_x, r * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(precise.min_y, -r * std::sqrt(0.5), 1e-12);

  // Through a rotation by 90°: the top becomes the leftmost point.
  CAffineMap turn;
  const double m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  std::copy(m, m + 9, turn.m);
  turn.t[0] = 10.0;
  CExtent2 mapped;
  ASSERT_EQ(half->precise_bounding_box(mapped, &turn), kCurveOk);
  EXPECT_NEAR(mapped.min_x, 10.0 - r, 1e-12);
}

}  // namespace
