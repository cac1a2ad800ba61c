// The segment planner and the rise of a lead-out's end.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scurve_support.h"
#include "speedplan/scurve/scurve.h"

namespace {

using plantest::kA;
using plantest::kA0;
using plantest::kJ;

TEST(SCurveSegment, PartCases) {
  RampPhase first, second;
  // Equal ends with A below 0.1: constant speed.
  ASSERT_EQ(GetSegmentVel_S(50, 50, 200, kA0, 0.05, kJ, 10, 200, first, second, false, true), 3);
  EXPECT_DOUBLE_EQ(first.time, 10.0 / 50);
  EXPECT_DOUBLE_EQ(first.vend, 50);
  // A cruise speed below both ends is raised to the larger end speed.
  ASSERT_EQ(GetSegmentVel_S(80, 60, 10, kA0, kA, kJ, 200, 1000, first, second, false, false), 6);
  EXPECT_DOUBLE_EQ(second.vend, 80) << "the opening phase holds the entry speed";
  EXPECT_DOUBLE_EQ(first.vend, 60);
  // No speed at all to move with: refused rather than divided by.
  EXPECT_EQ(GetSegmentVel_S(0, 0, 0, kA0, kA, kJ, 10, 100, first, second, false, true), 0);
  EXPECT_EQ(GetSegmentVel_S(0, 0, 0, kA0, 0.05, kJ, 10, 100, first, second, false, true), 0);
  EXPECT_EQ(GetSegmentVel_S(10, 20, 100, kA0, 0, kJ, 10, 100, first, second, false, true), 0);
  EXPECT_EQ(GetSegmentVel_S(10, 20, 100, kA0, kA, 0, 10, 100, first, second, false, true), 0);
  EXPECT_EQ(GetSegmentVel_S(10, 20, 100, kA0, kA, kJ, 0, 100, first, second, false, true), 0);
}

TEST(SCurveSegment, MirroredCodes) {
  struct Case {
    double vs, ve, L;
    bool reverse;
    int code;
  };
  // Path-order codes 1, 3, 2 and their mirrors 6, 8, 7: a faster start, or
  // the reverse flag, mirror; both together cancel.
  const Case cases[] = {{20, 30, 400, false, 1}, {30, 20, 400, false, 6}, {20, 30, 400, true, 6},
                        {30, 20, 400, true, 1},  {20, 300, 20, false, 3}, {300, 20, 20, false, 8},
                        {300, 20, 20, true, 3},  {20, 300, 20, true, 8},  {20, 300, 3, false, 2},
                        {300, 20, 3, false, 7}};
  for (const Case& c : cases) {
    RampPhase first, second;
    EXPECT_EQ(
        GetSegmentVel_S(c.vs, c.ve, 400, kA0, kA, kJ, c.L, 1000, first, second, c.reverse, false),
        c.code)
        << c.vs << " → " << c.ve << " over " << c.L << (c.reverse ? " reversed" : "");
  }
  // A slow-down at the end: the first record is the phase into the end.
  RampPhase first, second;
  ASSERT_EQ(GetSegmentVel_S(100, 10, 200, kA0, kA, kJ, 300, 1000, first, second, false, false), 6);
  EXPECT_DOUBLE_EQ(first.vend, 10);
  EXPECT_DOUBLE_EQ(second.vend, 200);
  EXPECT_NEAR(first.dist + second.dist, 300, 1e-9);
}

// Closed-form double-S durations from standstill to standstill with a0 = 0.
double DoubleS(double A, double J, double vmax, double L) {
  const double rise_time = vmax * J >= A * A ? A / J + vmax / A : 2 * std::sqrt(vmax / J);
  if (L >= vmax * rise_time) return L / vmax + rise_time;  // the cruise is reached
  // No cruise: the top speed vp of two mirrored rises.
  const double pure = std::pow(L * std::sqrt(J) / 2, 2.0 / 3.0);
  if (pure * J <= A * A) return 4 * std::sqrt(pure / J);
  const double vp = A * (-A / J + std::sqrt(A * A / (J * J) + 4 * L / A)) / 2;
  return 2 * (A / J + vp / A);
}

TEST(SCurveSegment, StandstillDurationsMatchTheClosedFormDoubleS) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> u(0, 1);
  for (int run = 0; run < 2000; ++run) {
    const double A = 100 + u(rng) * 5000, J = 1000 + u(rng) * 100000;
    const double vmax = 5 + u(rng) * 500, L = 0.01 + u(rng) * (u(rng) < 0.5 ? 5 : 500);
    RampPhase first, second;
    const int code = GetSegmentVel_S(0, 0, vmax, 0, A, J, L, 1e9, first, second, false, false);
    ASSERT_EQ(code, 1) << "A " << A << " J " << J << " vmax " << vmax << " L " << L;
    EXPECT_NEAR(first.time + second.time, DoubleS(A, J, vmax, L),
                1e-9 * (1 + DoubleS(A, J, vmax, L)))
        << "A " << A << " J " << J << " vmax " << vmax << " L " << L;
    EXPECT_NEAR(first.dist + second.dist, L, 1e-9 * L);
    EXPECT_LE(first.apeak, A * (1 + 1e-12));
    EXPECT_LE(first.vend, vmax * (1 + 1e-12));
  }
}

TEST(SCurveRise, LeadOutEndRises) {
  RampPhase r;
  // Pure S 20 → 60 fits: its duration plus the rest at 60.
  ASSERT_EQ(GetRiseVel_S(20, 60, kA0, kA, kJ, 50, r), 1);
  const double ap = std::sqrt(kJ * 40 + kA0 * kA0);
  const double T = 2 * (ap - kA0) / kJ;
  EXPECT_NEAR(r.time, T + (50 - (20 + 60) * T / 2) / 60, 1e-12);
  EXPECT_DOUBLE_EQ(r.vend, 60);
  EXPECT_DOUBLE_EQ(r.dist, 50);
  EXPECT_NEAR(r.vmid, 40, 1e-12);
  // Too short: the speed reached, with a complete record.
  r = RampPhase{7, 7, 7, 7, 7, 7};
  ASSERT_EQ(GetRiseVel_S(20, 600, kA0, kA, kJ, 0.5, r), 0);
  EXPECT_LT(r.vend, 600);
  EXPECT_GT(r.vend, 20);
  EXPECT_NEAR(r.vmid, (20 + r.vend) / 2, 1e-12);
  EXPECT_NEAR(r.apeak, std::sqrt(kJ * (r.vend - 20) + kA0 * kA0), 1e-9);
  EXPECT_NEAR((20 + r.vend) * r.time / 2, 0.5, 1e-9);
  // Nothing to rise to: held.
  ASSERT_EQ(GetRiseVel_S(60, 20, kA0, kA, kJ, 3, r), 1);
  EXPECT_DOUBLE_EQ(r.time, 3.0 / 60);
  EXPECT_EQ(GetRiseVel_S(0, 0, kA0, 0.05, kJ, 3, r), -1) << "held at standstill";
  EXPECT_EQ(GetRiseVel_S(-1, 20, kA0, kA, kJ, 3, r), -1);
}

}  // namespace
