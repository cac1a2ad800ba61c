/*
 * Tests the geomkit point, vector and unit-vector value types. It covers their raw layout of three
 * doubles, component access, normalisation against the global resnor threshold, lengths that must
 * not overflow, the operators (% as dot product, * as cross product), tolerance predicates for
 * coincidence and parallelism, 2D angles, max-norm ties, orthogonal vectors and the UNIT_DIR16
 * table. Tests that depend on the resnor or resabs globals change them through ToleranceOverride,
 * which restores the old value when its scope ends, so later tests see the defaults. Table-driven
 * tests pair each input with its expected outcome and use SCOPED_TRACE or streamed messages to
 * name the failing row.
 */
#include "geomkit/values/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "geom_expect.h"

namespace {

using gktest::kPi;

// Sets a tolerance global for one test and puts the old value back.
class ToleranceOverride {
 public:
  // The reference means the global must outlive the override; the old value is saved before the
  // new one is written.
  ToleranceOverride(double& global, double value) : global_(global), saved_(global) {
    global_ = value;
  }
  ~ToleranceOverride() { global_ = saved_; }
  // Copying is deleted so that only one object ever writes the saved value back.
  ToleranceOverride(const ToleranceOverride&) = delete;
  ToleranceOverride& operator=(const ToleranceOverride&) = delete;

 private:
  double& global_;
  double saved_;
};

// The default tolerance of 0 makes EXPECT_NEAR an exact comparison; callers pass a tolerance only
// where rounding is expected.
void expect_components(const Gk_Vec& v, double x, double y, double z, double tol = 0.0) {
  EXPECT_NEAR(v.x(), x, tol);
  EXPECT_NEAR(v.y(), y, tol);
  EXPECT_NEAR(v.z(), z, tol);
}

void expect_components(const Gk_Pt& p, double x, double y, double z, double tol = 0.0) {
  EXPECT_NEAR(p.x(), x, tol);
  EXPECT_NEAR(p.y(), y, tol);
  EXPECT_NEAR(p.z(), z, tol);
}

TEST(GkVectors, PointArraysAreRawTriplesOfDoubles) {
  const double raw[6] = {1, 2, 3, 4, 5, 6};
  Gk_Pt pts[2];
  // Copying six doubles into two points lines up only if Gk_Pt holds exactly three doubles with no
  // padding; the expectations below confirm that layout.
  std::memcpy(pts, raw, sizeof raw);
  expect_components(pts[0], 1, 2, 3);
  expect_components(pts[1], 4, 5, 6);
  expect_components(Gk_Pt(raw + 3), 4, 5, 6);
  expect_components(Gk_Vec(raw), 1, 2, 3);
  expect_components(Gk_Pt(), 0, 0, 0);

  Gk_Pt p(7, 8, 9);
  // coordinate(i) returns a writable reference, so assigning through it changes the point in
  // place, as set_coordinate does; index 1 is y and index 2 is z.
  p.coordinate(1) = -8;
  p.set_coordinate(2, -9);
  expect_components(p, 7, -8, -9);
  Gk_Vec v(1, 1, 1);
  v.component(0) = 5;
  v.set_component(2, 6);
  expect_components(v, 5, 1, 6);
}

TEST(GkVectors, UnitVectorConstructorsNormaliseButCopiesDoNot) {
  expect_components(Gk_Uvec(3, 0, 4), 0.6, 0, 0.8, 1e-15);
  // 1e-11 falls under the default resnor threshold, so the constructor gives the zero vector
  // instead of dividing by a near-zero length; normalise gives zero for an exactly zero vector.
  expect_components(Gk_Uvec(1e-11, 0, 0), 0, 0, 0);
  expect_components(normalise(Gk_Vec(0, 0, 0)), 0, 0, 0);
  const double raw[3] = {0, -2, 0};
  expect_components(Gk_Uvec(raw), 0, -1, 0);
  expect_components(-Gk_Uvec(0, 0, 5), 0, 0, -1);

  // A non-unit Gk_Uvec (as transforms produce) survives copying unchanged.
  Gk_Uvec stretched = Gk_Uvec(1, 0, 0);
  // set_x writes the component without renormalising, which leaves a unit vector of length 2; the
  // copy must keep that length rather than renormalise it to (1, 0, 0).
  stretched.set_x(2.0);
  const Gk_Uvec copy = stretched;
  expect_components(copy, 2, 0, 0);
}

// Components past about 1.34e154 square past the largest double, though
// the length is finite: a far point or a large size keeps its length and
// its direction (an overflowing sum made the length infinite and the
// direction zero). Ordinary vectors keep the plain square root, bit for bit.
TEST(GkVectors, FarAndLargeVectorsKeepTheirLengthAndDirection) {
  struct Case {
    Gk_Vec v;
    double length;
    Gk_Vec direction;
  };
  const double r3 = 1.0 / std::sqrt(3.0);
  // Worked case: for (3e200, 4e200, 0) the squares 9e400 and 16e400 exceed the largest double
  // (about 1.8e308), yet the length 5e200 and the direction (0.6, 0.8, 0) are representable. The
  // rows (3, 0, 4) and 1e150 check ordinary magnitudes.
  const Case cases[] = {
      {{1e160, 0, 0}, 1e160, {1, 0, 0}},
      {{3e200, 4e200, 0}, 5e200, {0.6, 0.8, 0}},
      {{0, -3e300, 4e300}, 5e300, {0, -0.6, 0.8}},
      {{1e308, -1e308, 1e308}, std::sqrt(3.0) * 1e308, {r3, -r3, r3}},
      {{3, 0, 4}, 5, {0.6, 0, 0.8}},
      {{1e150, 1e150, 0}, std::sqrt(2.0) * 1e150, {std::sqrt(0.5), std::sqrt(0.5), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Ratios are compared instead of differences because the lengths range from 5 to about
    // 1.7e308; a relative error of 1e-15 is a few ulps at any scale.
    EXPECT_NEAR(c.v.len() / c.length, 1.0, 1e-15);
    EXPECT_NEAR(length_of(c.v.x(), c.v.y(), c.v.z()) / c.length, 1.0, 1e-15);
    expect_components(normalise(c.v), c.direction.x(), c.direction.y(), c.direction.z(), 1e-15);
    // The Gk_Uvec constructor normalises by itself, so it must reach the same direction as
    // normalise without overflowing.
    const Gk_Uvec u(c.v.x(), c.v.y(), c.v.z());
    expect_components(u, c.direction.x(), c.direction.y(), c.direction.z(), 1e-15);
  }
  // Below the overflow range len must equal sqrt(len_sq) bit for bit: 1e150 squared is 1e300,
  // still finite, and 1e-150 squared underflows to 0 without changing the sum.
  for (const Gk_Vec& v : {Gk_Vec(1, 2, 3), Gk_Vec(0.1, -7e-3, 2e5), Gk_Vec(1e150, 3, 1e-150)})
    EXPECT_EQ(v.len(), std::sqrt(v.len_sq()));
  // What is not finite stays so.
  EXPECT_EQ(Gk_Vec(1, HUGE_VAL, 0).len(), HUGE_VAL);
  EXPECT_TRUE(std::isnan(Gk_Vec(1, std::nan(""), 0).len()));
}

TEST(GkVectors, NormalisingThresholdIsReadAtEveryUse) {
  // 1e-4 is above the default resnor and normalises to +x. After resnor is raised to 1e-3, the
  // same input counts as zero, so the constructor reads the global at each call.
  expect_components(Gk_Uvec(1e-4, 0, 0), 1, 0, 0);
  ToleranceOverride coarse(resnor, 1e-3);
  expect_components(Gk_Uvec(1e-4, 0, 0), 0, 0, 0);
}

TEST(GkVectors, ArithmeticOperators) {
  const Gk_Pt a(1, 2, 3);
  const Gk_Pt b(4, 6, 3);
  expect_components(b - a, 3, 4, 0);
  expect_components(a + Gk_Vec(1, 1, 1), 2, 3, 4);
  expect_components(Gk_Vec(1, 1, 1) + a, 2, 3, 4);
  expect_components(a - Gk_Vec(1, 1, 1), 0, 1, 2);
  expect_components(a * 2.0, 2, 4, 6);
  expect_components(2.0 * Gk_Vec(1, -2, 3), 2, -4, 6);
  expect_components(Gk_Vec(1, -2, 3) / 2.0, 0.5, -1, 1.5);

  Gk_Pt moved = a;
  (moved += Gk_Vec(1, 0, 0)) -= Gk_Vec(0, 2, 0);
  expect_components(moved, 2, 0, 3);
  Gk_Vec v(2, 4, 6);
  (v *= 3.0) /= 2.0;
  expect_components(v, 3, 6, 9);

  // % is the dot product, 1·4 + 2·(-5) + 3·6 = 12, and it accepts points and unit vectors on
  // either side.
  EXPECT_EQ(Gk_Vec(1, 2, 3) % Gk_Vec(4, -5, 6), 12.0);
  EXPECT_EQ(a % Gk_Vec(1, 1, 1), 6.0);
  EXPECT_EQ(Gk_Vec(1, 1, 1) % a, 6.0);
  EXPECT_EQ(a % Gk_Uvec(0, 0, 1), 3.0);
  EXPECT_EQ(Gk_Uvec(0, 1, 0) % a, 2.0);

  expect_components(Gk_Vec(1, 0, 0) * Gk_Vec(0, 1, 0), 0, 0, 1);
  // * between vectors is the cross product: (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3).
  expect_components(Gk_Vec(1, 2, 3) * Gk_Vec(4, 5, 6), -3, 6, -3);
}

TEST(GkVectors, PointUnitVectorCrossProducts) {
  const Gk_Pt p(1, 2, 3);
  const Gk_Uvec u(0, 0.6, 0.8);
  // A point crossed with a unit vector yields a Gk_Pt; the expected components are (y·uz - z·uy,
  // z·ux - x·uz, x·uy - y·ux) with ux = 0.
  const Gk_Pt pu = p * u;
  expect_components(pu, 2 * 0.8 - 3 * 0.6, -(1 * 0.8), 1 * 0.6, 1e-15);
  // u × p is the negated p × u.
  expect_components(u * p, -pu.x(), -pu.y(), -pu.z(), 1e-15);
}

TEST(GkVectors, InterpolateDoesNotClamp) {
  const Gk_Pt a(1, 1, 0);
  const Gk_Pt b(3, 5, 2);
  // interpolate(t, a, b) gives a + t(b - a): t = 2 gives (1,1,0) + 2·(2,4,2) = (5,9,4), and t = -1
  // extrapolates behind a.
  expect_components(interpolate(0.5, a, b), 2, 3, 1);
  expect_components(interpolate(2.0, a, b), 5, 9, 4);
  expect_components(interpolate(-1.0, a, b), -1, -3, -2);
}

TEST(GkVectors, SamePointNeedsEveryComponentAndTheDistance) {
  const double tol = 1e-6;
  struct Case {
    double dx, dy, dz;
    bool same;
  };
  // Two points are the same only if every component difference and the distance are both within
  // tol. For example, 0.8 tol on two axes passes per component but is 0.8·√2 ≈ 1.13 tol apart,
  // while 0.5 tol on three axes is about 0.87 tol and passes. Exactly tol on one axis still counts
  // as the same.
  const Case cases[] = {
      {0, 0, 0, true},
      {0.8 * tol, 0, 0, true},
      {0, 0, -0.8 * tol, true},
      {tol, 0, 0, true},
      {0.8 * tol, 0.8 * tol, 0, false},  // each component passes, 1.13·tol apart
      {0.5 * tol, 0.5 * tol, 0.5 * tol, true},
      {1.01 * tol, 0, 0, false},
      {0, -1.01 * tol, 0, false},
  };
  const Gk_Pt base(10, -20, 3);
  for (const Case& c : cases) {
    const Gk_Pt moved(base.x() + c.dx, base.y() + c.dy, base.z() + c.dz);
    EXPECT_EQ(same_point(base, moved, tol), c.same) << c.dx << ", " << c.dy << ", " << c.dz;
    // same_vector against the zero vector must follow the same rule as same_point applied to the
    // offsets.
    EXPECT_EQ(same_vector(Gk_Vec(c.dx, c.dy, c.dz), Gk_Vec(0, 0, 0), tol), c.same);
  }
}

TEST(GkVectors, IsZeroUsesComponentsAndLength) {
  // is_zero uses the same rule, component and length: (0.08, 0.08, 0) has length about 0.113,
  // above 0.1, and a component equal to the tolerance still counts as zero.
  EXPECT_TRUE(Gk_Vec(0, 0, 0).is_zero(0.0));
  EXPECT_TRUE(Gk_Vec(0.1, 0, 0).is_zero(0.1));
  EXPECT_FALSE(Gk_Vec(0.08, 0.08, 0).is_zero(0.1));
  EXPECT_FALSE(Gk_Vec(0, 0, -0.11).is_zero(0.1));
}

TEST(GkVectors, ParallelFamilyOnPlainVectors) {
  struct Case {
    Gk_Vec a, b;
    double tol;
    bool par, anti, bi, perp;
  };
  const Gk_Vec x(1, 0, 0);
  // For (1, 0.02, 0) the cross product 0.02 exceeds 1e-3 but not 0.1. (1, 0.1, 0) has a cross
  // product under tol 1, yet its cosine with x is about 0.995, so it fails the cone test. For
  // (0.001, 1, 0) the dot product 0.001 is perpendicular at tol 1e-3 but not at 1e-4.
  const Case cases[] = {
      {x, Gk_Vec(3, 0, 0), 1e-6, true, false, true, false},
      {x, Gk_Vec(-2, 0, 0), 1e-6, false, true, true, false},
      {x, Gk_Vec(0, 0, 0), 1e-6, true, true, true, true},         // zero passes every test
      {x, Gk_Vec(1, 0.02, 0), 1e-3, false, false, false, false},  // cross product too large
      {x, Gk_Vec(1, 0.02, 0), 0.1, true, false, true, false},
      {x, Gk_Vec(1, 0.1, 0), 1.0, false, false, false, true},  // outside the 0.999 cone
      {x, Gk_Vec(-1, 0.1, 0), 1.0, false, false, false,
       true},                                                // (tol 1: everything is perpendicular)
      {x, Gk_Vec(0, 5, 0), 1.0, false, false, false, true},  // a%b = 0, both non-zero
      {x, Gk_Vec(0.001, 1, 0), 1e-3, false, false, false, true},
      {x, Gk_Vec(0.001, 1, 0), 1e-4, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "b = (" << c.b.x() << ", " << c.b.y() << "), tol " << c.tol);
    EXPECT_EQ(parallel(c.a, c.b, c.tol), c.par);
    EXPECT_EQ(antiparallel(c.a, c.b, c.tol), c.anti);
    EXPECT_EQ(biparallel(c.a, c.b, c.tol), c.bi);
    EXPECT_EQ(perpendicular(c.a, c.b, c.tol), c.perp);
    // Perpendicularity is checked in both argument orders because the result must not depend on
    // the order.
    EXPECT_EQ(perpendicular(c.b, c.a, c.tol), c.perp);
  }
}

TEST(GkVectors, ParallelFamilyWithUnitVectors) {
  const Gk_Uvec x(1, 0, 0);
  // Unit vector against a plain vector: the lengths of v still scale the tests.
  EXPECT_TRUE(parallel(x, Gk_Vec(100, 1, 0), 0.011));
  EXPECT_FALSE(parallel(x, Gk_Vec(100, 1, 0), 0.009));
  EXPECT_TRUE(antiparallel(x, Gk_Vec(-100, 1, 0), 0.011));
  EXPECT_FALSE(antiparallel(x, Gk_Vec(100, 1, 0), 0.011));
  EXPECT_TRUE(biparallel(x, Gk_Vec(-100, 1, 0), 0.011));
  // (10, 1, 0) has a cosine of about 0.995 with x, outside the cone, so even tol 1 fails.
  EXPECT_FALSE(biparallel(x, Gk_Vec(10, 1, 0), 1.0));  // outside the cone
  EXPECT_TRUE(parallel(x, Gk_Vec(0, 0, 0), 1e-6));
  EXPECT_TRUE(perpendicular(x, Gk_Vec(1, 100, 0), 0.011));
  EXPECT_FALSE(perpendicular(x, Gk_Vec(1, 100, 0), 0.009));

  // Two unit vectors.
  const Gk_Uvec near_x(1, 0.01, 0);
  EXPECT_TRUE(parallel(x, near_x, 0.011));
  EXPECT_FALSE(parallel(x, near_x, 0.009));
  EXPECT_TRUE(antiparallel(x, -near_x, 0.011));
  EXPECT_FALSE(antiparallel(x, near_x, 0.011));
  EXPECT_TRUE(biparallel(x, -near_x, 0.011));
  EXPECT_FALSE(biparallel(x, Gk_Uvec(1, 0.1, 0), 1.0));  // outside the cone
  // Normalised, (0.001, 1, 0) has a dot product of about 0.001 with x, just inside 0.0011 and
  // outside 0.0009.
  EXPECT_TRUE(perpendicular(x, Gk_Uvec(0.001, 1, 0), 0.0011));
  EXPECT_FALSE(perpendicular(x, Gk_Uvec(0.001, 1, 0), 0.0009));
}

TEST(GkVectors, Angle2DCoversEveryQuadrant) {
  struct Case {
    Gk_Vec v;
    double angle;
  };
  // angle2D measures (x, y) counterclockwise from +x into [0, 2π) and ignores z; no x and no y
  // gives 0. The tiny and huge rows check that squaring plays no part, and (1, -1e-20) checks that
  // an angle rounding to 2π is reported as 0.
  const Case cases[] = {
      {{1, 0, 0}, 0.0},
      {{1, 1, 0}, kPi / 4},
      {{0, 1, 0}, kPi / 2},
      {{-1, 1, 0}, 3 * kPi / 4},
      {{-1, 0, 0}, kPi},
      {{-1, -1, 0}, 5 * kPi / 4},
      {{0, -1, 5}, 3 * kPi / 2},  // z ignored
      {{1, -1, 0}, 7 * kPi / 4},
      {{0, 0, 5}, 0.0},
      {{1e-200, 1e-200, 0}, kPi / 4},      // squares underflow
      {{-1e200, -1e200, 0}, 5 * kPi / 4},  // squares overflow
      {{1, -1e-20, 0}, 0.0},               // rounds onto +x: 0, never 2π
  };
  for (const Case& c : cases) {
    const double a = c.v.angle2D();
    EXPECT_NEAR(a, c.angle, 1e-15) << "(" << c.v.x() << ", " << c.v.y() << ", " << c.v.z() << ")";
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, TWO_PI);
  }
}

TEST(GkVectors, MaxNormBreaksTiesTowardsTheLaterComponent) {
  struct Case {
    Gk_Vec v;
    double value;
    int index;
  };
  // max_norm returns the largest absolute component and writes its index. On a tie the later index
  // wins, so the zero vector reports index 2.
  const Case cases[] = {
      {{3, 1, 2}, 3, 0},  {{1, -3, 2}, 3, 1},
      {{1, 2, -3}, 3, 2}, {{2, -2, 1}, 2, 1},  // x/y tie goes to y
      {{1, 1, -1}, 1, 2},                      // tie with z goes to z
      {{-5, 1, 5}, 5, 2}, {{0, 0, 0}, 0, 2},
  };
  for (const Case& c : cases) {
    // The index starts at -1 so that a call that never writes it fails the check.
    int index = -1;
    EXPECT_EQ(c.v.max_norm(index), c.value);
    EXPECT_EQ(index, c.index) << "(" << c.v.x() << ", " << c.v.y() << ", " << c.v.z() << ")";
  }
}

TEST(GkVectors, MakeOrthoAndOrthogonal) {
  const Gk_Vec samples[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {3, -4, 0}, {1, 2, 3}, {5, 1e-7, 0}};
  for (const Gk_Vec& v : samples) {
    const Gk_Vec o = v.make_ortho();
    EXPECT_NEAR(o % v, 0.0, 1e-12);
    EXPECT_GT(o.len(), 0.0);
  }
  // Along x (within resabs) it crosses with y, otherwise with x.
  expect_components(Gk_Vec(2, 1e-7, 0).make_ortho(), 0, 0, 2);
  expect_components(Gk_Vec(0, 2, 0).make_ortho(), 0, 0, -2);
  {
    // With resabs at 1e-8, a y of 1e-7 no longer counts as zero, so x is used: (2, 1e-7, 0) × (1,
    // 0, 0) = (0, 0, -1e-7). The override ends with the block.
    ToleranceOverride tight(resabs, 1e-8);
    expect_components(Gk_Vec(2, 1e-7, 0).make_ortho(), 0, 0, -1e-7);
  }
  expect_components(Gk_Vec(0, 0, 0).make_ortho(), 0, 0, 0);
  expect_components(Gk_Vec(7, 8, 9).orthogonal(), 0, 0, 1);
}

TEST(GkVectors, SixteenDirectionsAreSixDigitRoundings) {
  // Entry k should lie at angle kπ/8 on the unit circle in the xy plane, rounded to six
  // significant digits.
  for (int k = 0; k < 16; ++k) {
    const double a = k * kPi / 8;
    // Six significant digits: within half a unit of the sixth digit.
    EXPECT_NEAR(UNIT_DIR16[k].x(), std::cos(a), 5e-7) << k;
    EXPECT_NEAR(UNIT_DIR16[k].y(), std::sin(a), 5e-7) << k;
    EXPECT_EQ(UNIT_DIR16[k].z(), 0.0);
  }
  // Exact equalities pin the stored literals: cos(π/4) rounded to 0.707107 and sin(13π/8) rounded
  // to -0.92388.
  EXPECT_EQ(UNIT_DIR16[2].x(), 0.707107);
  EXPECT_EQ(UNIT_DIR16[13].y(), -0.92388);
  EXPECT_EQ(TWO_PI, kPi + kPi);
  EXPECT_EQ(THREE_HALF_PI, 4.71238898038469);
}

}  // namespace
