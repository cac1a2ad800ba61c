// Closed forms of the ramp model: a speed change between a lower speed u
// and a higher speed w, pure S when w − u ≤ ΔvS, else holding A.
#pragma once

#include <cmath>

#include "speedplan/scurve/scurve.h"

namespace speedplan_detail {

struct RampModel {
  double a0, A, J;

  bool Valid() const { return a0 >= 0 && A > 0 && J > 0 && std::isfinite(a0 + A + J); }
  double DvS() const { return (A * A - a0 * a0) / J; }  // speed change when the peak just reaches A
  double Tau() const { return (A - a0) / J; }           // time to raise the acceleration to A
  bool Holds(double u, double w) const { return w - u > DvS(); }
  double Peak(double u, double w) const {
    return Holds(u, w) ? A : std::sqrt(J * (w - u) + a0 * a0);
  }
  double Duration(double u, double w) const {
    if (Holds(u, w)) return 2 * Tau() + (w - u - DvS()) / A;
    return 2 * (std::sqrt(J * (w - u) + a0 * a0) - a0) / J;
  }
  double Distance(double u, double w) const { return (u + w) * Duration(u, w) / 2; }
  // Pure-S distance from u to w (the solvers' D).
  double PureDistance(double u, double w) const {
    return (w + u) * (std::sqrt(J * (w - u) + a0 * a0) - a0) / J;
  }
  // Boundary speed seen along the path: a rise ends its last jerk stretch
  // ΔvS/2 below w, a slow-down ΔvS/2 above u.
  double RiseBound(double u, double w) const { return Holds(u, w) ? w - DvS() / 2 : (u + w) / 2; }
  double FallBound(double u, double w) const { return Holds(u, w) ? u + DvS() / 2 : (u + w) / 2; }

  // Records in the direction of travel.
  RampPhase Rise(double u, double w) const {
    return {Holds(u, w) ? 1 : 0, RiseBound(u, w), w, Peak(u, w), Duration(u, w), Distance(u, w)};
  }
  RampPhase Fall(double w, double u) const {
    return {Holds(u, w) ? 1 : 0, FallBound(u, w), u, Peak(u, w), Duration(u, w), Distance(u, w)};
  }
  // Jerk-only motion from v: acceleration raised from a0 and never lowered.
  double JerkOnlyDistance(double v, double t) const {
    return v * t + a0 * t * t / 2 + J * t * t * t / 6;
  }
};

}  // namespace speedplan_detail
