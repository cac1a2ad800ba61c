// One ramp within a length bound, and the work style of a whole stretch.
#include <algorithm>
#include <cmath>

#include "scurve/ramp_model.h"
#include "speedplan/scurve/scurve.h"

using speedplan_detail::RampModel;

namespace {

// A duration a solver answers slightly below 0 is 0; clearly negative ones
// fail the ramp.
bool Duration(float t, double& out) {
  if (t < -1e-6f || !std::isfinite(t)) return false;
  out = t < 0.0f ? 0.0 : static_cast<double>(t);
  return true;
}

// Top speed vp of a ramp that holds A from vlo and covers exactly L.
bool TopFromLength(double vlo, double A, double T1, double dvs, double L, double& vp) {
  double r1 = 0, r2 = 0;
  if (!SolveQuadratic_S(static_cast<float>(1.0 / A), static_cast<float>(T1 - dvs / A),
                        static_cast<float>(T1 * vlo - (dvs + vlo) * vlo / A - 2 * L), r1, r2)) {
    return false;
  }
  if (r1 > 0 && r1 > vlo) {
    vp = r1;
  } else if (r2 > 0 && r2 > vlo) {
    vp = r2;
  } else {
    return false;
  }
  // The single-precision root, polished in double so that the ramp covers L.
  const double b = T1 - dvs / A, c = T1 * vlo - (dvs + vlo) * vlo / A - 2 * L;
  for (int i = 0; i < 3; ++i) {
    const double slope = 2 * vp / A + b;
    if (slope == 0.0) break;
    vp -= (vp * vp / A + b * vp + c) / slope;
  }
  return vp > vlo;
}

// Two Newton steps in double precision on a cubic, from a float root.
double Polish(double t, double c3, double c2, double c1, double c0) {
  for (int i = 0; i < 2; ++i) {
    const double slope = (3 * c3 * t + 2 * c2) * t + c1;
    if (slope <= 0.0) break;
    t -= (((c3 * t + c2) * t + c1) * t + c0) / slope;
  }
  return t < 0.0 ? 0.0 : t;
}

}  // namespace

int GetRamp_S(double vs, double ve, double a0, double A, double J, double L, RampPhase& rec) {
  const RampModel m{a0, A, J};
  if (!m.Valid() || vs < 0 || ve < 0 || !(L >= 0) || !std::isfinite(vs + ve + L)) return 0;
  const double vlo = std::min(vs, ve), vhi = std::max(vs, ve);
  const bool slowing = vs > ve;
  const double T1 = 2 * std::fabs(A - a0) / J;
  const double T2 = (vhi - vlo) / A;
  const double dvs = (a0 + A) * T1 / 2;

  double start = std::min(T1, T2);
  if (!(start > 0)) start = T1 > 0 ? T1 : 1e-3;
  float f1 = 0.0f, f2 = 0.0f;
  if (L > 0 &&
      !SolveCubic_S(float(J / 8), float(a0 / 2), float(vlo), float(-L), float(start), f1)) {
    return 0;
  }
  if (vhi > vlo && !SolveCubic_S(0.0f, float(J / 4), float(a0), float(-(vhi - vlo)),
                                 f1 > 0 ? f1 : float(start), f2)) {
    return 0;
  }
  double t1 = 0, t2 = 0;
  if (!Duration(f1, t1) || !Duration(f2, t2)) return 0;  // a negative phase reaches no job
  // Single-precision durations, polished in double.
  if (L > 0) t1 = Polish(t1, J / 8, a0 / 2, vlo, -L);
  if (vhi > vlo) t2 = Polish(t2, 0, J / 4, a0, -(vhi - vlo));

  const auto holding = [&](double vp, double time, double dist) {
    rec.kind = 1;
    rec.vend = vp;
    rec.apeak = A;
    rec.time = time;
    rec.dist = dist;
    rec.vmid = vlo + dvs / 2 + (slowing ? 0.0 : vp - vlo - dvs);
    return 2;
  };
  const auto holding_over_length = [&]() {
    double vp = 0;
    if (!TopFromLength(vlo, A, T1, dvs, L, vp)) return 0;
    return holding(vp, T1 + (vp - vlo - dvs) / A, L);
  };

  if (t1 <= t2) {
    if (t1 <= T1) {
      rec.kind = 0;
      rec.time = t1;
      rec.dist = L;
      rec.vend = vlo + (a0 + J * t1 / 4) * t1;
      rec.vmid = (vlo + rec.vend) / 2;
      rec.apeak = a0 + J * t1 / 2;
      return 1;
    }
    return holding_over_length();
  }
  if (t2 <= T1) {
    rec.kind = 0;
    rec.vend = vhi;
    rec.time = t2;
    rec.vmid = (vlo + vhi) / 2;
    rec.apeak = a0 + J * t2 / 2;
    rec.dist = (vlo + vhi) * t2 / 2;
    return 1;
  }
  const double duration = (vhi - vlo - dvs) / A + T1;
  const double distance = (vlo + vhi) * duration / 2;
  if (distance > L) return holding_over_length();
  return holding(vhi, duration, distance);
}

namespace {

bool Near(double a, double b) {
  return std::fabs(a - b) < 0.0001;
}

// A slow-down record used as the last phase of a stretch that ends slower
// than its cruise: the mirror of a rise that starts at `from`.
RampPhase Mirror(const RampPhase& rise, double from) {
  RampPhase m = rise;
  m.vmid = rise.vend - rise.vmid + from;
  return m;
}

}  // namespace

int GetStretchWorkStyle_S(double vs, double ve, double vc, double a0, double A, double J, double L,
                          RampPhase& first, RampPhase& second, const SpeedplanReport* report) {
  if (vs < 0 || ve < 0 || a0 < 0 || A < 0 || J < 0 || !(L > 0)) return 0;
  if (!RampModel{a0, A, J}.Valid()) return 0;
  bool failed = false;
  const auto ramp = [&](double x, double y, RampPhase& rec, double bound = 100000.0) {
    if (GetRamp_S(x, y, a0, A, J, bound, rec) == 0) failed = true;
  };
  const auto result = [&](int style) {
    if (!failed) return style;
    if (report != nullptr && *report) (*report)("error");
    return 0;
  };

  if (ve < vs) {
    ramp(vs, ve, first);
    const double d01 = first.dist;
    if (failed) return result(0);
    if (Near(d01, L)) return result(7);
    if (d01 > L) {
      ramp(vs, ve, first, L);
      return result(12);
    }
    ramp(vc, ve, second);
    if (L > second.dist) {
      if (vc <= vs) return result(11);
      ramp(vs, vc, first);
      const double s = first.dist + second.dist;
      if (Near(s, L)) return result(8);
      if (s < L) return result(9);
    }
    ramp(vs, vc, first, (L - d01) / 2);
    ramp(first.vend, ve, second);
    if (!(first.vend > 0)) failed = true;
    if (failed) return result(0);
    first.time += (L - first.dist - second.dist) / first.vend;
    return result(10);
  }

  // A cruise below the end speed would turn the ramps around; like the
  // segment planner, run at least the end speed.
  if (vc < ve) vc = ve;
  ramp(vs, ve, first);
  const double d01 = first.dist;
  if (failed) return result(0);
  if (ve == vc) {
    if (d01 <= L) return result(Near(d01, L) ? 1 : 2);
    ramp(vs, ve, first, L);
    return result(1);
  }
  if (d01 < L) {
    ramp(vs, vc, first);
    if (failed) return result(0);
    if (vs == ve) {
      second = Mirror(first, vs);
    } else {
      ramp(vc, ve, second);
    }
    const double s = first.dist + second.dist;
    if (Near(s, L)) return result(3);
    if (s < L) return result(4);
    if (std::fabs(vs - ve) >= 0.0001) {
      ramp(ve, vc, second, (L - d01) / 2);
      ramp(vs, second.vend, first);
      if (!(first.vend > 0)) failed = true;
      if (failed) return result(0);
      first.time += (L - first.dist - second.dist) / first.vend;
      return result(6);
    }
    ramp(vs, vc, first, L / 2);
    second = Mirror(first, vs);
    return result(5);
  }
  if (Near(d01, L)) return result(1);
  ramp(vs, ve, first, L);
  return result(1);
}
