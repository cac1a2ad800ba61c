// The two-curve Newton driver and its steps along osculating lines and
// circles.
#include <cmath>

#include "geomkit/curves/curve_intersection.h"

namespace {

// Returns the angle from a to b measured about kCurveNormal. The status of vec_signed_angle is not
// checked, so when both vectors are near zero the result is the 0 it leaves in angle.
double signed_angle(const CPoint3& a, const CPoint3& b) {
  double angle = 0.0;
  vec_signed_angle(a, b, kCurveNormal, angle);
  return angle;
}

}  // namespace

// The tolerance is kept squared so that converged() can compare squared distances without taking a
// square root.
CCurvePairProblem::CCurvePairProblem(const CCurve* c1, const CCurve* c2, double tolerance)
    : curve{c1, c2}, tolerance_sq(tolerance * tolerance) {}

CCurvePairProblem::~CCurvePairProblem() = default;

// Curve i sits at a stationary point (radius 0), so only curve j moves. It moves to the foot of
// the perpendicular from P_i on j's tangent line. The projection of P_i − P_j on the tangent is a
// length, and dividing by j's speed turns it into a parameter change: with speed 2, a distance of
// 4 gives dt 2.
int CCurvePairProblem::point_line_step(int i, int j) {
  const COsculatingFrame& fi = frame[i - 1];
  const COsculatingFrame& fj = frame[j - 1];
  dt[i - 1] = 0.0;
  dt[j - 1] = vec_dot(fi.point - fj.point, fj.tangent) / fj.speed;
  return kCurveOk;
}

int CCurvePairProblem::point_circle_step(int i, int j) {
  const COsculatingFrame& fi = frame[i - 1];
  const COsculatingFrame& fj = frame[j - 1];
  dt[i - 1] = 0.0;
  const CPoint3 d = fi.point - fj.centre;
  const double len = vec_length(d);
  // When P_i lies almost at the centre, within 0.001 of the larger speed, every point of the
  // circle is about equally near. The step is abandoned by raising flag, which makes
  // solve_pair_newton stop.
  if (len < 0.001 * std::fmax(frame[0].speed, frame[1].speed)) {
    flag = true;
    return kCurveOk;
  }
  // The point of the circle nearest to P_i (|R|: the centre already lies on
  // the turning side).
  const CPoint3 target = fj.centre + (std::fabs(fj.radius) / len) * d;
  // The angle about kCurveNormal times the signed radius is a signed arc length along the circle;
  // dividing by the speed gives the parameter change.
  dt[j - 1] = signed_angle(fj.point - fj.centre, target - fj.centre) * fj.radius / fj.speed;
  return kCurveOk;
}

// Both curves are replaced by their tangent lines P1 + a·T1 and P2 + b·T2. Solving a·T1 − b·T2 = q
// by Cramer's rule, with D = T1×T2, gives a = (q×T2)/D and b = (q×T1)/D, and each is divided by
// its speed to become a parameter step.
int CCurvePairProblem::line_line_step() {
  const COsculatingFrame& f1 = frame[0];
  const COsculatingFrame& f2 = frame[1];
  const CPoint3 q = f2.point - f1.point;
  const double D = vec_triple(f1.tangent, f2.tangent);
  if (std::fabs(D) > kCurveTol) {
    dt[0] = vec_triple(q, f2.tangent) / D / f1.speed;
    dt[1] = vec_triple(q, f1.tangent) / D / f2.speed;
  } else {
    // With nearly parallel tangents there is no single crossing. Each curve is given half the
    // projection of q on its own tangent, and flag is raised, so solve_pair_newton stops before it
    // applies these steps.
    dt[0] = vec_dot(q, f1.tangent) / 2.0 / f1.speed;
    dt[1] = -vec_dot(q, f2.tangent) / 2.0 / f2.speed;
    flag = true;
  }
  return kCurveOk;
}

int CCurvePairProblem::line_circle_step(int i, int j) {
  const COsculatingFrame& fi = frame[i - 1];
  const COsculatingFrame& fj = frame[j - 1];
  const CPoint3& c = fj.centre;
  const double R = std::fabs(fj.radius);
  // s0 is the line parameter of the foot of the perpendicular from the centre c. F runs from c to
  // that foot, and ff is its squared length.
  const double s0 = -vec_dot(fi.point - c, fi.tangent);
  const CPoint3 F = fi.point + s0 * fi.tangent - c;
  const double ff = vec_dot(F, F);
  double candidates[2] = {s0, s0};
  int count = 1;
  // When the foot lies inside the circle by more than kCurveTol, the line cuts the circle at s0 ±
  // sqrt(R² − ff). For example, R = 2 and ff = 3 give root 1, so the candidates are s0 − 1 and s0
  // + 1. Otherwise only the closest approach s0 is kept.
  if (R * R - kCurveTol > ff) {
    const double root = std::sqrt(R * R - ff);
    candidates[0] = s0 - root;
    candidates[1] = s0 + root;
    count = 2;
  }
  // Of the candidates, the one reached by the smaller turn along the circle from P_j is kept, so
  // that curve j moves as little as possible.
  double best_s = candidates[0];
  double best_theta = signed_angle(fj.point - c, fi.point + candidates[0] * fi.tangent - c);
  if (count == 2) {
    const double theta = signed_angle(fj.point - c, fi.point + candidates[1] * fi.tangent - c);
    if (std::fabs(theta) < std::fabs(best_theta)) {
      best_theta = theta;
      best_s = candidates[1];
    }
  }
  dt[i - 1] = best_s != 0.0 ? best_s / fi.speed : 0.0;
  dt[j - 1] = best_theta * fj.radius / fj.speed;
  return kCurveOk;
}

int CCurvePairProblem::circle_circle_step() {
  const COsculatingFrame* f[2] = {&frame[0], &frame[1]};
  const double r1 = std::fabs(f[0]->radius), r2 = std::fabs(f[1]->radius);
  const CPoint3 between = f[1]->centre - f[0]->centre;
  const double d = vec_length(between);
  // The tolerance for the concentric test scales with the radii, which makes the test relative to
  // the circles' size.
  const double e = (r1 + r2) * 1e-9;
  if (d < e) {
    flag = true;  // concentric
    dt[0] = dt[1] = 0.0;
    return kCurveOk;
  }
  const int big = r1 >= r2 ? 0 : 1;
  const int small = 1 - big;
  const double rb = big == 0 ? r1 : r2, rs = big == 0 ? r2 : r1;
  const CPoint3 u = between / d;  // from centre 1 to centre 2
  CPoint3 target[2];              // directions from each centre
  // When the circles are apart or touching from outside, they have no crossing. Each circle aims
  // at its point facing the other centre: along u from centre 1 and along −u from centre 2.
  if (d >= r1 + r2 - 1e-6) {
    target[0] = u;
    target[1] = -u;
  } else if (d <= e + rb - rs) {
    const CPoint3 w = big == 0 ? u : -u;  // from the larger centre to the smaller
    target[0] = target[1] = w;
  } else {
    // Guards the division in the cosine below. Raising flag ends the iteration.
    if (2.0 * d * rb < e) {
      flag = true;
      return kCurveOk;
    }
    // By the law of cosines, cos a = (rb² − rs² + d²)/(2·d·rb) gives the angle at the larger
    // centre between the axis and a crossing point. The value is clamped to [−1, 1] against
    // rounding. Example: rb = rs = d = 1 gives ca = 0.5 and sa ≈ 0.866, which places the crossings
    // 60° either side of the axis.
    const double ca = std::fmax(-1.0, std::fmin(1.0, (rb * rb - rs * rs + d * d) / (2.0 * d * rb)));
    const double sa = std::sqrt(1.0 - ca * ca);
    const CPoint3 axis = big == 0 ? u : -u;
    const CPoint3 side = vec_perp(axis);
    const CPoint3& cb = f[big]->centre;
    const CPoint3 x1 = cb + rb * (ca * axis + sa * side);
    const CPoint3 x2 = cb + rb * (ca * axis - sa * side);
    // The score adds, for each circle, the dot product of the crossing's offset from the centre
    // with the current point's offset from it. The higher score picks the crossing that lies more
    // in line with both current points.
    auto score = [&](const CPoint3& x) {
      return vec_dot(x - f[0]->centre, f[0]->point - f[0]->centre) +
             vec_dot(x - f[1]->centre, f[1]->point - f[1]->centre);
    };
    const CPoint3 x = score(x1) >= score(x2) ? x1 : x2;
    target[0] = x - f[0]->centre;
    target[1] = x - f[1]->centre;
  }
  (void)small;
  // Each curve turns toward its target by angle × signed radius / speed, the same arc-to-parameter
  // rule as in the other steps.
  for (int k = 0; k < 2; ++k) {
    const double theta = signed_angle(f[k]->point - f[k]->centre, target[k]);
    dt[k] = theta * f[k]->radius / f[k]->speed;
  }
  return kCurveOk;
}

int CCurvePairProblem::converged() {
  const CPoint3 d = frame[0].point - frame[1].point;
  // distance_sq is stored for callers. With tolerance 0, as refine_pair passes, the test holds
  // only when the two points coincide.
  distance_sq = vec_dot(d, d);
  return distance_sq <= tolerance_sq ? 1 : 0;
}

// Runs up to 20 iterations. Each one evaluates both frames and stops when the points meet.
// Otherwise it classifies each frame as a point, circle or line and dispatches to the matching
// step. It then applies dt and ends when the moves become negligible. Running out of iterations is
// not an error; only a failed frame or normalize_param is.
int solve_pair_newton(CCurvePairProblem& pb, double s1, double s2) {
  pb.t[0] = s1;
  pb.t[1] = s2;
  double limit[2];
  // Each curve's step limit is one period, or 100 times the parameter range for an open curve. A
  // larger step is treated as divergence and ends the loop.
  for (int k = 0; k < 2; ++k) {
    const CCurve& c = *pb.curve[k];
    limit[k] =
        c.period() != 0.0 ? std::fabs(c.period()) : 100.0 * (c.end_param() - c.start_param());
  }
  // The kinds are 0 for a stationary point (radius 0), 2 for a line (radius kCurveInfinity) and 1
  // for a circle.
  auto kind = [](double r) { return r == 0.0 ? 0 : (r == kCurveInfinity ? 2 : 1); };
  for (int it = 0; it < 20; ++it) {
    for (int k = 0; k < 2; ++k) {
      const int s = osculating_frame(*pb.curve[k], pb.t[k], pb.frame[k]);
      if (s != kCurveOk) return s;
    }
    if (pb.converged()) break;
    const int k1 = kind(pb.frame[0].radius), k2 = kind(pb.frame[1].radius);
    int s = kCurveOk;
    if (k1 == 0) {
      // When both curves are stationary, neither frame gives a direction to move in.
      if (k2 == 0) break;
      s = k2 == 2 ? pb.point_line_step(1, 2) : pb.point_circle_step(1, 2);
    } else if (k1 == 1) {
      s = k2 == 0 ? pb.point_circle_step(2, 1)
                  : (k2 == 1 ? pb.circle_circle_step() : pb.line_circle_step(2, 1));
    } else {
      s = k2 == 0 ? pb.point_line_step(2, 1)
                  : (k2 == 1 ? pb.line_circle_step(1, 2) : pb.line_line_step());
    }
    if (s != kCurveOk || pb.flag) break;
    // The negated comparisons also stop the loop on NaN steps, since every comparison with NaN is
    // false.
    if (!(std::fabs(pb.dt[0]) <= limit[0]) || !(std::fabs(pb.dt[1]) <= limit[1])) break;
    bool small = true;
    for (int k = 0; k < 2; ++k) {
      const CCurve& c = *pb.curve[k];
      double t = pb.t[k] + pb.dt[k];
      // Open curves are not followed past their ends.
      if (c.period() == 0.0) t = std::fmin(std::fmax(t, c.start_param()), c.end_param());
      // A move counts as negligible when it is within 1e-15 relative to the parameter. At t = 1000
      // the threshold is 1e-12.
      small = small && std::fabs(t - pb.t[k]) <= 1e-15 * std::fmax(std::fabs(t), 1.0);
      pb.t[k] = t;
    }
    if (small) break;
  }
  for (int k = 0; k < 2; ++k) {
    if (!pb.curve[k]->normalize_param(pb.t[k])) return kCurveNoResult;
  }
  return kCurveOk;
}

// Runs the pair Newton with tolerance 0 from (s1, s2), then rejects results that are not
// crossings: two stationary points, same-direction parallel lines, circles of equal signed radius
// within 1e-4 relative, or points farther apart than tolerance. The tolerance is never below
// kCurveTol. t1 and t2 are written only on success.
int refine_pair(const CCurve* c1, const CCurve* c2, double s1, double s2, double& t1, double& t2,
                double tolerance) {
  tolerance = std::fmax(tolerance, kCurveTol);
  CCurvePairProblem pb(c1, c2, 0.0);
  int s = solve_pair_newton(pb, s1, s2);
  if (s != kCurveOk) return kCurveNoResult;
  COsculatingFrame f1, f2;
  if (osculating_frame(*c1, pb.t[0], f1) != kCurveOk ||
      osculating_frame(*c2, pb.t[1], f2) != kCurveOk) {
    return kCurveNoResult;
  }
  // Tangential contacts are not crossings.
  if (f1.radius == 0.0 && f2.radius == 0.0) return kCurveNoResult;
  // Both curves are locally straight, with nearly parallel tangents pointing the same way.
  if (f1.radius == kCurveInfinity && f2.radius == kCurveInfinity &&
      std::fabs(vec_triple(f1.tangent, f2.tangent)) <= 5e-6 &&
      vec_dot(f1.tangent, f2.tangent) > 0.0) {
    return kCurveNoResult;
  }
  // Both frames are circles whose signed radii agree within 1e-4 of the larger magnitude, so the
  // curves touch with the same curvature.
  if (f1.radius != 0.0 && f2.radius != 0.0 && f1.radius != kCurveInfinity &&
      f2.radius != kCurveInfinity &&
      std::fabs(f1.radius - f2.radius) <=
          1e-4 * std::fmax(std::fabs(f1.radius), std::fabs(f2.radius))) {
    return kCurveNoResult;
  }
  const CPoint3 d = f1.point - f2.point;
  if (vec_dot(d, d) > tolerance * tolerance) return kCurveNoResult;
  t1 = pb.t[0];
  t2 = pb.t[1];
  return kCurveOk;
}

// Solves x·cos θ + y·sin θ + a = 0 by writing the left side as h·cos(θ − φ) + a, so cos(θ − φ) =
// −a/h. Example: x = 1, y = 0, a = 0 gives φ = 0, c = 0 and the roots ±π/2. It returns −1 when x
// and y are both near zero. When |a| > h beyond a tiny margin, it returns kCurveOk with count 0.
int solve_trig(double x, double y, double a, double roots[2], int& count) {
  count = 0;
  const double h = std::hypot(x, y);
  if (h <= kCurveTol) return -1;
  const double phi = std::atan2(y, x);
  if (std::fabs(a / h) > 1.000000001) return kCurveOk;
  const double c = -a / h;
  // At c ≈ 1 the two roots merge into φ, and at c ≈ −1 they merge into φ + π.
  if (c > 0.999999999) {
    roots[count++] = phi;
  } else if (c >= -0.999999999) {
    roots[count++] = phi - std::acos(c);
    roots[count++] = phi + std::acos(c);
  } else {
    roots[count++] = phi + 3.1415926535898;
  }
  return kCurveOk;
}

// The side is the sign of the determinant of the two tangents. For nearly parallel tangents the
// key is c2's curvature when they point the same way, and otherwise c1's curvature minus c2's. A
// key of exactly zero gives −1.
int curve_side(const CCurve* c1, const CCurve* c2, double t1, double t2, int& side) {
  CPoint3 p1, d1, p2, d2;
  int s = c1->eval_tangent(t1, p1, d1);
  if (s == kCurveOk) s = c2->eval_tangent(t2, p2, d2);
  if (s != kCurveOk) return s;
  const double det = vec_triple(d1, d2);
  double key = det;
  if (std::fabs(det) <= kCurveTol) {
    key = vec_dot(d1, d2) >= 0.0 ? c2->curvature(t2) : c1->curvature(t1) - c2->curvature(t2);
  }
  side = key > 0.0 ? 1 : -1;
  return kCurveOk;
}
