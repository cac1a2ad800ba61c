// Ramp model, solvers, one ramp and the work style of a stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scurve_support.h"
#include "speedplan/scurve/scurve.h"

namespace {

using plantest::kA;
using plantest::kA0;
using plantest::kJ;

double PureDistance(double u, double w, double a0, double J) {
  return (w + u) * (std::sqrt(J * (w - u) + a0 * a0) - a0) / J;
}

TEST(SCurveSolvers, CubicReturnsTheEstimateBeforeItsLastStep) {
  float root = 0;
  ASSERT_TRUE(SolveCubic_S(1, 0, 0, -8, 3, root));
  EXPECT_NEAR(root, 2.0f, 1e-5f);
  ASSERT_TRUE(SolveCubic_S(0, 1, 0, -9, 1, root));  // quadratic as a cubic
  EXPECT_NEAR(root, 3.0f, 1e-5f);
  // Roots past 32 cannot meet a 1e-6 step in single precision; the float
  // resolution ends the walk instead of an endless one.
  ASSERT_TRUE(SolveCubic_S(1, 0, 0, -125000, 10, root));
  EXPECT_NEAR(root, 50.0f, 1e-3f);
  // A vanishing derivative or a divergent walk is a failure, not a value.
  EXPECT_FALSE(SolveCubic_S(0, 0, 0, 1, 1, root));
  EXPECT_FALSE(SolveCubic_S(1, 0, 1, 1, std::numeric_limits<float>::quiet_NaN(), root));
}

TEST(SCurveSolvers, QuadraticRoots) {
  double r1 = -7, r2 = -7;
  ASSERT_TRUE(SolveQuadratic_S(1, -5, 6, r1, r2));
  EXPECT_NEAR(r1, 3, 1e-6);
  EXPECT_NEAR(r2, 2, 1e-6);
  ASSERT_TRUE(SolveQuadratic_S(1, -4, 4, r1, r2));
  EXPECT_NEAR(r1, 2, 1e-6);
  EXPECT_EQ(r1, r2);
  r1 = r2 = -7;
  EXPECT_FALSE(SolveQuadratic_S(1, 0, 1, r1, r2));
  EXPECT_EQ(r1, -7) << "no real root: outputs untouched";
}

TEST(SCurveSolvers, NewtonSolversMeetTheirEquations) {
  double x = 0;
  // Two pure-S ramps from 20 and down to 30 over 4 mm.
  ASSERT_TRUE(SolveTopVel_S(20, 30, kA0, kJ, 40, 4, x));
  EXPECT_NEAR(PureDistance(20, x, kA0, kJ) + PureDistance(30, x, kA0, kJ), 4, 0.01);
  ASSERT_TRUE(SolveReachVel_S(10, kA0, kJ, 50, 1.5, x));
  EXPECT_NEAR(PureDistance(10, x, kA0, kJ), 1.5, 0.01);
  // A rise holding A and a pure-S fall.
  const double dvs = (kA * kA - kA0 * kA0) / kJ, tau = (kA - kA0) / kJ;
  ASSERT_TRUE(SolveTopVelA_S(10, 200, kA0, kA, kJ, 400, 60, x));
  EXPECT_NEAR((x + 10) * ((x - 10 - dvs) / (2 * kA) + tau) + PureDistance(200, x, kA0, kJ), 60,
              0.05);
  // With a0 = 0 the pure S has a cusp at its start; the solver steps off it.
  ASSERT_TRUE(SolveReachVel_S(0, 0, kJ, 0, 2, x));
  EXPECT_NEAR(PureDistance(0, x, 0, kJ), 2, 0.01);
  // Nothing to solve with: refused.
  EXPECT_FALSE(SolveTopVel_S(20, 30, kA0, 0, 40, 4, x));
  EXPECT_FALSE(SolveReachVel_S(10, kA0, kJ, std::numeric_limits<double>::quiet_NaN(), 1, x));
}

TEST(SCurveRamp, UnboundedRampsCompleteTheSpeedChange) {
  const double dvs = (kA * kA - kA0 * kA0) / kJ;  // 223.3 mm/s
  RampPhase r;
  // Pure S: 50 → 150.
  ASSERT_EQ(GetRamp_S(50, 150, kA0, kA, kJ, 100000.0, r), 1);
  const double ap = std::sqrt(kJ * 100 + kA0 * kA0);
  EXPECT_EQ(r.kind, 0);
  EXPECT_DOUBLE_EQ(r.vend, 150);
  EXPECT_NEAR(r.apeak, ap, 1e-2);
  EXPECT_NEAR(r.time, 2 * (ap - kA0) / kJ, 1e-6);
  EXPECT_NEAR(r.vmid, 100, 1e-12);
  EXPECT_NEAR(r.dist, 100 * r.time, 1e-9);
  // Holding A: 0 → 500.
  ASSERT_EQ(GetRamp_S(0, 500, kA0, kA, kJ, 100000.0, r), 2);
  EXPECT_EQ(r.kind, 1);
  EXPECT_DOUBLE_EQ(r.vend, 500);
  EXPECT_DOUBLE_EQ(r.apeak, kA);
  EXPECT_NEAR(r.time, 2 * (kA - kA0) / kJ + (500 - dvs) / kA, 1e-9);
  EXPECT_NEAR(r.vmid, 500 - dvs / 2, 1e-9);
  // The slow-down 500 → 0 is described from below: its boundary lies ΔvS/2
  // above the exit speed.
  ASSERT_EQ(GetRamp_S(500, 0, kA0, kA, kJ, 100000.0, r), 2);
  EXPECT_DOUBLE_EQ(r.vend, 500);
  EXPECT_NEAR(r.vmid, dvs / 2, 1e-9);
}

TEST(SCurveRamp, ShortBoundsReportTheSpeedReached) {
  RampPhase r;
  ASSERT_EQ(GetRamp_S(20, 400, kA0, kA, kJ, 3.0, r), 1);
  EXPECT_EQ(r.dist, 3.0);
  EXPECT_LT(r.vend, 400);
  EXPECT_NEAR(PureDistance(20, r.vend, kA0, kJ), 3.0, 1e-4);
  ASSERT_EQ(GetRamp_S(20, 800, kA0, kA, kJ, 40.0, r), 2);
  EXPECT_EQ(r.dist, 40.0);
  EXPECT_LT(r.vend, 800);
  EXPECT_NEAR((20 + r.vend) * r.time / 2, 40.0, 1e-3);
  // No acceleration or jerk to divide by: refused.
  EXPECT_EQ(GetRamp_S(20, 800, kA0, 0, kJ, 40.0, r), 0);
  EXPECT_EQ(GetRamp_S(20, 800, kA0, kA, 0, 40.0, r), 0);
  // Equal speeds from standstill: nothing to change, no division by a zero slope.
  ASSERT_EQ(GetRamp_S(0, 0, 0, kA, kJ, 100000.0, r), 1);
  EXPECT_EQ(r.time, 0);
}

TEST(SCurveStretch, WorkStylesOfTravelMoves) {
  struct Case {
    double vs, ve, vc, L;
    int style;
  };
  const Case cases[] = {
      {5, 5, 300, 200, 4},     // accelerate, cruise, slow down
      {5, 5, 300, 5, 5},       // too short for the cruise: symmetric
      {300, 300, 300, 50, 2},  // already at the cruise speed
      {5, 100, 100, 500, 2},   // accelerate to ve = vc, then cruise
      {5, 100, 300, 500, 4},  {5, 100, 300, 12, 6},
      {300, 5, 300, 0.5, 12},  // too short to slow down
      {300, 5, 300, 500, 11},  // vs ≥ vc: hold, then slow down
      {100, 5, 300, 500, 9},  {100, 5, 300, 20, 10},
  };
  for (const Case& c : cases) {
    RampPhase first, second;
    const int style = GetStretchWorkStyle_S(c.vs, c.ve, c.vc, kA0, kA, kJ, c.L, first, second);
    EXPECT_EQ(style, c.style) << c.vs << " " << c.ve << " " << c.vc << " " << c.L;
  }
  RampPhase a, b;
  EXPECT_EQ(GetStretchWorkStyle_S(-1, 5, 300, kA0, kA, kJ, 10, a, b), 0);
  EXPECT_EQ(GetStretchWorkStyle_S(5, 5, 300, kA0, kA, kJ, 0, a, b), 0);
  EXPECT_EQ(GetStretchWorkStyle_S(5, 5, 300, kA0, 0, kJ, 10, a, b), 0);
}

}  // namespace
