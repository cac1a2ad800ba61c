// Older exported path builders. Nothing in the program calls them; they
// read the entity's own contour (no leads, no next entity).
#include <algorithm>
#include <cmath>

#include "path_merge.h"
#include "plan_geometry.h"
#include "speedplan/planner/speedplan.h"

using namespace speedplan_detail;

namespace {

// Bins differ from AngleClass: below 20 gives 0, 120 to 140 gives 130, and 140 to 150 gives 150.
// For example, 145 gives 150, 179 gives 175, and 180 or more gives 180.
int OlderAngleClass(double a) {
  static constexpr struct {
    double below;
    int q;
  } kClasses[] = {{20, 0},    {40, 20},   {60, 40},   {80, 60},   {100, 80},  {120, 100},
                  {140, 130}, {150, 150}, {160, 160}, {165, 165}, {170, 170}, {180, 175}};
  for (const auto& c : kClasses)
    if (a < c.below) return c.q;
  return 180;
}

// A zero component counts as being on either side.
bool BothOneSide(double u, double w) {
  return (u >= 0 && w >= 0) || (u <= 0 && w <= 0);
}

double CosDeg(double q) {
  return std::cos(q * M_PI / 180.0);
}

// Sum of the segment lengths; 0 for fewer than two points.
double PathLength(const std::vector<dpoint2D>& pts) {
  double total = 0.0;
  for (std::size_t i = 1; i < pts.size(); ++i) total += Distance(pts[i - 1], pts[i]);
  return total;
}

// Marks runs in nRun: 0 a long segment, 1 short segments that add up to a
// straight stretch, 2 a short segment before a corner, 3 inside a run.
void MarkRuns(std::vector<MyPoint>& recs) {
  // dRadius here holds the length from a record to the next one, as OlderPreprocess fills it. The
  // final record is never marked by this loop and keeps whatever nRun it had.
  const int last = static_cast<int>(recs.size()) - 1;
  const auto straight = [&](int j) { return recs[j].dAngle > 169.0; };
  int i = 0;
  bool after_short = false;
  while (i < last) {
    if (after_short) {
      // After a short segment that ends in a run, later short, bent records (length up to 5, angle
      // under 169.5) are absorbed as inside it.
      if (recs[i].dRadius <= 5.0 && recs[i].dAngle < 169.5) {
        recs[i++].nRun = 3;
        continue;
      }
      after_short = false;
    }
    const double len = recs[i].dRadius;
    int j = i + 1;
    // A long segment swallows the straight records after it (angle over 169).
    if (len > 5.0) {
      recs[i].nRun = 0;
      while (j < last && straight(j)) recs[j++].nRun = 3;
      i = j;
    } else if (recs[i + 1].dAngle < 169.0) {
      recs[i].nRun = 2;
      i = j;
      after_short = true;
    } else {
      // Short segments joined by straight corners are summed. Lengths 2, 2, 2 reach 6 and give
      // mark 1; lengths 2, 2 reach only 4 and give mark 2, as if before a corner.
      double sum = len;
      while (j < last && straight(j)) {
        recs[j].nRun = 3;
        sum += recs[j++].dRadius;
      }
      recs[i].nRun = sum >= 5.0 ? 1 : 2;
      after_short = sum < 5.0;
      i = j;
    }
  }
}

void AssignAccelerations(std::vector<MyPoint>& recs, double amax, double amin) {
  // Starts at -2 so that the first mark-2 record is never demoted.
  int previous = -2;  // mark of the last record not marked 3
  double given = 0.0;
  for (MyPoint& r : recs) {
    if (r.nRun == 3) continue;
    // Among records not marked 3, every mark 2 that directly follows another mark 2 is demoted to
    // 3 with the low acceleration.
    if (r.nRun == 2 && previous == 2) {
      r.nRun = 3;
      r.dAcc = given = amin;
    } else if (r.nRun == 0 || r.nRun == 1) {
      r.dAcc = given = amax;
      previous = r.nRun;
    } else if (r.nRun == 2) {
      r.dAcc = given = amin;
      previous = 2;
    } else {
      // Any other mark, such as one MarkRuns left unset, takes the acceleration given last.
      r.dAcc = given;
      previous = r.nRun;
    }
  }
}

}  // namespace

// Corner speed at b on the path a to b to c; u and w are the unit directions in and out. It always
// returns 1 and overwrites out.
long CSpeedplan::GetMaxVel(const dpoint2D& a, const dpoint2D& b, const dpoint2D& c, double& out,
                           double limit) {
  const double vmax = m_dMaxVel;
  const double lin = Distance(a, b), lout = Distance(b, c);
  const dpoint2D u = Unit(b.x - a.x, b.y - a.y), w = Unit(c.x - b.x, c.y - b.y);
  const double angle = CornerAngle(a, b, c);
  // The cap at 170 keeps cos(q) + 1 above 0 in the short-segment branch.
  const int q = std::min(OlderAngleClass(angle), 170);
  double v;
  const auto root_x = [&] {
    return BothOneSide(u.x, w.x) ? m_dXData / std::fabs(u.x * u.x - w.x * w.x)
                                 : 0.5 * m_dXData * std::sqrt(1.0 / (u.x * u.x + w.x * w.x));
  };
  const auto root_y = [&] {
    return BothOneSide(u.y, w.y) ? m_dYData * std::sqrt(1.0 / std::fabs(u.y * u.y - w.y * w.y))
                                 : m_dYData * std::sqrt(1.0 / (u.y * u.y + w.y * w.y));
  };
  if (u.x == w.x && u.y == w.y) {
    v = vmax;
  } else if (lin + lout > 2.0) {
    // With segments totalling more than 2, an axis whose direction component changes by 0.1 or
    // less does not limit the speed.
    const double vx = std::fabs(u.x - w.x) <= 0.1 ? vmax : std::min(root_x(), vmax);
    const double vy = std::fabs(u.y - w.y) <= 0.1 ? vmax : std::min(root_y(), vmax);
    v = std::min(vx, vy);
  } else if (lin + lout == 2.0) {
    const double mx = std::fabs(u.x - w.x), my = std::fabs(u.y - w.y);
    const double vx = mx > 0.4 ? root_x() : (mx <= 0.2 ? vmax : m_dXData / mx);
    const double vy = my > 0.4 ? root_y() : (my <= 0.2 ? vmax : m_dYData / my);
    v = std::min(vx, vy);
  } else {
    // Example: q = 90 gives cos 0, so v = 2 * m_dYData; q = 0 (angles under 20) gives v =
    // m_dYData.
    v = 2.0 * m_dYData / (CosDeg(q) + 1.0);
  }
  if (v > vmax) v = vmax;
  // The lower limit is applied after the vmax cap, so it wins when limit exceeds vmax. The radius
  // cap below can still take v under limit.
  if (v < limit) v = limit;
  double r = 0.0;
  if (CircleRadius(a, b, c, r)) v = std::min(v, std::min(r * m_dCure, vmax));
  out = v;
  return 1;
}

// The older corner rule at record i (Y factor and threshold differ between
// the two builders). `reversal` carries the reversal mark between corners.
double CSpeedplan::OlderCorner(const std::vector<dpoint2D>& c, int i, double vs, double y_factor,
                               double y_threshold, bool& reversal, double& angle) {
  const double vmax = m_dMaxVel;
  // When last_mode_ is 2, the radius cap is 1.2 times looser.
  const double cure = last_mode_ == 2 ? m_dCure * 1.2 : m_dCure;
  const dpoint2D &p0 = c[i - 1], &p1 = c[i], &p2 = c[i + 1];
  const double lin = Distance(p0, p1), lout = Distance(p1, p2);
  const dpoint2D u = Unit(p1.x - p0.x, p1.y - p0.y), w = Unit(p2.x - p1.x, p2.y - p1.y);
  angle = CornerAngle(p0, p1, p2);
  const double q = OlderAngleClass(angle);
  // A mostly vertical entry whose vertical component swings by more than 0.8 sets the mark. Only
  // the long branch or the short reversal branch clears it, so past an equal-direction corner it
  // carries on to the next.
  if (std::fabs(u.y) > 0.6 && std::fabs(u.y - w.y) > 0.8) reversal = true;
  const bool equal = same_vector(Gk_Vec(u.x, u.y, 0), Gk_Vec(w.x, w.y, 0), resabs);
  double v;
  if (equal) {
    v = vmax;
  } else if (lin + lout >= 4.0) {
    double vx = vmax, vy = vmax;
    if (std::fabs(u.x - w.x) > 0.1) {
      vx = BothOneSide(u.x, w.x) ? m_dXData / std::fabs(u.x * u.x - w.x * w.x)
                                 : 0.5 * m_dXData * std::sqrt(1.0 / (u.x * u.x + w.x * w.x));
    }
    if (std::fabs(u.y - w.y) > y_threshold) {
      vy = BothOneSide(u.y, w.y)
               ? y_factor * m_dYData * std::sqrt(1.0 / std::fabs(u.y * u.y - w.y * w.y))
               : m_dYData * std::sqrt(1.0 / (u.y * u.y + w.y * w.y));
    }
    v = std::min(vx, vy);
    if (reversal) {
      // cos(q) + 2 is at least 1, so a reversal caps the speed at m_dYData or lower.
      v = std::min(v, m_dYData / (CosDeg(q) + 2.0));
      reversal = false;
    }
    v = std::min(v, vmax);
  } else if (reversal) {
    v = m_dYData / (CosDeg(q) + 2.0);
    reversal = false;
  } else {
    const double den = CosDeg(q) + 1.0;
    // q here is not capped, so a class of 180 makes den 0 and falls back to vmax. Neither short
    // branch caps at vmax; OlderPreprocess clamps every speed afterwards.
    v = den > 0.0 ? 2.0 * m_dYData / den : vmax;
  }
  double r = 0.0;
  if (CircleRadius(p0, p1, p2, r)) {
    // Tight arcs get a larger factor: r = 1.5 with cure 10 gives round(1.5 * 10 * 2) = 30. The arc
    // only ever lowers v, and never below vs.
    const double scale = r < 2.0 ? 2.0 : (r < 4.0 ? 1.5 : 1.0);
    const double arc = std::min(std::round(r * cure * scale), vmax);
    if (arc < v) v = std::max(arc, vs);
  }
  return v;
}

long CSpeedplan::OlderPreprocess(SpeedplanPath& path, std::vector<MyPoint>& out,
                                 const dpoint2D* endTarget, double endVelCap, double endAcc,
                                 double overcut, double) {
  out.clear();
  // Returns 0 when disabled and 1 for a non-geometry path (out empty) or a finished plan. It
  // returns 3 when the contour is too short or merges to one point, and 2 for the single-speed
  // list used when the start speed already reaches vmax.
  if (!m_bEnable) return 0;
  if (!path.geometry) return 1;
  std::vector<dpoint2D> c = path.contour;
  if (c.size() < 2 || PathLength(c) <= m_dMinLen) return 3;
  // An overcut of at least 0.01 appends the FenKou stretch to the contour before merging.
  if (overcut >= 0.01) {
    std::vector<dpoint2D> stretch;
    FenKou(path, stretch, overcut);
    c.insert(c.end(), stretch.begin(), stretch.end());
  }
  if (MergePoints(c, m_dMinLen, true) == 3) return 3;
  const int n = static_cast<int>(c.size());
  const double vmax = m_dMaxVel, amax = m_dMaxAcc;
  const Gk_Pt position = endTarget ? ToPt(*endTarget) : Gk_Pt();
  if (m_dStartVel >= vmax) {
    OneSpeedList(c, vmax, out);
    Jianxi(out, position);
    return 2;
  }
  const double vs = m_dStartVel;
  for (int i = 0; i < n; ++i) {
    MyPoint rec = CutRecord(c[i]);
    rec.dVel = 0.0;
    rec.nPos = 2;
    // The segment length to the next point, read by MarkRuns; the last record gets 0.
    rec.dRadius = i + 1 < n ? Distance(c[i], c[i + 1]) : 0.0;
    out.push_back(rec);
  }
  out.front().dVel = vs;
  out.front().nPos = 1;
  out.front().nEnd = 0;
  out.back().dVel = vs;
  out.back().nPos = 0;
  out.back().nEnd = 1;
  out.back().bCut = 0;
  bool reversal = false;
  for (int i = 1; i + 1 < n; ++i) {
    // With an end target, the Y rule uses factor 2 and threshold 0.03; without one, factor 4 and
    // threshold 0.1.
    out[i].dVel = endTarget ? OlderCorner(c, i, vs, 2.0, 0.03, reversal, out[i].dAngle)
                            : OlderCorner(c, i, vs, 4.0, 0.1, reversal, out[i].dAngle);
  }
  if (endTarget != nullptr) {
    const double g = Distance(c[n - 1], *endTarget);
    // End speed reachable from vs over the gap to the target at endAcc. Example: vs = 10, gap 5,
    // endAcc 100 gives sqrt(100 + 1000), about 33.2, before the caps and the corner speed toward
    // the target.
    double v = std::sqrt(std::max(0.0, vs * vs + 2.0 * g * endAcc));
    v = std::min(std::min(v, endVelCap), vmax);
    if (n >= 2) {
      double corner = v;
      GetMaxVel(c[n - 2], c[n - 1], *endTarget, corner, vs);
      v = std::min(v, corner);
    }
    out.back().dVel = v;
  }
  // Every speed ends in [vs, vmax]; vs < vmax holds here because equality or more returned
  // earlier.
  for (MyPoint& rec : out) rec.dVel = Clamp(rec.dVel, vs, vmax);
  Jianxi(out, position);
  // The order matters: MarkRuns reads the speeds and lengths, AssignAccelerations reads its marks,
  // and RebuildRuns reads both.
  MarkRuns(out);
  AssignAccelerations(out, amax, m_dMinAcc);
  RebuildRuns(out);
  return 1;
}

// Refills `recs` with the runs opened up: a run that starts at a long segment
// or a long straight stretch gets a record 2 mm in where the full
// acceleration takes over, and its end a record 2 mm before the next run.
void CSpeedplan::RebuildRuns(std::vector<MyPoint>& recs) {
  // Works from a copy of the records; cum[i] is the path length from the first record to record i.
  const std::vector<MyPoint> in = recs;
  const int n = static_cast<int>(in.size());
  std::vector<double> cum(n, 0.0);
  for (int i = 1; i < n; ++i) cum[i] = cum[i - 1] + Distance(in[i - 1], in[i]);
  const double amax = m_dMaxAcc, amin = m_dMinAcc;
  // A new record d along the segment from record `from` to the next, at full speed with the given
  // acceleration.
  const auto inner = [&](int from, double d, double acc) {
    MyPoint r = CutRecord(Toward(At(in[from]), At(in[from + 1]), d));
    r.dVel = r.dMaxVel = m_dMaxVel;
    r.dAcc = acc;
    return r;
  };
  std::vector<MyPoint> work = in;
  recs.clear();
  int k = 0;
  while (k < n) {
    const int mark = work[k].nRun;
    // Records outside a run start are copied with the low acceleration.
    if (mark != 0 && mark != 1) {
      recs.push_back(work[k]);
      recs.back().dAcc = amin;
      ++k;
      continue;
    }
    const int s = k;
    int e = s + 1;
    while (e < n && work[e].nRun != 0 && work[e].nRun != 1 && work[e].nRun != 2) ++e;
    // Head: the first 2 mm of the run.
    int head_end = s + 1;
    recs.push_back(work[s]);
    recs.back().dAcc = amin;
    // A long-segment run gets one record 2 mm in where the full acceleration takes over.
    if (mark == 0) {
      if (s + 1 < n) recs.push_back(inner(s, 2.0, amax));
    } else {
      // A straight-stretch run walks its segments until the length from s reaches 1.5. Up to 2.5,
      // the record there takes the full acceleration; past 2.5, a new record goes 2 mm from s.
      // Example: lengths 1 and 3 put it 1 mm into the second segment.
      for (int j = s; j + 1 < e; ++j) {
        const double to_end = cum[j + 1] - cum[s];
        if (j > s) {
          recs.push_back(work[j]);
          recs.back().dAcc = amin;
        }
        head_end = j + 1;
        if (to_end < 1.5) continue;
        if (to_end <= 2.5) {
          recs.push_back(work[j + 1]);
          recs.back().dAcc = amax;
          head_end = j + 2;
        } else {
          recs.push_back(inner(j, 2.0 - (cum[j] - cum[s]), amax));
        }
        break;
      }
    }
    // Tail: the last 2 mm before the next run.
    int split_after = -1;
    MyPoint split;
    // There is no tail when the run reaches the end of the records.
    if (e < n) {
      work[e].dAcc = amin;
      for (int t = e - 1; t >= head_end; --t) {
        const double back = cum[e] - cum[t];
        // Records within 2.5 mm of the next run get the low acceleration, stopping at the first
        // one at least 1.5 back. Example: a final segment of 4 gets a split 2 mm in, which is 2 mm
        // before e.
        if (back > 2.5) {
          split = inner(t, Distance(in[t], in[t + 1]) - (2.0 - (cum[e] - cum[t + 1])), amin);
          split_after = t;
          break;
        }
        work[t].dAcc = amin;
        if (back >= 1.5) break;
      }
    }
    for (int j = head_end; j < e; ++j) {
      recs.push_back(work[j]);
      if (j == split_after) recs.push_back(split);
    }
    k = e;
  }
}

// Builds a plain list: every merged point runs at the start speed (capped at vmax) with no
// acceleration, and only the last record ends the path. No corner speeds are computed.
long CSpeedplan::GetZhenJinLinesOneData(SpeedplanPath& path, std::vector<MyPoint>& out,
                                        double overcut, double) {
  out.clear();
  if (!m_bEnable) return 0;
  if (!path.geometry) return 1;
  std::vector<dpoint2D> c = path.contour;
  if (overcut >= 0.01) {
    std::vector<dpoint2D> stretch;
    FenKou(path, stretch, overcut);
    c.insert(c.end(), stretch.begin(), stretch.end());
  }
  // Returns 3 for an empty contour or one that merges to a single point; the merge here does not
  // keep points before long segments.
  if (c.empty() || MergePoints(c, m_dMinLen, false) == 3) return 3;
  const double vs = std::min(m_dStartVel, m_dMaxVel);
  for (std::size_t i = 0; i < c.size(); ++i) {
    MyPoint rec = CutRecord(c[i]);
    rec.dVel = vs;
    rec.dAcc = 0.0;
    rec.nPos = 1;
    rec.nEnd = 0;
    if (i + 1 == c.size()) {
      rec.nPos = 0;
      rec.nEnd = 1;
      rec.bCut = 0;
      rec.nRamp = 0;
    }
    out.push_back(rec);
  }
  return 1;
}

long CSpeedplan::GetPreLinesVel_one_new(Dw_Drawable* entity, std::vector<MyPoint>& out,
                                        std::vector<Gk_Pt>&, int& count, Gk_Pt position,
                                        double overcut, double second, bool) {
  // Clears count and out first. A null entity returns 1 unless planning is disabled, in which case
  // it returns 0.
  count = 0;
  out.clear();
  if (!m_bEnable) return 0;
  if (entity == nullptr) return 1;
  SpeedplanPath path = SpeedplanPath::Read(*entity);
  Jianxi(out, position);
  // No end target, so the corner rule uses factor 4 and threshold 0.1 throughout.
  const long r = OlderPreprocess(path, out, nullptr, 0.0, 0.0, overcut, second);
  if (path.geometry) path.StoreClosed(*entity);
  return r;
}

long CSpeedplan::GetPreLinesVel_one1_new(Dw_Drawable* entity, std::vector<MyPoint>& out,
                                         std::vector<Gk_Pt>&, int& count, Gk_Pt position,
                                         double endVelCap, double endAcc, double overcut,
                                         double second, bool) {
  count = 0;
  out.clear();
  if (!m_bEnable) return 0;
  if (entity == nullptr) return 1;
  SpeedplanPath path = SpeedplanPath::Read(*entity);
  // The given position becomes the end target, so the last speed is set by the reach toward it.
  const dpoint2D target{position.x(), position.y()};
  const long r = OlderPreprocess(path, out, &target, endVelCap, endAcc, overcut, second);
  if (path.geometry) path.StoreClosed(*entity);
  return r;
}

// Reads the entity, plans it with the path overload and writes the closed flag back when the
// entity was geometry.
long CSpeedplan::GetZhenJinLinesOneData(Dw_Drawable* entity, std::vector<MyPoint>& out, int& count,
                                        Gk_Pt, double overcut, double second, bool) {
  count = 0;
  out.clear();
  if (!m_bEnable) return 0;
  if (entity == nullptr) return 1;
  SpeedplanPath path = SpeedplanPath::Read(*entity);
  const long r = GetZhenJinLinesOneData(path, out, overcut, second);
  if (path.geometry) path.StoreClosed(*entity);
  return r;
}
