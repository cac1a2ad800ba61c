// The checks every planned S-curve list keeps. Each phase ends at a point
// with nCounted ≠ −1 and is rebuilt from nothing but its record (end speed,
// peak acceleration, boundary speed, duration) and the end speed of the phase
// before it: a ramp with that peak, then the end speed held. The rebuilt
// phase must cover the path between the two points, stay within the limits
// and agree with its boundary speed, so a stale or incomplete record shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "speedplan/path/speedplan_records.h"

namespace plantest {

// The shipped start acceleration, a work acceleration and the shipped jerk.
inline constexpr double kA0 = 150, kA = 3000, kJ = 40000;

struct SCurveLimits {
  double a0 = 0;
  double jerk = 0;
  double acc = 0;    // highest acceleration of any segment
  double speed = 0;  // highest cruise speed
};

struct PhaseTotals {
  double distance = 0;  // rebuilt from the records
  double length = 0;    // of the path
  double time = 0;      // sum of the phase durations
  int phases = 0;
};

// A rebuilt phase: ramp duration and distance for a speed change v0 → v1
// with peak acceleration ap.
struct RampShape {
  bool holds = false;
  double duration = 0;
};

inline RampShape ShapeOf(double v0, double v1, double ap, const SCurveLimits& lim) {
  const double dv = std::fabs(v1 - v0);
  const double pure_gain = (ap * ap - lim.a0 * lim.a0) / lim.jerk;
  RampShape s;
  s.holds = dv > pure_gain * (1 + 1e-9) + 1e-9;
  s.duration = 2 * (ap - lim.a0) / lim.jerk + (s.holds ? (dv - pure_gain) / ap : 0.0);
  return s;
}

inline double Len(const MyPoint& a, const MyPoint& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// Every input point once, in order (other points may lie between them).
inline void ExpectEveryInputPointOnce(const std::vector<MyPoint>& input,
                                      const std::vector<MyPoint>& out) {
  std::size_t k = 0;
  for (const MyPoint& p : out)
    if (k < input.size() && p.x == input[k].x && p.y == input[k].y) ++k;
  EXPECT_EQ(k, input.size()) << "input point " << k << " missing or out of order";
}

inline PhaseTotals ExpectPhases(const std::vector<MyPoint>& input, const std::vector<MyPoint>& out,
                                const SCurveLimits& lim, const std::string& where) {
  SCOPED_TRACE(where);
  PhaseTotals t;
  EXPECT_FALSE(out.empty());
  if (out.empty()) return t;
  ExpectEveryInputPointOnce(input, out);
  EXPECT_EQ(out.front().nCounted, -1);
  EXPECT_NE(out.back().nCounted, -1) << "the path ends inside a phase";
  std::size_t start = 0;
  double length = 0;
  for (std::size_t i = 1; i < out.size(); ++i) {
    length += Len(out[i - 1], out[i]);
    if (out[i].nCounted == -1) continue;
    const MyPoint& p = out[i];
    const double v0 = out[start].dVel, v1 = p.dVel, ap = p.dPeakAcc, T = p.dTime;
    const std::string phase = "phase ending at point " + std::to_string(i);
    EXPECT_TRUE(std::isfinite(v1) && std::isfinite(ap) && std::isfinite(T)) << phase;
    EXPECT_GE(T, 0.0) << phase;
    EXPECT_GE(v1, 0.0) << phase;
    EXPECT_LE(v1, lim.speed * (1 + 1e-9) + 1e-9) << phase;
    double covered = 0;
    if (std::fabs(v1 - v0) <= 1e-9 * (1 + v1)) {
      covered = v1 * T;
    } else {
      EXPECT_LE(ap, lim.acc * (1 + 1e-9)) << phase;
      EXPECT_GE(ap, lim.a0 * (1 - 1e-9)) << phase;
      const RampShape s = ShapeOf(v0, v1, ap, lim);
      EXPECT_GE(T, s.duration * (1 - 1e-9) - 1e-12) << phase << ": shorter than its ramp";
      covered = (v0 + v1) * s.duration / 2 + (T - s.duration) * v1;
      const double pure_gain = (ap * ap - lim.a0 * lim.a0) / lim.jerk;
      const double bound =
          !s.holds ? (v0 + v1) / 2 : (v1 > v0 ? v1 - pure_gain / 2 : v1 + pure_gain / 2);
      EXPECT_NEAR(p.dBoundVel, bound, 1e-6 * (1 + v0 + v1))
          << phase << ": the record does not start where the last phase ended (" << v0 << ")";
    }
    EXPECT_NEAR(covered, length, 1e-6 * length + 1e-9) << phase << " from " << v0 << " to " << v1;
    t.distance += covered;
    t.length += length;
    t.time += T;
    ++t.phases;
    length = 0;
    start = i;
  }
  EXPECT_NEAR(t.distance, t.length, 1e-6 * t.length + 1e-9);
  return t;
}

}  // namespace plantest
