// S-curve preprocessing: like the trapezoidal one, but a closed contour
// without leads is cut past its start by the overcut, and corners become
// fillet arcs whose middle stays within the allowed deviation of the corner.
#include <algorithm>
#include <cmath>

#include "shared/plan_geometry.h"
#include "shared/points_out.h"
#include "shared/speedplan_steps.h"
#include "speedplan/planner/speedplan.h"

using namespace speedplan_detail;

namespace {

// Corner angles are kept in degrees; this turns them into radians for the trigonometry.
constexpr double kDeg = M_PI / 180.0;

}  // namespace

// A corner of the straightened contour, computed one point ahead.
struct CSpeedplan::FilletCorner {
  // The angle between the incoming and outgoing legs, in degrees: a value near 180 means the path
  // runs straight on, a value near 0 means it turns back on itself.
  double angle = 180.0;  // 180 straight on
  double radius = 0.0;   // wanted radius, lowered where fillets would overlap
  // Set from the sign of the cross product of the incoming and outgoing legs, so true means a left
  // (counter-clockwise) turn.
  bool ccw = false;
  bool fillet = false;  // 5 < angle < 179
};

namespace {

using FilletCorner = CSpeedplan::FilletCorner;

// Needs points i − 1 and i + 1. The fillet's middle lies r·(1/sin(θ/2) − 1) from the corner, so
// solving for r keeps that gap at `deviation`: θ = 90° gives 1/0.7071 − 1 ≈ 0.4142, so a deviation
// of 0.05 gives r ≈ 0.1207.
FilletCorner CornerAt(const std::vector<dpoint2D>& c, int i, double deviation) {
  FilletCorner k;
  const dpoint2D &a = c[i - 1], &p = c[i], &b = c[i + 1];
  k.angle = CornerAngle(a, p, b);
  k.ccw = (b.y - p.y) * (p.x - a.x) - (b.x - p.x) * (p.y - a.y) > 0;
  k.fillet = k.angle > 5.0 && k.angle < 179.0;
  if (k.fillet) k.radius = deviation / (1.0 / std::sin(k.angle / 2 * kDeg) - 1.0);
  return k;
}

// A square test, axis by axis, not a round distance.
bool Within(const MyPoint& rec, const dpoint2D& p, double tol) {
  return std::fabs(rec.x - p.x) <= tol && std::fabs(rec.y - p.y) <= tol;
}

// Steps of an arc of that radius and sweep (one point fewer is made).
int ArcSteps(double r, double sweep) {
  if (!(r > 0.0) || !(sweep > 0.0)) return 0;
  // The angle step keeps each chord near 0.015 long (0.015/r radians) but is never finer than
  // 0.0075 rad. For example, r = 1 and a sweep of π/2 give int(104.7) + 1 = 105 steps.
  const double step = std::max(0.015 / r, 0.0075);
  int count = static_cast<int>(sweep / step) + 1;
  // A sweep above 0.4 rad gets at least four steps even on a large radius.
  if (count < 4 && sweep > 0.4) count = 4;
  return count;
}

// A corner turns through a fillet unless it turns back or runs straight on.
bool Rounded(const FilletCorner& corner) {
  // The same band as the `fillet` flag, tested on the angle itself.
  return !(corner.angle <= 5.0) && !(corner.angle >= 179.0);
}

}  // namespace

// Wraps the vector in PointsOut and always answers 1.
long CSpeedplan::GetArcPoints_S(double cx, double cy, double start, double sweep, double r,
                                bool ccw, std::vector<MyPoint>& out, const MyPoint& tmpl) {
  GetArcPoints_S(cx, cy, start, sweep, r, ccw, PointsOut(out), tmpl);
  return 1;
}

void CSpeedplan::GetArcPoints_S(double cx, double cy, double start, double sweep, double r,
                                bool ccw, PointsOut out, const MyPoint& tmpl) {
  const int count = ArcSteps(r, sweep);
  if (count == 0) return;
  // The sign of the step sets the turning direction, and each step is an equal share of the sweep.
  const double step = (ccw ? sweep : -sweep) / count;
  MyPoint p = tmpl;
  // Only the count − 1 inner points are made, because Fillet writes both tangent points itself.
  // Every field except x and y comes from `tmpl`.
  for (int i = 1; i < count; ++i) {
    p.x = cx + r * std::cos(start + i * step);
    p.y = cy + r * std::sin(start + i * step);
    out.push_back(p);
  }
}

double CSpeedplan::FilletRadius(const std::vector<dpoint2D>& c, int i, const FilletCorner& corner,
                                FilletCorner& next) const {
  if (!Rounded(corner)) return 0.0;
  const dpoint2D &p0 = c[i - 1], &p = c[i], &p1 = c[i + 1];
  const double lin = Distance(p0, p), lout = Distance(p, p1);
  const double tau = std::tan(corner.angle / 2 * kDeg);
  double r = corner.radius;
  // t is the tangent length: how far from the corner the fillet touches each leg.
  double t = r / tau;
  // A fillet can't touch the incoming leg before its start, so the radius shrinks to fit lin.
  if (t > lin) {
    t = lin;
    r = lin * tau;
  }
  if (!next.fillet) {
    if (t > lout) r = lout * tau;
  } else {
    const double tau2 = std::tan(next.angle / 2 * kDeg);
    const double t2 = next.radius / tau2;
    if (t + t2 > lout) {
      // This fillet fits its share, so it keeps its radius and the next one takes what remains of
      // the leg. `next` is written here, which is why corners are computed one ahead and all radii
      // before any fillet is made.
      if (t <= tau2 * lout / (tau2 + tau)) {
        next.radius = (lout - t) * tau2;
      } else if (const double s = tau * lout / (tau + tau2); s <= t2) {
        r = next.radius = s * tau2;  // the common radius at which the two fillets meet
      } else {
        // The next fillet is small enough to keep, so this one takes the rest of the leg.
        r = (lout - t2) * tau;
      }
    }
  }
  return r;
}

// The fillet rule at contour point i with the fillet's radius r.
void CSpeedplan::Fillet(const std::vector<dpoint2D>& c, int i, const FilletCorner& corner, double r,
                        double vs, double k, PointsOut out) {
  const double vmax = m_dMaxVel;
  const dpoint2D &p0 = c[i - 1], &p = c[i], &p1 = c[i + 1];
  // Any record already within 0.05 of the corner is replaced by one at the base speed vs.
  if (corner.angle <= 5.0) {  // turning back
    if (!out.empty() && Within(out.back(), p, 0.05)) out.pop_back();
    MyPoint rec = CutRecord(p);
    rec.dVel = vs;
    rec.nPos = 2;
    out.push_back(rec);
    return;
  }
  if (corner.angle >= 179.0) {  // straight on
    if (!out.empty() && Within(out.back(), p, 0.05)) return;
    MyPoint rec = CutRecord(p);
    // A straight-on point runs at the larger of the speed limit and vs.
    rec.dVel = vmax < vs ? vs : vmax;
    rec.nPos = 2;
    out.push_back(rec);
    return;
  }
  const double tau = std::tan(corner.angle / 2 * kDeg);
  const double t = r / tau;
  // h is the gap between the corner and the arc's middle, the same gap CornerAt solved for.
  const double h = (1.0 / std::sin(corner.angle / 2 * kDeg) - 1.0) * r;
  // The speed on the fillet is set by the acceleration limit, sqrt(r·m_dMaxAcc), scaled by k, then
  // capped at vmax and raised to at least vs.
  const double va = std::max(std::min(std::sqrt(std::max(0.0, r * m_dMaxAcc)) * k, vmax), vs);
  const dpoint2D uin = Unit(p.x - p0.x, p.y - p0.y), uout = Unit(p1.x - p.x, p1.y - p.y);
  const dpoint2D t1{p.x - uin.x * t, p.y - uin.y * t}, t2{p.x + uout.x * t, p.y + uout.y * t};
  const dpoint2D mid{(t1.x + t2.x) / 2, (t1.y + t2.y) / 2};
  const dpoint2D toward = Unit(mid.x - p.x, mid.y - p.y);
  // The centre lies on the bisector at r/sin(θ/2) = r + h from the corner.
  const dpoint2D centre{p.x + toward.x * (r + h), p.y + toward.y * (r + h)};
  // The direction from the centre to the first tangent point is the incoming direction turned a
  // quarter turn away from the centre's side.
  double start = std::atan2(uin.y, uin.x) + (corner.ccw ? -M_PI / 2 : M_PI / 2);
  start = std::fmod(start + 2 * M_PI, 2 * M_PI);
  // The arc sweeps the turning angle, π minus the corner angle.
  const double sweep = M_PI - corner.angle * kDeg;

  const MyPoint last = out.empty() ? MyPoint{} : out.back();
  // A tangent point that lands on the last record (within 0.001 on each axis) merges into it and
  // keeps the lower of the two speeds.
  if (out.empty() || std::fabs(t1.x - last.x) > 0.001 || std::fabs(t1.y - last.y) > 0.001) {
    MyPoint rec = CutRecord(t1);
    rec.dVel = rec.dMaxVel = va;
    rec.dRadius = r;
    rec.nPos = 2;
    out.push_back(rec);
  } else {
    MyPoint joined = last;
    joined.dVel = std::min(last.dVel, va);
    joined.dMaxVel = va;
    joined.dRadius = r;
    out.set_back(joined);
  }
  MyPoint arc = CutRecord(p);
  arc.dVel = arc.dMaxVel = va;
  arc.nPos = 2;
  GetArcPoints_S(centre.x, centre.y, start, sweep, r, corner.ccw, out, arc);
  MyPoint end = CutRecord(t2);
  end.dVel = va;
  end.nPos = 2;
  out.push_back(end);
}

long CSpeedplan::GetPreLinesVel_newone_p_s(Dw_Drawable* entity, Dw_Drawable* next,
                                           std::vector<MyPoint>& out, double overcut,
                                           std::vector<CirclePara> table, int mode) {
  return OnEntity(entity, next, [&](SpeedplanPath& path, const dpoint2D* first) {
    return PreprocessSCurve(path, first, out, overcut, table, mode);
  });
}

long CSpeedplan::GetPreLinesVel_newone_p_s(Dw_Drawable* entity, Dw_Drawable* next,
                                           SpeedplanPoints& out, double overcut,
                                           const std::vector<CirclePara>& table, int mode) {
  return OnEntity(entity, next, [&](SpeedplanPath& path, const dpoint2D* first) {
    return PreprocessSCurve(path, first, out, overcut, table, mode);
  });
}

long CSpeedplan::GetPreLinesVel_newone_p_s(SpeedplanPath& path, const dpoint2D* next,
                                           std::vector<MyPoint>& out, double overcut,
                                           const std::vector<CirclePara>& table, int mode) {
  return PreprocessSCurve(path, next, out, overcut, table, mode);
}

long CSpeedplan::GetPreLinesVel_newone_p_s(SpeedplanPath& path, const dpoint2D* next,
                                           SpeedplanPoints& out, double overcut,
                                           const std::vector<CirclePara>& table, int mode) {
  return PreprocessSCurve(path, next, out, overcut, table, mode);
}

long CSpeedplan::PreprocessSCurve(SpeedplanPath& path, const dpoint2D* next, PointsOut out,
                                  double overcut, const std::vector<CirclePara>& table, int mode) {
  std::vector<dpoint2D> c;
  double vs = 0.0;
  bool one_speed = false;
  // A result of zero or more ends the plan with that code; a negative one goes on.
  if (const long r = BeginPath(path, mode, out, c, vs, one_speed); r >= 0) return r;
  // For example, m_dCure = 10 gives k = 0.6; any m_dCure of 30 or more gives k = 1.
  double k = std::min((2 * m_dCure + 40) * 0.01, 1.0);
  if (mode == 1) k *= 0.85;
  const int ni = static_cast<int>(path.lead_in.size());
  const int no = static_cast<int>(path.lead_out.size());
  // The overcut stretch is added only when there are no lead points at all and the overcut is at
  // least 0.1.
  if (ni == 0 && no == 0 && overcut >= 0.1) {
    std::vector<dpoint2D> stretch;
    FenKou(path, stretch, overcut);
    c.insert(c.end(), stretch.begin(), stretch.end());
  }
  // The minimum length is looser (0.05) once either side of the path's extent reaches 5.
  m_dMinLen = (path.width() >= 5.0 || path.height() >= 5.0) ? 0.05 : 0.01;
  if (RongHe(c) == 3) return 3;

  if (one_speed) {
    OneSpeedPath(path, c, vs, out);
    MyPoint last = out.back();
    last.nPos = 3;
    // With a following entity, the last record takes the travel speed and acceleration limits, and
    // the travel target is appended after it.
    if (next != nullptr) {
      last.dMaxVel = m_dNoneVel;
      last.dAcc = m_dNoneAcc;
    }
    out.set_back(last);
    if (next != nullptr) out.push_back(TravelTarget(*next, vs));
    return 2;
  }

  bool flag = false;
  LeadIn(path, vs, k, table, flag, out);

  double r = 0.0;
  // Only contours with more than 20 points are checked for being a circle; a circle runs at the
  // single speed varc from GetVel.
  if (c.size() > 20 && GeomisCircle(path, r)) {
    double varc = vs;
    GetVel(vs, m_dMaxVel, r, k, table, varc, flag);
    CircleContour(c, ni, no, vs, varc, next, out);
    LeadOut(path, vs, k, table, next, flag, out);
    return flag ? 2 : 1;
  }

  LaZhi(c, std::min(m_dErrorLen, 0.05));
  const int m = static_cast<int>(c.size());
  ContourStart(c, ni, vs, ni >= 3, out.empty() ? vs : out.back().dVel, out);
  // Every corner's fillet radius first (each may lower the next one's), so
  // that the records the fillets make are counted and reserved at once.
  std::vector<FilletCorner> corners(static_cast<std::size_t>(std::max(m, 2)));
  std::vector<double> radii(corners.size(), 0.0);
  // The corner at index 1 is seeded here because each pass of the loop computes the corner one
  // index ahead.
  if (m > 2) corners[1] = CornerAt(c, 1, m_dErrorLen);
  // A corner without a fillet makes one record; a fillet makes its two
  // tangent points and the arc between them, whose points share one limit.
  std::size_t records = out.size() + path.lead_out.size() + 8, limits = records;
  for (int i = 1; i < m - 1; ++i) {
    if (i + 1 < m - 1) corners[i + 1] = CornerAt(c, i + 1, m_dErrorLen);
    radii[i] = FilletRadius(c, i, corners[i], corners[i + 1]);
    const int steps = Rounded(corners[i]) ? ArcSteps(radii[i], M_PI - corners[i].angle * kDeg) : 0;
    records += 2 + static_cast<std::size_t>(std::max(steps - 1, 0));
    limits += steps > 1 ? 3 : 2;
  }
  out.reserve(records, limits);
  for (int i = 1; i < m - 1; ++i) Fillet(c, i, corners[i], radii[i], vs, k, out);
  if (no < 2) {
    // A record already at the contour's end point is dropped so that PathEnd writes the end
    // itself. With no following entity and nothing written, the plan ends with 3.
    if (!out.empty() && Within(out.back(), c[m - 1], 0.05)) out.pop_back();
    if (next == nullptr && out.empty()) return 3;
    PathEnd(c[m - 2], c[m - 1], next, vs, 3, out);
  }
  LeadOut(path, vs, k, table, next, flag, out);
  // Each speed is raised to vs and then capped at its own limit, so a limit below vs wins.
  out.ForEachSpeed([vs](double& v, double max_vel) {
    if (v < vs) v = vs;
    if (v > max_vel) v = max_vel;
  });
  return 1;
}
