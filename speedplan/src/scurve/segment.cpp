// The S-curve segment planner: how one segment (or joined run) is run
// between its two end speeds.
#include <algorithm>
#include <cmath>

#include "scurve/ramp_model.h"
#include "speedplan/scurve/scurve.h"

using speedplan_detail::RampModel;

namespace {

// Constant speed v over L (v > 0).
RampPhase Constant(double v, double L, double apeak) {
  return {0, v, v, apeak, L / v, L};
}

// Two phases along a segment run from vs (lower end) over the top vp to ve.
// Path order: rise, then fall. Mirrored (the segment starts at ve): the
// first record is the phase into the end, the second the opening one.
int TwoPhases(const RampModel& m, double vs, double vp, double ve, double extra_time,
              double extra_dist, bool reverse, RampPhase& first, RampPhase& second) {
  if (!reverse) {
    first = m.Rise(vs, vp);
    second = m.Fall(vp, ve);
    first.time += extra_time;
    first.dist += extra_dist;
  } else {
    first = m.Fall(vp, vs);
    second = m.Rise(ve, vp);
    second.time += extra_time;
    second.dist += extra_dist;
  }
  first.kind = second.kind = 1;
  return reverse ? 6 : 1;
}

// The peak is dropped: a rise from vs to ve, then ve held for the rest of L.
int RiseThenHold(const RampModel& m, double vs, double ve, double L, bool reverse, RampPhase& first,
                 RampPhase& second) {
  const double rest = L - m.Distance(vs, ve);
  const RampPhase hold{1, ve, ve, m.a0, rest / ve, rest};
  if (!reverse) {
    first = m.Rise(vs, ve);
    first.time += hold.time;
    first.dist += hold.dist;
    second = {1, ve, ve, m.a0, 0.0, 0.0};
  } else {
    first = m.Fall(ve, vs);
    second = hold;
  }
  first.kind = 1;
  return reverse ? 6 : 1;
}

// Distance a rise from vs needs to reach ve without ever lowering its
// acceleration: up to A with jerk, then at A (and, near vmax, the final
// stretch with falling acceleration).
double JerkOnlyNeed(const RampModel& m, double vs, double ve, double vmax, bool near_cruise) {
  const double dvs = m.DvS(), tau = m.Tau();
  const double v1 = vs + dvs / 2;
  if (!(v1 < ve)) {
    const double t = (-m.a0 + std::sqrt(m.a0 * m.a0 + 2 * m.J * (ve - vs))) / m.J;
    return m.JerkOnlyDistance(vs, t);
  }
  double s = m.JerkOnlyDistance(vs, tau);
  const double v2 = vmax - dvs / 2;
  if (near_cruise && v2 < ve) {
    s += std::max(0.0, (v2 * v2 - v1 * v1) / (2 * m.A));
    const double disc = std::max(0.0, m.A * m.A - 2 * m.J * (ve - v2));
    const double t = (m.A - std::sqrt(disc)) / m.J;
    s += v2 * t + m.A * t * t / 2 - m.J * t * t * t / 6;
  } else {
    s += (ve * ve - v1 * v1) / (2 * m.A);
  }
  return s;
}

// One phase from vs over the whole L reaching vr (pure S or holding A).
bool ReachOverLength(const RampModel& m, double vs, double ve, double L, bool reverse,
                     RampPhase& rec) {
  const double dvs = m.DvS(), tau = m.Tau(), vsA = vs + dvs;
  double vr = 0;
  if (L <= (vs + vsA) * tau) {
    if (!SolveReachVel_S(vs, m.a0, m.J, ve, L, vr)) return false;
    rec.apeak = std::sqrt(m.a0 * m.a0 + m.J * (vr - vs));
    rec.time = 2 * (rec.apeak - m.a0) / m.J;
    rec.vmid = (vr + vs) / 2;
  } else {
    const double b = 2 * m.A * tau - dvs;
    const double c = vs * (2 * m.A * tau - vsA) - 2 * m.A * L;
    vr = (-b + std::sqrt(std::max(0.0, b * b - 4 * c))) / 2;
    rec.apeak = m.A;
    rec.time = 2 * tau + (vr - vsA) / m.A;
    rec.vmid = reverse ? vs + dvs / 2 : vr - dvs / 2;
  }
  rec.kind = 0;
  rec.vend = vr;
  rec.dist = L;
  return true;
}

}  // namespace

int GetSegmentVelNoCruise_S(bool reverse, double vs, double ve, double vmax, double a0, double A,
                            double J, double vsA, double start, double L, double vX,
                            RampPhase& first, RampPhase& second, bool shortcut) {
  const RampModel m{a0, A, J};
  if (!m.Valid()) return 0;
  const double tau = m.Tau();
  if ((vs + ve) * ((ve - vsA) / (2 * A) + tau) <= L) {
    double vp = 0;
    if (!SolveTopVelA_S(vs, ve, a0, A, J, start, L, vp)) return 0;
    const RampPhase fall = m.Fall(vp, ve);
    if (shortcut && ve > 0 && fall.dist / ve - fall.time < 0.003) {
      return RiseThenHold(m, vs, ve, L, reverse, first, second);
    }
    return TwoPhases(m, vs, vp, ve, 0.0, 0.0, reverse, first, second);
  }
  if (!ReachOverLength(m, vs, ve, L, reverse, first)) return 0;
  if (std::fabs(ve - vX) < 1e-5) {
    if (reverse) first.vend = vs;
    return reverse ? 7 : 2;
  }
  const bool reaches = JerkOnlyNeed(m, vs, ve, vmax, true) < L;
  if (reverse) return reaches ? 8 : 7;
  return reaches ? 3 : 2;
}

int GetSegmentVel_S(double vs, double ve, double vmax, double a0, double A, double J, double L,
                    double vX, RampPhase& first, RampPhase& second, bool reverse, bool shortcut) {
  const RampModel m{a0, A, J};
  if (vs < 0 || ve < 0 || a0 < 0 || A < 0 || J < 0 || !(L > 0)) return 0;
  if (!m.Valid() || !std::isfinite(vs + ve + vmax + L)) return 0;
  if (vmax < vs || vmax < ve) vmax = std::max(vs, ve);
  if (A < 0.1 && vs == ve) {
    if (!(vs > 0)) return 0;
    first = Constant(vs, L, 0.0);
    return 3;
  }
  if (!(vmax > 0)) return 0;  // nothing moves: all speeds 0
  if (ve < vs) {
    std::swap(vs, ve);
    reverse = !reverse;
  }
  const double dvs = m.DvS(), tau = m.Tau();
  const double vsA = vs + dvs, veA = ve + dvs;

  const double rise = m.Distance(vs, vmax), fall = m.Distance(ve, vmax);
  if (rise + fall <= L) {
    const double cruise = L - rise - fall;
    return TwoPhases(m, vs, vmax, ve, cruise / vmax, cruise, reverse, first, second);
  }
  if (veA < vmax && tau * (veA + ve) + (veA + vs) * ((veA - vsA) / (2 * A) + tau) <= L) {
    const double k = (2 - (a0 + A) / A) * tau;
    const double c = (vs + ve) * tau - (vsA * vs + veA * ve) / (2 * A) - L;
    const double vp = (-k + std::sqrt(std::max(0.0, k * k - 4 * c / A))) / (2 / A);
    return TwoPhases(m, vs, vp, ve, 0.0, 0.0, reverse, first, second);
  }
  if (vsA < ve) {
    return GetSegmentVelNoCruise_S(reverse, vs, ve, vmax, a0, A, J, vsA, veA < vmax ? veA : vmax, L,
                                   vX, first, second, shortcut);
  }
  if (vsA < vmax && (vsA + vs) * tau + m.PureDistance(ve, vsA) <= L) {
    double vp = 0;
    if (!SolveTopVelA_S(vs, ve, a0, A, J, veA, L, vp)) return 0;
    return TwoPhases(m, vs, vp, ve, 0.0, 0.0, reverse, first, second);
  }
  const double pure = m.PureDistance(vs, ve);
  if (pure <= L) {
    double vp = 0;
    if (!SolveTopVel_S(vs, ve, a0, J, vsA, L, vp)) return 0;
    const RampPhase down = m.Fall(vp, ve);
    if (shortcut && ve > 0 && (L - pure) / ve - down.time < 0.003) {
      return RiseThenHold(m, vs, ve, L, reverse, first, second);
    }
    return TwoPhases(m, vs, vp, ve, 0.0, 0.0, reverse, first, second);
  }
  // Nothing fits: at most one phase over the whole segment.
  if (std::fabs(ve - vX) < 1e-5) {
    if (reverse) first.vend = vs;
    return reverse ? 7 : 2;
  }
  if (!(JerkOnlyNeed(m, vs, ve, vmax, false) < L)) return reverse ? 7 : 2;
  double vr = 0;
  if (!SolveReachVel_S(vs, a0, J, ve, L, vr)) return 0;
  const double fall_test = vsA < vmax ? m.PureDistance(ve, vsA) : m.PureDistance(ve, vmax);
  if (shortcut && vs > 0 && fall_test < 2.0 && vr - vs < 2.0) {
    first = Constant(vs, L, a0);
  } else {
    const double ap = std::sqrt(J * (vr - vs) + a0 * a0);
    first = {0, (vs + vr) / 2, vr, ap, 2 * (ap - a0) / J, L};
  }
  return reverse ? 8 : 3;
}

int GetRiseVel_S(double vs, double ve, double a0, double A, double J, double L, RampPhase& rec) {
  const RampModel m{a0, A, J};
  if (vs < 0 || ve < 0 || a0 < 0 || A < 0 || J < 0 || !(L > 0) || !m.Valid()) return -1;
  if (ve < vs || (A < 0.1 && vs == ve)) {
    // Nothing to rise to: the stretch is held at vs.
    if (!(vs > 0)) return -1;
    rec = Constant(vs, L, 0.0);
    return 1;
  }
  const RampPhase full = m.Rise(vs, ve);
  if (full.dist <= L && ve > 0) {
    rec = full;
    rec.dist = L;
    rec.time += (L - full.dist) / ve;
    return 1;
  }
  return ReachOverLength(m, vs, ve, L, false, rec) ? 0 : -1;
}
