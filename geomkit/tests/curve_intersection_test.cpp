// Two-curve solvers: intersections, fillets, self-intersections and line
// sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/curve_intersection.h"

namespace {

using curvetest::make_curve;

// Line and circle kinds: only the intersection paths know them.
class KindLine : public CCurve {
 public:
  // A straight segment o + t·d over [0, 1]. The direction d is b − a, so t = 1 lands on b.
  KindLine(CPoint3 a, CPoint3 b) : o_(a), d_(b - a) {}
  CCurve* clone() const override { return new KindLine(*this); }
  double start_param() const override { return 0.0; }
  double end_param() const override { return 1.0; }
  double period() const override { return 0.0; }
  int curve_kind() const override { return kLine; }
  int eval_point(double t, CPoint3& p) const override {
    p = o_ + t * d_;
    return kCurveOk;
  }
  // All three entries are written whatever order is asked for, so callers must pass room for
  // three.
  int eval_derivs(double t, int, CPoint3* d) const override {
    d[0] = o_ + t * d_;
    d[1] = d_;
    d[2] = {};
    return kCurveOk;
  }
  int eval_tangent(double t, CPoint3& p, CPoint3& d) const override {
    p = o_ + t * d_;
    d = d_;
    return kCurveOk;
  }
  int curve_origin(CPoint3& o) const override {
    o = o_;
    return kCurveOk;
  }
  // Only the first axis carries the direction; the second is zero.
  int curve_axes(CPoint3& u, CPoint3& v) const override {
    u = d_;
    v = {};
    return kCurveOk;
  }

 private:
  CPoint3 o_, d_;
};

class KindCircle : public CCurve {
 public:
  // A full circle of radius r about c in the xy plane, one turn over [0, 2π].
  KindCircle(CPoint3 c, double r) : c_(c), r_(r) {}
  CCurve* clone() const override { return new KindCircle(*this); }
  double start_param() const override { return 0.0; }
  double end_param() const override { return 2.0 * M_PI; }
  double period() const override { return 2.0 * M_PI; }
  int curve_kind() const override { return kCircle; }
  int eval_point(double t, CPoint3& p) const override {
    p = c_ + CPoint3{r_ * std::cos(t), r_ * std::sin(t), 0.0};
    return kCurveOk;
  }
  int eval_derivs(double t, int, CPoint3* d) const override {
    d[0] = c_ + CPoint3{r_ * std::cos(t), r_ * std::sin(t), 0.0};
    d[1] = {-r_ * std::sin(t), r_ * std::cos(t), 0.0};
    d[2] = {-r_ * std::cos(t), -r_ * std::sin(t), 0.0};
    return kCurveOk;
  }
  int eval_tangent(double t, CPoint3& p, CPoint3& d) const override {
    // eval_derivs writes three entries, so a three-element buffer is needed even for the tangent.
    CPoint3 all[3];
    eval_derivs(t, 1, all);
    p = all[0];
    d = all[1];
    return kCurveOk;
  }
  int curve_origin(CPoint3& o) const override {
    o = c_;
    return kCurveOk;
  }
  // Both axes are scaled by the radius.
  int curve_axes(CPoint3& u, CPoint3& v) const override {
    u = {r_, 0.0, 0.0};
    v = {0.0, r_, 0.0};
    return kCurveOk;
  }

 private:
  CPoint3 c_;
  double r_;
};

// Hits are paired by index: la[i] on a and lb[i] on b must evaluate to points within tol of each
// other.
void expect_hits_meet(const CCurve& a, const CCurve& b, const CRealArray& la, const CRealArray& lb,
                      double tol) {
  ASSERT_EQ(la.count(), lb.count());
  for (int i = 0; i < la.count(); ++i) {
    CPoint3 p, q;
    a.eval_point(la[i], p);
    b.eval_point(lb[i], q);
    EXPECT_LE(vec_distance(p, q), tol) << "hit " << i;
  }
}

TEST(CurveIntersection, SolveTrigCases) {
  // Each case solves x cos θ + y sin θ + a = 0 and gives the expected status, root count and
  // roots. For example, (1,0,−1) needs cos θ = 1, a touching root counted once at θ = 0; (1,0,1)
  // needs cos θ = −1, giving π.
  struct Case {
    double x, y, a;
    int status, count;
    double r0, r1;
  } cases[] = {
      {1, 0, -1, 0, 1, 0.0, 0},                    // tangent: the single root 0
      {1, 0, 2, 0, 0, 0, 0},                       // |a| beyond h: none
      {0, 0, 1, -1, 0, 0, 0},                      // no direction
      {0, 1, 0, 0, 2, M_PI / 2 - M_PI / 2, M_PI},  // sin θ = 0
      {1, 0, 1, 0, 1, M_PI, 0},                    // cos θ = −1
  };
  for (const Case& c : cases) {
    // The outputs start with values the solver never returns in these cases, so an output it
    // leaves untouched shows up.
    double roots[2] = {99, 99};
    int count = -1;
    EXPECT_EQ(solve_trig(c.x, c.y, c.a, roots, count), c.status);
    ASSERT_EQ(count, c.count) << c.x << " " << c.y << " " << c.a;
    if (count >= 1) {
      EXPECT_NEAR(roots[0], c.r0, 1e-12);
    }
    if (count == 2) {
      EXPECT_NEAR(roots[1], c.r1, 1e-12);
    }
  }
}

TEST(CurveIntersection, LinesAndCircles) {
  // The lines meet at (2,1). That is 7/10 of the way along the horizontal line from x = −5, and
  // 6/10 along the vertical line from y = −5.
  KindLine horizontal({-5, 1, 0}, {5, 1, 0}), vertical({2, -5, 0}, {2, 5, 0});
  KindCircle big({0, 0, 0}, 2.0), other({2, 0, 0}, 2.0), same_centre({0, 0, 0}, 1.0);
  CRealArray a, b;
  ASSERT_EQ(intersect_curves(&horizontal, &vertical, a, b, 1e-9), kCurveOk);
  ASSERT_EQ(a.count(), 1);
  EXPECT_NEAR(a[0], 0.7, 1e-12);
  EXPECT_NEAR(b[0], 0.6, 1e-12);

  a.clear(), b.clear();
  // With the circle passed first, the parameters still come back in argument order: a for big, b
  // for horizontal.
  ASSERT_EQ(intersect_curves(&big, &horizontal, a, b, 1e-9), kCurveOk);  // swapped pair
  EXPECT_EQ(a.count(), 2);
  expect_hits_meet(big, horizontal, a, b, 1e-9);

  a.clear(), b.clear();
  // Circles of radius 2 about (0,0) and (2,0) cross at x = 1, y = ±√3.
  ASSERT_EQ(intersect_curves(&big, &other, a, b, 1e-9), kCurveOk);
  ASSERT_EQ(a.count(), 2);
  expect_hits_meet(big, other, a, b, 1e-12);
  CPoint3 p;
  big.eval_point(a[0], p);
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(p.y), std::sqrt(3.0), 1e-12);

  a.clear(), b.clear();
  // Same centre, radii 2 and 1: the circles never meet.
  ASSERT_EQ(intersect_curves(&big, &same_centre, a, b, 1e-9), kCurveOk);
  EXPECT_EQ(a.count(), 0);  // concentric: no hit
}

// Two wavy cubics cross several times: every hit is found (against the
// crossings of dense polylines) and meets within 1e-9.
TEST(CurveIntersection, NurbsPairsAgainstDenseSampling) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<CPoint3> c1, c2;
    for (int i = 0; i < 8; ++i) {
      c1.push_back({double(i), u(rng), 0.0});
      c2.push_back({u(rng) * 0.3 + i, u(rng), 0.0});
    }
    std::vector<double> w;
    // Odd trials weight the first curve, which makes it rational.
    if (trial % 2 == 1) w = {1, 2, 0.5, 1, 1.5, 1, 0.7, 1};
    auto a = make_curve(3, curvetest::clamped_uniform(3, 8), c1, w);
    auto b = make_curve(3, curvetest::clamped_uniform(3, 8), c2);
    CRealArray la, lb;
    ASSERT_EQ(intersect_curves(a.get(), b.get(), la, lb, 1e-9), kCurveOk);
    expect_hits_meet(*a, *b, la, lb, 1e-9);
    // Crossings of the dense polylines.
    const int n = 1500;
    std::vector<CPoint3> pa(n + 1), pb(n + 1);
    for (int i = 0; i <= n; ++i) {
      a->eval_point(a->end_param() * i / n, pa[i]);
      b->eval_point(b->end_param() * i / n, pb[i]);
    }
    int dense = 0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Pieces i and j cross where pa[i] + x·r = pb[j] + y·s. x and y come from ratios of
        // vec_triple values.
        const CPoint3 r = pa[i + 1] - pa[i], s = pb[j + 1] - pb[j], q = pb[j] - pa[i];
        const double den = vec_triple(r, s);
        if (den == 0.0) continue;
        const double x = vec_triple(q, s) / den, y = vec_triple(q, r) / den;
        // The half-open test [0, 1) counts a crossing at a shared vertex once, not once for each
        // piece that meets there.
        if (x >= 0.0 && x < 1.0 && y >= 0.0 && y < 1.0) ++dense;
      }
    }
    // The solver must find exactly as many hits as the crossings the polylines show.
    EXPECT_EQ(la.count(), dense) << "trial " << trial;
  }
}

TEST(CurveFillets, LineCornersAndCurvedCorners) {
  // A right-angle corner at the origin: in runs 4 long along x, and out runs 3 long up y.
  KindLine in({-4, 0, 0}, {0, 0, 0}), out({0, 0, 0}, {0, 3, 0});
  std::unique_ptr<CCurvePair> pair;
  ASSERT_EQ(make_curve_pair(&in, &out, 0, pair), kCurveOk);
  double r = 1.0, t1 = 0.0, t2 = 0.0;
  ASSERT_EQ(pair->fillet_params(0.9, 0.9, r, t1, t2), kCurveOk);
  // For a right angle the setback equals the radius. A setback of 1 on in is t1 = 0.75, and 1 on
  // out is t2 = 1/3.
  EXPECT_NEAR((1.0 - t1) * 4.0, 1.0, 1e-12);  // a setback of 1 on each line
  EXPECT_NEAR(t2 * 3.0, 1.0, 1e-12);
  // With a first argument of 0, the call fails.
  EXPECT_EQ(pair->fillet_params(0.0, 0.9, r, t1, t2), -1);
  r = 5.0;  // limited by the room on the lines
  ASSERT_EQ(pair->fillet_params(0.5, 0.5, r, t1, t2), kCurveOk);
  // The radius drops to 1.5, half the length of the 3-long out line.
  EXPECT_NEAR(r, 1.5, 1e-12);

  // The generic form on the same corner drawn as degree-1 NURBS.
  auto n1 = make_curve(1, {0, 0, 1, 1}, {{-4, 0, 0}, {0, 0, 0}});
  auto n2 = make_curve(1, {0, 0, 1, 1}, {{0, 0, 0}, {0, 3, 0}});
  // The same corner, passed to the general CCurvePair as degree-1 NURBS, must give the same radius
  // and parameters.
  CCurvePair generic(n1.get(), n2.get(), false);
  r = 1.0;
  ASSERT_EQ(generic.fillet_params(0.9, 0.9, r, t1, t2), kCurveOk);
  EXPECT_NEAR(r, 1.0, 1e-12);
  EXPECT_NEAR((1.0 - t1) * 4.0, 1.0, 1e-9);
  EXPECT_NEAR(t2 * 3.0, 1.0, 1e-9);
  int side = 0;
  ASSERT_EQ(curve_side(n1.get(), n2.get(), 1.0, 0.0, side), kCurveOk);
  EXPECT_EQ(side, 1);  // turns left
}

TEST(CurveIntersection, SelfIntersectionsAndLineSweeps) {
  // A cubic that runs right, loops up and comes down across its start.
  auto loop = make_curve(3, curvetest::clamped_uniform(3, 11),
                         {{0, 0, 0},
                          {2, 0, 0},
                          {4, 0, 0},
                          {6, 0, 0},
                          {7, 2, 0},
                          {6, 4, 0},
                          {4, 4, 0},
                          {3, 2, 0},
                          {3, 0, 0},
                          {3, -2, 0},
                          {3, -4, 0}});
  CRealArray params;
  // Two parameters are reported for the crossing, one for each pass of the curve through the same
  // point.
  ASSERT_EQ(loop->self_intersections(params, 1e-9), kCurveOk);
  ASSERT_EQ(params.count(), 2);
  CPoint3 p, q;
  loop->eval_point(params[0], p);
  loop->eval_point(params[1], q);
  EXPECT_LT(vec_distance(p, q), 1e-9);
  CRealArray none;
  auto plain =
      make_curve(3, curvetest::clamped_uniform(3, 4), {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  ASSERT_EQ(plain->self_intersections(none, 1e-9), kCurveOk);
  EXPECT_EQ(none.count(), 0);  // an open curve's ends are not self-intersections

  // A horizontal line y = 2 from x = −1 to x = 9, across the loop.
  KindLine sweep({-1, 2, 0}, {9, 2, 0});
  CRealArray along;
  ASSERT_EQ(loop->intersect_line(sweep, along), kCurveOk);
  ASSERT_GE(along.count(), 2);
  for (int i = 0; i < along.count(); ++i) {
    CPoint3 at, foot;
    sweep.eval_point(along[i], at);
    double t = 0.0, d = 0.0;
    // Each hit parameter on the line must give a point on the curve, with a closest distance under
    // 1e-9.
    loop->closest_point(at, 1e-9, kCurveInfinity, foot, t, d);
    EXPECT_LT(d, 1e-9);
  }
  double min_pos = kCurveInfinity, max_pos = -kCurveInfinity, max_neg = -kCurveInfinity,
         min_neg = kCurveInfinity;
  ASSERT_EQ(loop->ray_hits(sweep, 0, min_pos, max_pos, max_neg, min_neg), kCurveOk);
  // The nearest and farthest positive hits equal the first and last entries of along, so along is
  // in increasing order.
  EXPECT_EQ(min_pos, along[0]);
  EXPECT_EQ(max_pos, along[along.count() - 1]);
}

}  // namespace
