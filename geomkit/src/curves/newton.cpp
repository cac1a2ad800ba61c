// Scalar roots along a curve and the one-curve Newton driver.
#include <cmath>

#include "geomkit/curves/curve_solvers.h"

// start and end come from the curve's range, or are 0 for a null curve.
CCurveFunction::CCurveFunction(const CCurve* c)
    : start(c != nullptr ? c->start_param() : 0.0),
      end(c != nullptr ? c->end_param() : 0.0),
      curve(c) {}

CCurveFunction::~CCurveFunction() = default;

// The base class provides neither value_and_slope nor value; the subclasses supply them.
int CCurveFunction::value_and_slope(double, double&, double&) const {
  return kCurveNotProvided;
}

int CCurveFunction::value(double, double&) const {
  return kCurveNotProvided;
}

// Runs Newton steps t −= f/slope until |f|, the slope or the step becomes small. A periodic curve
// is brought back into range by whole periods. An open curve is clamped to its end on the first
// exit at a side, and stops on a second exit there. The result counts only if value() finds |f| ≤
// value_tol, even when max_iterations ran out.
int CCurveFunction::find_root(double t0, double& t) const {
  t = t0;
  const double T = period();
  bool left_low = false;
  bool left_high = false;
  for (int i = 0; i < max_iterations; ++i) {
    double f = 0.0, slope = 0.0;
    const int s = value_and_slope(t, f, slope);
    if (s != kCurveOk) return s;
    if (std::fabs(f) <= step_tol || std::fabs(slope) <= kCurveTol ||
        std::fabs(f / slope) <= step_tol) {
      break;
    }
    t -= f / slope;
    if (!std::isfinite(t)) return kCurveNoResult;
    bool stop = false;
    if (t < start - kCurveTol) {
      if (T > 0.0) {
        // Example: T = 1, start 0 and t = −0.3 give ceil(0.3)·1 = 1, so t becomes 0.7.
        t += std::ceil((start - t) / T) * T;
      } else if (left_low) {
        t = start;
        stop = true;
      } else {
        t = start;
        left_low = true;
      }
    } else if (t > end + kCurveTol) {
      if (T > 0.0) {
        t -= std::ceil((t - end) / T) * T;
      } else if (left_high) {
        t = end;
        stop = true;
      } else {
        t = end;
        left_high = true;
      }
    }
    if (stop) break;
  }
  double f = 0.0;
  const int s = value(t, f);
  if (s != kCurveOk) return s;
  return std::fabs(f) <= value_tol ? kCurveOk : kCurveNoResult;
}

CTangentFunction::CTangentFunction(const CCurve* c, const CPoint3& p) : CCurveFunction(c), p_(p) {}

int CTangentFunction::value_and_slope(double t, double& f, double& slope) const {
  CPoint3 d[3];
  const int s = curve->eval_derivs(t, 2, d);
  if (s != kCurveOk) return s;
  // f = (C − p) × C′ is zero when the tangent line passes through p. Its derivative is C′×C′ + (C
  // − p)×C″, and the first term vanishes, which leaves the slope shown.
  f = vec_triple(d[0] - p_, d[1]);
  slope = vec_triple(d[0] - p_, d[2]);
  return kCurveOk;
}

int CTangentFunction::value(double t, double& f) const {
  CPoint3 c, d;
  const int s = curve->eval_tangent(t, c, d);
  if (s == kCurveOk) f = vec_triple(c - p_, d);
  return s;
}

CExtremeFunction::CExtremeFunction(const CCurve* c, const CPoint3& direction)
    : CCurveFunction(c), d_(direction) {
  // f = C′·d is zero where the tangent is perpendicular to the direction. For a periodic curve the
  // range is widened by three periods each way; an open curve's period of 0 leaves it unchanged.
  const double T = c->period();
  start -= 3.0 * T;
  end += 3.0 * T;
  step_tol = 1e-12;
}

int CExtremeFunction::value_and_slope(double t, double& f, double& slope) const {
  CPoint3 d[3];
  const int s = curve->eval_derivs(t, 2, d);
  if (s != kCurveOk) return s;
  f = vec_dot(d[1], d_);
  slope = vec_dot(d[2], d_);
  return kCurveOk;
}

int CExtremeFunction::value(double t, double& f) const {
  CPoint3 c, d;
  const int s = curve->eval_tangent(t, c, d);
  if (s == kCurveOk) f = vec_dot(d, d_);
  return s;
}

// --- osculating frame and the Newton driver ---------------------------------------------

int osculating_frame(const CCurve& curve, double t, COsculatingFrame& f) {
  double k = 0.0;
  const int s = curve.eval_frame(t, kCurveNormal, f.point, f.tangent, k, &f.speed);
  if (s != kCurveOk) return s;
  // Curvature is judged per unit of parameter through speed·k. Example: speed 2 and k 0.0004 give
  // 0.0008, which is a line. A speed below kCurveTol makes a stationary point with radius 0 and
  // speed 0.
  if (std::fabs(f.speed * k) > 0.001) {
    f.radius = 1.0 / k;
    f.centre = f.point + f.radius * vec_perp(f.tangent);
  } else if (f.speed >= kCurveTol) {
    f.radius = kCurveInfinity;
    f.centre = f.point;
  } else {
    f.radius = 0.0;
    f.speed = 0.0;
    f.centre = f.point;
  }
  return kCurveOk;
}

CNewtonProblem::~CNewtonProblem() = default;

int CNewtonProblem::circle_step() {
  // These fallbacks return kCurveNoResult, which ends solve_newton.
  step = 0.0;
  return kCurveNoResult;
}

int CNewtonProblem::line_step() {
  step = 0.0;
  return kCurveNoResult;
}

CPointProjection::CPointProjection(const CCurve* c, const CPoint3& p, double tolerance)
    : CNewtonProblem(c), target(p), tolerance_sq(tolerance * tolerance) {}

int CPointProjection::line_step() {
  // The projection of the offset to the target on the tangent, divided by the speed, is a
  // parameter step.
  step = vec_dot(target - frame.point, frame.tangent) / frame.speed;
  return kCurveOk;
}

// When the angle cannot be measured because both vectors are near zero, failed is set and kCurveOk
// is returned; failed then stops solve_newton.
int CPointProjection::circle_step() {
  double theta = 0.0;
  if (vec_signed_angle(frame.point - frame.centre, target - frame.centre, kCurveNormal, theta) !=
      kCurveOk) {
    step = 0.0;
    failed = true;
    return kCurveOk;
  }
  step = frame.radius * theta / frame.speed;
  return kCurveOk;
}

int CPointProjection::converged() const {
  const CPoint3 d = frame.point - target;
  distance_sq = vec_dot(d, d);
  return distance_sq < tolerance_sq ? 1 : 0;
}

// A step that keeps the distance equal still counts as improving; a failed evaluation counts as
// not improving.
bool CPointProjection::improves(double t_new) const {
  CPoint3 q;
  if (curve->eval_point(t_new, q) != kCurveOk) return false;
  const CPoint3 now = frame.point - target;
  const CPoint3 next = q - target;
  return vec_dot(next, next) <= vec_dot(now, now);
}

// Runs up to 20 iterations. It stops on convergence, a stationary frame, a failed step, a step
// beyond the limit or negligible movement. Each step is halved up to 30 times until improves()
// accepts it, and after 30 halvings the last one is taken anyway.
int solve_newton(CNewtonProblem& pb, double t0) {
  const CCurve& c = *pb.curve;
  const double limit =
      c.period() != 0.0 ? std::fabs(c.period()) : 100.0 * (c.end_param() - c.start_param());
  pb.t = t0;
  for (int i = 0; i < 20; ++i) {
    const int s = osculating_frame(c, pb.t, pb.frame);
    if (s != kCurveOk) return s;
    if (pb.converged() || pb.frame.radius == 0.0) break;
    const int st = pb.frame.radius == kCurveInfinity ? pb.line_step() : pb.circle_step();
    if (st != kCurveOk || pb.failed) break;
    if (!(std::fabs(pb.step) <= limit)) break;
    const double before = pb.t;
    // An open curve is not followed past its ends (a rational one may not
    // even be defined there): a step out stops at the end.
    auto target = [&](double step) {
      const double t = before + step;
      if (c.period() == 0.0 && (t < c.start_param() || t > c.end_param())) {
        return t < c.start_param() ? c.start_param() : c.end_param();
      }
      return t;
    };
    double step = pb.step;
    for (int halving = 0; halving < 30 && !pb.improves(target(step)); ++halving) step /= 2.0;
    pb.t = target(step);
    if (std::fabs(pb.t - before) <= 1e-15 * std::fmax(std::fabs(pb.t), 1.0)) break;
  }
  // The result depends only on whether normalize_param succeeds, not on convergence.
  return c.normalize_param(pb.t) != 0 ? kCurveOk : kCurveNoResult;
}
