// Trapezoidal preprocessing: an entity's cutting path becomes path points
// with corner, arc and end speed limits, ending with the travel target.
#include <algorithm>
#include <cmath>

#include "platform/base/memory_hints.h"
#include "shared/path_merge.h"
#include "shared/plan_geometry.h"
#include "shared/speedplan_steps.h"
#include "speedplan/planner/speedplan.h"

using namespace speedplan_detail;

namespace {

// This road merges with a step of 0.2, as long as the sides of a small
// contour: a point the merge skips must lie within this distance of the chord
// that replaces it (the distance within which the merge takes two points for
// one), or the contour loses its corners.
constexpr double kSkippedPointDeviation = 0.01;

// Zero pairs only with zero, so SameSign(0, 0.5) is false and the pair is treated as opposite
// signs.
bool SameSign(double u, double w) {
  return (u > 0 && w > 0) || (u == 0 && w == 0) || (u < 0 && w < 0);
}

// The axis limit of the corner rule for one component pair.
double AxisLimit(int mode, double u, double w, double factor, double threshold, double vmax) {
  // diff is how much one axis component of the unit direction changes across the corner. In mode
  // 2, a change within the threshold leaves the axis unlimited (vmax). Above it, the limit is
  // factor·1.6/√diff for the same sign and factor·1.2/√diff otherwise; for example u=1, w=0 gives
  // factor·1.2. In the other modes, opposite signs give factor/√(u²+w²), and same signs above the
  // threshold give factor/√|u²−w²|.
  const double diff = std::fabs(u - w);
  if (mode == 2) {
    if (diff <= threshold) return vmax;
    return factor * (SameSign(u, w) ? 1.6 : 1.2) / std::sqrt(diff);
  }
  if (!SameSign(u, w)) return factor * std::sqrt(1.0 / (u * u + w * w));
  return diff > threshold ? factor * std::sqrt(1.0 / std::fabs(u * u - w * w)) : vmax;
}

}  // namespace

// Sets the speed limit of interior point i, so i must lie in 1..size−2. It also writes the corner
// angle, the fitted radius, the style and nPos 2 into rec.
void CSpeedplan::Corner(const std::vector<dpoint2D>& c, int i, double vs, double cure,
                        const std::vector<CirclePara>& table, MyPoint& rec) {
  const double vmax = m_dMaxVel;
  const dpoint2D &p0 = c[i - 1], &p1 = c[i], &p2 = c[i + 1];
  const double lin = Distance(p0, p1), lout = Distance(p1, p2);
  const dpoint2D uin = Unit(p1.x - p0.x, p1.y - p0.y), uout = Unit(p2.x - p1.x, p2.y - p1.y);
  const double a = CornerAngle(p0, p1, p2);
  rec.dAngle = a;
  double v;
  // Long neighbouring segments (summing to 4 or more) use the per-axis rule. Shorter ones use the
  // quantised angle rule.
  if (lin + lout >= 4.0) {
    if (same_vector(Gk_Vec(uin.x, uin.y, 0), Gk_Vec(uout.x, uout.y, 0), resabs)) {
      v = vmax;
    } else {
      // x and y use their own factors and thresholds (0.08, 0.07), and the lower axis limit wins.
      const double vx = AxisLimit(last_mode_, uin.x, uout.x, m_dXData, 0.08, vmax);
      const double vy = AxisLimit(last_mode_, uin.y, uout.y, m_dYData, 0.07, vmax);
      v = std::min(std::min(vx, vy), vmax);
    }
  } else {
    const int q = AngleClass(a);
    // The angle class is in degrees, and 3.1415926 converts it to radians. For example, q=90 gives
    // m_dYData/√1 and q=0 gives m_dYData/√2.
    v = q == 180 ? vmax : m_dYData / std::sqrt(std::cos(q * (1.0 / 180.0) * 3.1415926) + 1.0);
    if (v > vmax) v = vmax;
    if (v < vs) v = vs;
  }
  // A zero outgoing length yields ratio 0, which skips the arc test below.
  const double ratio = lout > 0.0 ? lin / lout : 0.0;
  double r = 0.0;
  // The arc rule applies only when both neighbouring segments are within 20% of each other in
  // length and a circle through the three points exists. For example, lin 1 and lout 1.1 give
  // ratio 0.909, which passes.
  if (ratio > 0.8 && ratio < 1.2 && CircleRadius(p0, p1, p2, r)) {
    const double rr = RoundedRadius(r);
    rec.dRadius = rr;
    // The arc speed defaults to radius times cure. The table is scanned in order, and the first
    // entry whose half-size reaches rr caps it, so entry order decides the result.
    double varc = rr * cure;
    for (const CirclePara& entry : table) {
      if (rr <= entry.dSize * 0.5) {
        varc = std::min(rr * cure, entry.dVel);
        if (lin < entry.dSize * 0.5 && lin < 1.0) rec.nStyle = 4;
        break;
      }
    }
    varc = Clamp(varc, vs, vmax);
    // The arc speed only ever lowers the corner speed. If it is not lower, the corner speed is
    // kept but raised to at least vs, since the long-segment branch never floored it.
    v = varc < v ? varc : std::max(v, vs);
  } else {
    rec.dRadius = 0.0;
    v = Clamp(v, vs, vmax);
  }
  rec.dVel = v;
  rec.nPos = 2;
}

// A null entity gives a path with no geometry. The first point of next, if any, becomes the travel
// target. The path is written back closed only when it came from an entity with geometry.
long CSpeedplan::GetPreLinesVel_one_p(Dw_Drawable* entity, Dw_Drawable* next,
                                      std::vector<MyPoint>& out, std::vector<CirclePara> table,
                                      int mode) {
  SpeedplanPath path;
  if (entity != nullptr) {
    path = SpeedplanPath::Read(*entity);
  } else {
    path.geometry = false;
  }
  dpoint2D first;
  const bool has_next = SpeedplanPath::FirstPathPoint(next, first);
  const long r = GetPreLinesVel_one_p(path, has_next ? &first : nullptr, out, table, mode);
  if (entity != nullptr && path.geometry) path.StoreClosed(*entity);
  return r;
}

long CSpeedplan::BeginPath(SpeedplanPath& path, int mode, std::vector<MyPoint>& out,
                           std::vector<dpoint2D>& contour, double& vs, bool& one_speed) {
  // Result codes: 0 for a bad mode, disabled planning, fewer than two points or no contour; 1 for
  // a path without geometry; 3 for a two-point contour shorter than the step; −1 means planning
  // goes on. last_mode_ is recorded even when planning is disabled, and out is left untouched on a
  // bad mode.
  if (mode != 1 && mode != 2) return 0;
  last_mode_ = mode;
  if (!m_bEnable) return 0;
  out.clear();
  // A start speed at or above the maximum makes the whole path run at the maximum.
  one_speed = m_dStartVel >= m_dMaxVel;
  vs = one_speed ? m_dMaxVel : m_dStartVel;
  if (!path.geometry) return 1;
  if (path.path.size() < 2) return 0;
  if (!ContourOf(path, contour)) return 0;
  // This check uses m_dMinLen as it stands before the caller sets it to 0.2.
  if (contour.size() == 2 && Distance(contour[0], contour[1]) < m_dMinLen) return 3;
  return -1;
}

void CSpeedplan::OneSpeedPath(const SpeedplanPath& path, const std::vector<dpoint2D>& c, double vs,
                              std::vector<MyPoint>& out) const {
  // The last lead-in point and the first lead-out point coincide with the contour's ends, so each
  // junction is dropped once. For example, a three-point lead-in adds two points.
  std::vector<dpoint2D> seq;
  if (path.lead_in.size() >= 2) seq.insert(seq.end(), path.lead_in.begin(), path.lead_in.end() - 1);
  seq.insert(seq.end(), c.begin(), c.end());
  if (path.lead_out.size() >= 2)
    seq.insert(seq.end(), path.lead_out.begin() + 1, path.lead_out.end());
  OneSpeedList(seq, vs, out);
}

void CSpeedplan::ContourStart(const std::vector<dpoint2D>& c, int ni, double vs, bool capped,
                              double cap, std::vector<MyPoint>& out) {
  MyPoint rec = CutRecord(c[0]);
  rec.nPos = 1;
  rec.nEnd = 0;
  rec.dVel = vs;
  if (ni > 1) {
    rec.nPos = 2;
    rec.nEnd = -1;
    if (!out.empty() && GetMypointVel(At(out.back()), rec, c[1])) {
      if (capped) rec.dVel = std::min(rec.dVel, cap);
    } else {
      rec.dVel = vs;
    }
  }
  out.push_back(rec);
}

void CSpeedplan::CircleContour(const std::vector<dpoint2D>& c, int ni, int no, double vs,
                               double varc, const dpoint2D* next, std::vector<MyPoint>& out) {
  const int m = static_cast<int>(c.size());
  ContourStart(c, ni, vs, true, varc, out);
  for (int i = 1; i < m - 1; ++i) {
    MyPoint rec = CutRecord(c[i]);
    rec.dVel = varc;
    rec.nStyle = 4;
    rec.nPos = 2;
    out.push_back(rec);
  }
  if (no < 2) PathEnd(c[m - 2], c[m - 1], next, vs, 0, out);
}

long CSpeedplan::GetPreLinesVel_one_p(SpeedplanPath& path, const dpoint2D* next,
                                      std::vector<MyPoint>& out,
                                      const std::vector<CirclePara>& table, int mode) {
  std::vector<dpoint2D> c;
  double vs = 0.0;
  bool one_speed = false;
  // Any non-negative code from BeginPath ends the call with that code.
  if (const long r = BeginPath(path, mode, out, c, vs, one_speed); r >= 0) return r;
  // Mode 2 raises the arc factor by a fifth; for example, m_dCure 15 becomes 18.
  const double cure = mode == 2 ? m_dCure * 1.2 : m_dCure;
  // The member keeps 0.2 after the call, so later checks in BeginPath see it.
  m_dMinLen = 0.2;
  if (MergePoints(c, m_dMinLen, true, kSkippedPointDeviation) == 3) return 3;
  const int m = static_cast<int>(c.size());
  const int ni = static_cast<int>(path.lead_in.size());
  const int no = static_cast<int>(path.lead_out.size());
  // One record per point of the leads and the contour, and at most two
  // after them (a braking point, the travel target): reserved at once, the
  // list does not grow by doubling.
  platform::ReserveLarge(out, static_cast<std::size_t>(ni + m + no + 2));

  // Every record runs at vs. A braking point is added only when GetNoneJianSuDian returns 1, and
  // it carries the travel speed and acceleration. The result is 2 whether or not a target follows.
  if (one_speed) {
    OneSpeedPath(path, c, vs, out);
    if (next != nullptr) {
      MyPoint target = TravelTarget(*next, vs);
      Gk_Pt point;
      double peak = 0.0;
      if (GetNoneJianSuDian(out.back(), target, point, peak, m_dNoneAcc, m_dNoneVel) == 1) {
        MyPoint brake = CutRecord({point.x(), point.y()});
        brake.dVel = peak;
        brake.dMaxVel = m_dNoneVel;
        brake.dAcc = m_dNoneAcc;
        brake.nPos = 2;
        brake.bCut = 0;
        out.push_back(brake);
      }
      out.push_back(target);
    }
    return 2;
  }

  // The GetVel calls set flag, but only the circle branch reports it.
  bool flag = false;
  LeadIn(path, vs, cure, table, flag, out);

  double r = 0.0;
  // Only contours with more than 20 points are tested as circles; r receives the radius.
  const bool circle = m > 20 && GeomisCircle(path, r);
  if (circle) {
    double varc = vs;
    GetVel(vs, m_dMaxVel, r, cure, table, varc, flag);
    CircleContour(c, ni, no, vs, varc, next, out);
  } else {
    // The contour start is capped at the speed of the last lead-in record, or at vs when nothing
    // was written.
    ContourStart(c, ni, vs, true, out.empty() ? vs : out.back().dVel, out);
    for (int i = 1; i < m - 1; ++i) {
      MyPoint rec = CutRecord(c[i]);
      Corner(c, i, vs, cure, table, rec);
      out.push_back(rec);
    }
    if (no < 2) PathEnd(c[m - 2], c[m - 1], next, vs, 0, out);
  }
  LeadOut(path, vs, cure, table, next, flag, out);
  // Circle paths return before the rounding pass: 2 if GetVel set flag, else 1.
  if (circle) return flag ? 2 : 1;

  // Each speed is pinned to its record's own maximum and to vs, and any value in between is
  // rounded up to a whole number. For example, with vs 5 and dMaxVel 100, 37.2 becomes 38, 4.9
  // becomes 5, and 120 becomes 100.
  for (MyPoint& rec : out) {
    if (rec.dVel >= rec.dMaxVel) {
      rec.dVel = rec.dMaxVel;
    } else if (rec.dVel <= vs) {
      rec.dVel = vs;
    } else {
      // The clamp stops the rounding from passing dMaxVel; for example, 99.2 under a maximum of
      // 99.5 becomes 99.5, not 100.
      rec.dVel = Clamp(std::ceil(rec.dVel), vs, rec.dMaxVel);
    }
  }
  return 1;
}

void CSpeedplan::LeadIn(const SpeedplanPath& path, double vs, double k,
                        const std::vector<CirclePara>& table, bool& flag,
                        std::vector<MyPoint>& out) {
  // The lead speed starts at vs, and GetVel derives it from the lead's radius and the arc factor
  // k.
  double vin = vs;
  GetVel(vs, m_dMaxVel, LeadRadius(path.lead_in), k, table, vin, flag);
  GetStartVel(path.lead_in, vs, vin, out);
}

void CSpeedplan::LeadOut(const SpeedplanPath& path, double vs, double k,
                         const std::vector<CirclePara>& table, const dpoint2D* next, bool& flag,
                         std::vector<MyPoint>& out) {
  // This mirrors LeadIn, and it passes next on so that the end records can head to the travel
  // target.
  double vout = vs;
  GetVel(vs, m_dMaxVel, LeadRadius(path.lead_out), k, table, vout, flag);
  GetEndVel(path.lead_out, vs, vout, next, out);
}

void CSpeedplan::OneSpeedList(const std::vector<dpoint2D>& seq, double v,
                              std::vector<MyPoint>& out) const {
  // The first point starts the path and the last ends it uncut with nPos 0. A single-point
  // sequence takes only the start branch, so it has no end record.
  for (std::size_t k = 0; k < seq.size(); ++k) {
    MyPoint rec = CutRecord(seq[k]);
    rec.dVel = rec.dMaxVel = v;
    if (k == 0) {
      rec.nPos = 1;
      rec.nEnd = 0;
    } else if (k + 1 == seq.size()) {
      rec.nPos = 0;
      rec.nEnd = 1;
      rec.bCut = 0;
    } else {
      rec.nPos = 2;
    }
    out.push_back(rec);
  }
}

void CSpeedplan::PathEnd(const dpoint2D& before, const dpoint2D& end, const dpoint2D* next,
                         double vs, int last_pos, std::vector<MyPoint>& out) {
  MyPoint rec = CutRecord(end);
  rec.nPos = last_pos;
  rec.nEnd = 1;
  rec.bCut = 0;
  if (next != nullptr && GetMypointVel(before, rec, *next)) {
    out.push_back(rec);
    out.push_back(TravelTarget(*next, vs));
  } else {
    rec.dVel = vs;
    out.push_back(rec);
  }
}
