// Path steps shared by both roads: merging, straightening, the first stretch
// of a closed path, the whole-circle test and the lead and junction speeds.
#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/path_merge.h"
#include "shared/plan_geometry.h"
#include "shared/points_out.h"
#include "speedplan/planner/speedplan.h"

using namespace speedplan_detail;

namespace {

// p lies in the box of a and b grown by tol and within tol of their line.
bool PointNearChord(const dpoint2D& p, const dpoint2D& a, const dpoint2D& b, double tol) {
  // The box test rejects points beyond the chord's ends. The perpendicular distance, |cross
  // product| / length, is checked after it. A chord shorter than resnor falls back to the distance
  // to a.
  if (p.x < std::min(a.x, b.x) - tol || p.x > std::max(a.x, b.x) + tol ||
      p.y < std::min(a.y, b.y) - tol || p.y > std::max(a.y, b.y) + tol) {
    return false;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < resnor) return Distance(p, a) <= tol;
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len <= tol;
}

// Keeps the start of each straight run between start and end (the end is
// kept by the caller or the next run).
void StraightenRun(int start, int end, const std::vector<dpoint2D>& p, double tol,
                   std::vector<dpoint2D>& kept) {
  // Greedy: the farthest k whose in-between points all lie near the chord start–k becomes the next
  // start. When k = start + 1 no point lies between, so the search always stops. Example: for
  // points 0..4 where point 2 is off chord 0–4 but chord 0–3 holds, 0 and 3 are kept.
  for (;;) {
    kept.push_back(p[start]);
    if (start + 1 >= end) return;
    int k = end;
    for (;;) {
      bool near = true;
      for (int j = start + 1; j < k && near; ++j) near = PointNearChord(p[j], p[start], p[k], tol);
      if (near) break;
      --k;
    }
    if (k == end) return;
    start = k;
  }
}

}  // namespace

long CSpeedplan::RongHe(std::vector<dpoint2D>& points) {
  return MergePoints(points, m_dMinLen, true);
}

// Each time the length since the last cut exceeds 300, the run up to that point is straightened on
// its own. The rest is straightened last, and the final point is appended.
long CSpeedplan::LaZhi(std::vector<dpoint2D>& points, double tol) {
  if (tol < 0.0001 || points.size() < 3) return 1;
  const int n = static_cast<int>(points.size());
  std::vector<dpoint2D> kept;
  kept.reserve(points.size());
  int start = 0;
  double length = 0.0;
  for (int i = 1; i < n; ++i) {
    length += Distance(points[i - 1], points[i]);
    if (length > 300.0) {
      StraightenRun(start, i, points, tol, kept);
      start = i;
      length = 0.0;
    }
  }
  if (start < n - 1) StraightenRun(start, n - 1, points, tol, kept);
  kept.push_back(points[n - 1]);
  points = std::move(kept);
  return 1;
}

// Sets the closed flag from the contour. For a closed contour and d above 0.001, it clears out and
// collects the combined path's points over its first d of length, ending at the point exactly at
// d. The first path point is not added, and segments of resabs or less are skipped. Example:
// segments 3 and 4 with d = 5 give the end of the first and the point 2 along the second.
// Otherwise out is neither cleared nor filled.
long CSpeedplan::FenKou(SpeedplanPath& path, std::vector<dpoint2D>& out, double d) {
  const auto& c = path.contour;
  path.closed = c.size() > 2 && Distance(c.front(), c.back()) < 0.01;
  if (d <= 0.001 || !path.closed) return 1;
  out.clear();
  double total = 0.0;
  for (std::size_t i = 1; i < path.path.size(); ++i) {
    const dpoint2D& a = path.path[i - 1];
    const dpoint2D& b = path.path[i];
    if (Distance(a, b) <= resabs) continue;
    const double len = Distance(a, b);
    if (total + len < d) {
      total += len;
      out.push_back(b);
    } else {
      out.push_back(Toward(a, b, d - total));
      break;
    }
  }
  return 1;
}

// A null or non-curve entity returns 1 with nothing done; otherwise the closed flag found is
// written back.
long CSpeedplan::FenKou(Dw_Drawable* entity, std::vector<dpoint2D>& out, double d) {
  if (entity == nullptr) return 1;
  SpeedplanPath path = SpeedplanPath::Read(*entity);
  if (!path.geometry) return 1;
  const long r = FenKou(path, out, d);
  path.StoreClosed(*entity);
  return r;
}

// Stages of the test: extents with an aspect between 0.83 and 1.2; each point but the repeated
// last within 20% of the mean half-extent from the box centre; each interior corner within 8° of a
// regular polygon's angle; then a fit check. The closed flag is set whatever the result.
bool CSpeedplan::GeomisCircle(SpeedplanPath& path, double& r) {
  r = 0.0;
  const auto& c = path.contour;
  const int n = static_cast<int>(c.size());
  if (n <= 2 || Distance(c.front(), c.back()) >= 0.01) {
    path.closed = false;
    return false;
  }
  path.closed = true;
  const double w = path.width(), h = path.height();
  if (!(w > 0.0) || !(h > 0.0) || w / h > 1.2 || w / h < 0.83) return false;
  const dpoint2D centre{(path.min_x + path.max_x) / 2, (path.min_y + path.max_y) / 2};
  const double expected_r = (w + h) * 0.25;
  // Example: 37 contour points close 36 sides, so each corner should measure 180 − 10 = 170°.
  const double expected_angle = 180.0 - 360.0 / (n - 1);
  for (int i = 0; i <= n - 2; ++i) {
    const double dc = Distance(c[i], centre);
    if (dc > 1.2 * expected_r || dc < 0.8 * expected_r) return false;
    if (i > 0 && std::fabs(CornerAngle(c[i - 1], c[i], c[i + 1]) - expected_angle) >= 8.0) {
      return false;
    }
  }
  dpoint2D fit_centre;
  double fit_r = 0.0;
  if (!least_square_circle_fit(c.data(), n, fit_centre, fit_r, 0.01)) return false;
  double mean = 0, mean_abs = 0, stddev = 0, variance = 0, max_abs = 0;
  circle_Err_Data(c.data(), n, fit_centre, fit_r, mean, mean_abs, stddev, variance, max_abs);
  // The fitted distances must spread by less than 0.2 and by less than a tenth of the radius; r
  // stays 0 when any stage fails.
  if (stddev < 0.2 && fit_r > 10.0 * stddev) {
    r = fit_r;
    return true;
  }
  return false;
}

bool CSpeedplan::GeomisCircle(Dw_Drawable* entity, double& r) {
  r = 0.0;
  if (entity == nullptr) return false;
  SpeedplanPath path = SpeedplanPath::Read(*entity);
  if (!path.geometry) return false;
  const bool circle = GeomisCircle(path, r);
  path.StoreClosed(*entity);
  return circle;
}

// Corner speed from the per-axis velocity jump. A change of |u1.x − u2.x| on X allows m_dXData
// divided by it (times 1.2 when last_mode_ is 2), Y likewise, and the lower wins. Example: a
// right-angle turn changes both components by 1, giving min(m_dXData, m_dYData). A zero-length
// outgoing edge returns 0 with p untouched.
long CSpeedplan::GetMypointVel(const dpoint2D& prev, MyPoint& p, const dpoint2D& next) {
  const double e1x = p.x - prev.x, e1y = p.y - prev.y;
  const double e2x = next.x - p.x, e2y = next.y - p.y;
  if (std::sqrt(e2x * e2x + e2y * e2y) == 0.0) return 0;
  double lo = m_dStartVel, hi = m_dMaxVel;
  if (m_dStartVel >= m_dMaxVel) lo = hi = m_dMaxVel;
  p.dAngle = CornerAngle(e1x, e1y, e2x, e2y);
  const double k = last_mode_ == 2 ? 1.2 : 1.0;
  const dpoint2D u1 = Unit(e1x, e1y), u2 = Unit(e2x, e2y);
  // An unchanged component leaves that axis at m_dMaxVel; a tiny change gives a huge quotient that
  // the clamp caps.
  const double vx = u1.x != u2.x ? k * m_dXData / std::fabs(u1.x - u2.x) : m_dMaxVel;
  const double vy = u1.y != u2.y ? k * m_dYData / std::fabs(u1.y - u2.y) : m_dMaxVel;
  p.dVel = std::min(vx, vy);
  if (p.dVel > hi) p.dVel = hi;
  if (p.dVel < lo) p.dVel = lo;
  return 1;
}

// The lowest of three values: the centripetal limit sqrt(r·m_dMaxAcc)·k, the speed of the first
// table entry whose half size reaches r, and b. flag marks a result at or below a; a result within
// 0.5 above a is snapped to a. Example: r = 100, m_dMaxAcc = 1000, k = 1, no matching entry and b
// = 500 give 316.2; with a = 316 it becomes 316 and flag is set.
bool CSpeedplan::GetVel(double a, double b, double r, double k,
                        const std::vector<CirclePara>& table, double& out, bool& flag) {
  if (a < 0.0 || b <= 0.0) return false;
  if (r <= 0.0) {
    out = b;
    return true;
  }
  const double h = std::sqrt(std::max(0.0, r * m_dMaxAcc)) * k;
  double l = h;
  for (const CirclePara& entry : table) {
    if (r <= entry.dSize * 0.5) {
      l = entry.dVel;
      break;
    }
  }
  out = std::min(std::min(h, l), b);
  if (out < a) {
    flag = true;
  } else if (out < a + 0.5) {
    out = a;
    flag = true;
  } else {
    flag = false;
  }
  return true;
}

void CSpeedplan::GetStartVel(const std::vector<dpoint2D>& points, double a, double b,
                             std::vector<MyPoint>& out) {
  GetStartVel(points, a, b, PointsOut(out));
}

// Writes every point but the last: the first with speed a and position 1, the rest with b,
// position 2 and style 4.
void CSpeedplan::GetStartVel(const std::vector<dpoint2D>& points, double a, double b,
                             PointsOut out) {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i + 1 < n; ++i) {
    MyPoint rec = CutRecord(points[i]);
    if (i == 0) {
      rec.dVel = a;
      rec.nPos = 1;
      rec.nEnd = 0;
    } else {
      rec.dVel = b;
      rec.nPos = 2;
      rec.nStyle = 4;
    }
    out.push_back(rec);
  }
}

void CSpeedplan::GetEndVel(const std::vector<dpoint2D>& points, double a, double b,
                           const dpoint2D* next, std::vector<MyPoint>& out) {
  GetEndVel(points, a, b, next, PointsOut(out));
}

// The first point takes its corner speed from the last record already in out, capped at b when
// there are middle points; otherwise it gets a. The last point is a non-cutting end with
// m_dNoneVel and m_dNoneAcc. With a next point it gets its corner speed and is followed by a
// target at next with speed a; otherwise it gets a.
void CSpeedplan::GetEndVel(const std::vector<dpoint2D>& points, double a, double b,
                           const dpoint2D* next, PointsOut out) {
  const int n = static_cast<int>(points.size());
  if (n < 2) return;
  MyPoint first = CutRecord(points[0]);
  first.nPos = 2;
  if (!out.empty() && GetMypointVel(At(out.back()), first, points[1])) {
    if (n >= 3) first.dVel = std::min(first.dVel, b);
  } else {
    first.dVel = a;
  }
  out.push_back(first);
  for (int i = 1; i + 1 < n; ++i) {
    MyPoint rec = CutRecord(points[i]);
    rec.dVel = b;
    rec.nStyle = 4;
    rec.nPos = 2;
    out.push_back(rec);
  }
  MyPoint last = CutRecord(points[n - 1]);
  last.nPos = 3;
  last.nEnd = 1;
  last.bCut = 0;
  last.dMaxVel = m_dNoneVel;
  last.dAcc = m_dNoneAcc;
  if (next != nullptr && GetMypointVel(points[n - 2], last, *next)) {
    out.push_back(last);
    out.push_back(TravelTarget(*next, a));
  } else {
    last.dVel = a;
    out.push_back(last);
  }
}

MyPoint CSpeedplan::CutRecord(const dpoint2D& p) const {
  MyPoint rec;
  rec.x = p.x;
  rec.y = p.y;
  rec.bCut = 1;
  rec.dMaxVel = m_dMaxVel;
  rec.dAcc = m_dMaxAcc;
  return rec;
}

MyPoint CSpeedplan::TravelTarget(const dpoint2D& p, double vs) const {
  MyPoint t = CutRecord(p);
  t.dVel = vs;
  t.dMaxVel = m_dNoneVel;
  t.dAcc = m_dNoneAcc;
  t.nPos = 1;
  t.nEnd = 0;
  return t;
}

namespace {

// Rounds qualifying corners of in into out (three points each).
void SmoothCorners(const std::vector<dpoint2D>& in, std::vector<dpoint2D>& out, double min_angle,
                   double max_angle, double max_len, double cut) {
  // Each qualifying interior corner becomes three points. q1 and q2 sit back from p along its
  // edges by a third of the edge, capped at cut. The third lies halfway between p and the midpoint
  // of q1 and q2. Corners are judged on the input points, and each rounded one adds two points.
  out.clear();
  const std::size_t n = in.size();
  if (n == 0) return;
  out.push_back(in[0]);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const dpoint2D &a = in[i - 1], &p = in[i], &b = in[i + 1];
    const double lin = Distance(a, p), lout = Distance(p, b);
    const double angle = CornerAngle(a, p, b);
    if (angle < min_angle || angle > max_angle || lin > max_len || lout > max_len || lin < resnor ||
        lout < resnor) {
      out.push_back(p);
      continue;
    }
    const dpoint2D q1 = Toward(p, a, std::min(lin / 3.0, cut));
    const dpoint2D q2 = Toward(p, b, std::min(lout / 3.0, cut));
    const dpoint2D mid{(q1.x + q2.x) / 2, (q1.y + q2.y) / 2};
    out.push_back(q1);
    out.push_back({p.x + (mid.x - p.x) / 2, p.y + (mid.y - p.y) / 2});
    out.push_back(q2);
  }
  if (n > 1) out.push_back(in[n - 1]);
}

}  // namespace

long CSpeedplan::SmoothList(dpoint2D* points, int& count, int capacity) {
  if (points == nullptr || count < 3) return 1;
  std::vector<dpoint2D> in(points, points + count), out;
  SmoothCorners(in, out, 120.0, 175.0, 3.0, 0.3);
  // The array is left as it was and 0 returned when the rounded list exceeds capacity.
  if (static_cast<int>(out.size()) > capacity) return 0;
  std::copy(out.begin(), out.end(), points);
  count = static_cast<int>(out.size());
  return 1;
}

long CSpeedplan::SmoothList(std::vector<dpoint2D>& points) {
  if (points.size() < 3) return 1;
  std::vector<dpoint2D> out;
  SmoothCorners(points, out, 1.0, 179.0, std::numeric_limits<double>::infinity(), 0.2);
  points = std::move(out);
  return 1;
}

// Angle in radians between two 2- or 3-vectors. The cosine is clamped so rounding cannot push acos
// out of range. Other sizes or a zero vector give 0.
double CSpeedplan::angle_between_My(const double* a, const double* b, int n) const {
  if (n != 2 && n != 3) return 0.0;
  double dot = 0, la = 0, lb = 0;
  for (int i = 0; i < n; ++i) {
    dot += a[i] * b[i];
    la += a[i] * a[i];
    lb += b[i] * b[i];
  }
  if (la == 0.0 || lb == 0.0) return 0.0;
  return std::acos(Clamp(dot / (std::sqrt(la) * std::sqrt(lb)), -1.0, 1.0));
}
