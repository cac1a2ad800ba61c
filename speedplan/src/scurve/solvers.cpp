// Root solvers of the ramp model.
#include <cfloat>
#include <cmath>

#include "scurve/ramp_model.h"
#include "speedplan/scurve/scurve.h"

using speedplan_detail::RampModel;

namespace {

constexpr int kCubicSteps = 100;
constexpr int kNewtonSteps = 200;

// Derivative of the pure-S distance D(u → x) with respect to x.
double PureSlope(const RampModel& m, double u, double x) {
  const double s = std::sqrt(m.J * (x - u) + m.a0 * m.a0);
  return (s - m.a0) / m.J + (x + u) / (2 * s);
}

// Newton's method on f (a distance residual over the length L) from x. A
// value below `floor` is replaced by the midpoint of the floor and the
// previous value. Ends once the residual or the step is down to rounding
// and answers the value from before that step: the planners build their
// phase records from it, so it must meet the equation to full precision,
// whichever side the walk comes from.
template <typename F, typename D>
bool Newton(double x, double floor, double L, F f, D slope, double& out) {
  const double tolerance = 1e-13 * (1.0 + std::fabs(L));
  for (int i = 0; i < kNewtonSteps; ++i) {
    const double fx = f(x);
    if (std::fabs(fx) <= tolerance) {
      out = x;
      return true;
    }
    const double d = slope(x);
    if (!std::isfinite(d)) {  // at the cusp of a pure S with a0 = 0: step off it
      x += 1e-9 * (1.0 + std::fabs(x));
      continue;
    }
    if (d <= 0.0 || !std::isfinite(fx)) return false;
    double next = x - fx / d;
    if (!std::isfinite(next)) return false;
    if (next < floor) next = (floor + x) / 2;
    if (std::fabs(next - x) <= 4 * DBL_EPSILON * (1.0 + std::fabs(x))) {
      out = x;
      return true;
    }
    x = next;
  }
  return false;
}

}  // namespace

bool SolveCubic_S(float c3, float c2, float c1, float c0, float start, float& root) {
  float x = start;
  for (int i = 0; i < kCubicSteps; ++i) {
    const float f = ((c3 * x + c2) * x + c1) * x + c0;
    const float d = (3.0f * c3 * x + 2.0f * c2) * x + c1;
    if (d == 0.0f || !std::isfinite(d)) return false;
    const float next = x - f / d;
    if (!std::isfinite(next)) return false;
    const float step = std::fabs(next - x);
    if (step < 1e-6f || step <= 4.0f * FLT_EPSILON * std::fabs(x)) {
      root = x;
      return true;
    }
    x = next;
  }
  return false;
}

bool SolveQuadratic_S(float a, float b, float c, double& root1, double& root2) {
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f || a == 0.0f) return false;
  if (disc == 0.0f) {
    root1 = root2 = -b / (2.0f * a);
    return true;
  }
  const float s = std::sqrt(disc);
  root1 = (s - b) / (2.0f * a);
  root2 = (-b - s) / (2.0f * a);
  return true;
}

bool SolveTopVel_S(double vs, double ve, double a0, double J, double start, double L, double& top) {
  const RampModel m{a0, 1.0, J};
  if (!(J > 0) || a0 < 0 || vs < 0 || ve < 0) return false;
  return Newton(
      start, std::max(vs, ve), L,
      [&](double x) { return m.PureDistance(vs, x) + m.PureDistance(ve, x) - L; },
      [&](double x) { return PureSlope(m, vs, x) + PureSlope(m, ve, x); }, top);
}

bool SolveReachVel_S(double vs, double a0, double J, double start, double L, double& reach) {
  const RampModel m{a0, 1.0, J};
  if (!(J > 0) || a0 < 0 || vs < 0) return false;
  return Newton(
      start, vs, L, [&](double x) { return m.PureDistance(vs, x) - L; },
      [&](double x) { return PureSlope(m, vs, x); }, reach);
}

bool SolveTopVelA_S(double vs, double ve, double a0, double A, double J, double start, double L,
                    double& top) {
  const RampModel m{a0, A, J};
  if (!m.Valid() || vs < 0 || ve < 0) return false;
  const double dvs = m.DvS(), tau = m.Tau();
  return Newton(
      start, ve, L,
      [&](double x) {
        return (x + vs) * ((x - vs - dvs) / (2 * A) + tau) + m.PureDistance(ve, x) - L;
      },
      [&](double x) {
        return (x - vs - dvs) / (2 * A) + tau + (x + vs) / (2 * A) + PureSlope(m, ve, x);
      },
      top);
}
