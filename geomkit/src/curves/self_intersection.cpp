// Self-intersections and line sweeps.
#include <cmath>
#include <vector>

#include "geomkit/curves/curve_intersection.h"
#include "geomkit/curves/nurbs.h"

namespace {

// Two parameters are different places of the curve when the arc between
// them (speed at the middle times the parameter gap) exceeds tolerance.
bool apart(const CCurve& c, double t1, double t2, double tolerance) {
  CPoint3 p, d;
  // Without a tangent only the raw parameter gap counts. E.g. speed 5 and gap 0.01 give an arc of
  // 0.05, which is not apart at tolerance 0.1.
  if (c.eval_tangent((t1 + t2) / 2.0, p, d) != kCurveOk) return std::fabs(t2 - t1) > kCurveTol;
  return vec_length(d) * std::fabs(t2 - t1) > tolerance;
}

// Both parameters go in sorted, with kCurveMergeTol as insert_sorted's tolerance; the second goes
// in only if the first succeeded.
int insert_both(CRealArray& list, double t1, double t2) {
  int where = 0;
  int s = list.insert_sorted(t1, kCurveMergeTol, where);
  if (s == kCurveOk) s = list.insert_sorted(t2, kCurveMergeTol, where);
  return s;
}

}  // namespace

// Refines every ordered pair of distinct sample parameters as a meeting of the curve with itself,
// so each pair is tried both ways. Results whose parameters differ by more than kCurveTol are
// added to list, which is not cleared.
int CCurve::self_intersections(CRealArray& list, double tolerance) const {
  CRealArray seeds;
  int s = sample_params(seeds);
  if (s != kCurveOk) return s;
  for (int i = 0; i < seeds.count(); ++i) {
    for (int j = 0; j < seeds.count(); ++j) {
      if (i == j) continue;
      double t1 = 0.0, t2 = 0.0;
      if (refine_pair(this, this, seeds[i], seeds[j], t1, t2, tolerance) != kCurveOk) continue;
      if (std::fabs(t1 - t2) > kCurveTol) {
        s = insert_both(list, t1, t2);
        if (s != kCurveOk) return s;
      }
    }
  }
  return kCurveOk;
}

// Refines only pairs of spans more than p apart whose control boxes overlap, from p × p seeds
// inside each span, then tests each end against the rest of the curve. Found pairs are added to
// list without clearing it.
int CNURBS::self_intersections(CRealArray& list, double tolerance) const {
  if (knots_ == nullptr) return kCurveBadArgument;
  const int p = degree();
  // The non-empty spans inside the range with their control extents.
  struct Span {
    double lo, hi;
    int index;
    CExtent2 box;
  };
  std::vector<Span> spans;
  int first = 0;
  int s = knots_->find_span(t_min_, first);
  if (s != kCurveOk) return s;
  const int limit = first + 20 * (control_count() + p + 1);
  for (int i = first; i < limit && knot(i) < t_max_; ++i) {
    const double lo = std::fmax(knot(i), t_min_), hi = std::fmin(knot(i + 1), t_max_);
    if (!(hi > lo)) continue;
    Span sp{lo, hi, i, {}};
    // The box of the span's p + 1 control points stands for the span.
    for (int j = i - p; j <= i; ++j) sp.box.grow(control_point(j));
    spans.push_back(sp);
  }
  for (size_t a = 0; a < spans.size(); ++a) {
    for (size_t b = a + 1; b < spans.size(); ++b) {
      // Spans within p of each other share control points, so their boxes would always overlap;
      // they are skipped.
      if (spans[b].index - spans[a].index <= p || !spans[a].box.overlaps(spans[b].box)) continue;
      for (int i = 1; i <= p; ++i) {
        for (int j = 1; j <= p; ++j) {
          // Interior fractions i/(p + 1): for p = 3 the seeds sit at 1/4, 1/2 and 3/4 of each
          // span, giving 9 pairs.
          const double s1 = spans[a].lo + (spans[a].hi - spans[a].lo) * i / (p + 1);
          const double s2 = spans[b].lo + (spans[b].hi - spans[b].lo) * j / (p + 1);
          double t1 = 0.0, t2 = 0.0;
          if (refine_pair(this, this, s1, s2, t1, t2, tolerance) != kCurveOk) continue;
          if (!apart(*this, t1, t2, tolerance)) continue;
          s = insert_both(list, t1, t2);
          if (s != kCurveOk) return s;
        }
      }
    }
  }
  // An end on another part of the curve (not for a whole closed period).
  const bool whole_period =
      period_ != 0.0 && std::fabs((t_max_ - t_min_) - period_) <= kCurveTol * std::fabs(period_);
  if (whole_period) return kCurveOk;
  CRealArray seeds;
  s = sample_params(seeds);
  if (s != kCurveOk) return s;
  // Each end records only the first sample that is apart from it and whose closest point lies
  // within tolerance and is itself apart.
  for (double end : {t_min_, t_max_}) {
    CPoint3 q;
    if (eval_point(end, q) != kCurveOk) continue;
    for (int i = 0; i < seeds.count(); ++i) {
      if (!apart(*this, end, seeds[i], tolerance)) continue;
      CPoint3 foot;
      double t = 0.0, dsq = 0.0;
      if (closest_point_from(q, seeds[i], foot, t, dsq) != kCurveOk) continue;
      if (dsq < tolerance * tolerance && apart(*this, end, t, tolerance)) {
        s = insert_both(list, end, t);
        if (s != kCurveOk) return s;
        break;
      }
    }
  }
  return kCurveOk;
}

// --- line sweeps -------------------------------------------------------------------------

int CCurve::ray_hits(const CCurve& other, int keep_zero, double& min_pos, double& max_pos,
                     double& max_neg, double& min_neg) const {
  CRealArray mine, theirs;
  const int s = intersect_curves(this, &other, mine, theirs, kCurveTol);
  if (s != kCurveOk) return s;
  // When keep_zero is set, a slot near zero stays put; otherwise it takes t when t is better.
  auto keep = [&](double& slot, double t, bool better) {
    if (keep_zero && std::fabs(slot) <= kCurveTol) return;
    if (better) slot = t;
  };
  for (int i = 0; i < theirs.count(); ++i) {
    const double t = theirs[i];
    // t = 0 counts as both positive and negative.
    if (t >= 0.0) {
      keep(min_pos, t, t < min_pos);
      keep(max_pos, t, t > max_pos);
    }
    if (t <= 0.0) {
      keep(max_neg, t, t > max_neg);
      keep(min_neg, t, t < min_neg);
    }
  }
  return kCurveOk;
}

// Collects the line parameters where the line crosses this curve within its range, only those
// above kCurveTol, sorted into list. Each non-empty span is sampled 3p times; a sign change of the
// distance to the line gives linear seeds for refine_pair on both curves.
int CNURBS::intersect_line(const CCurve& line, CRealArray& list) const {
  CPoint3 o, d, unused;
  if (line.curve_kind() != kLine || line.curve_origin(o) != kCurveOk ||
      line.curve_axes(d, unused) != kCurveOk || knots_ == nullptr) {
    return kCurveNotProvided;
  }
  const CPoint3 side = vec_perp(d);  // signed distances to the line's plane
  const int p = degree();
  const int m = control_count();
  for (int i = 0; i < m + p; ++i) {
    const double lo = std::fmax(knot(i), t_min_), hi = std::fmin(knot(i + 1), t_max_);
    if (!(hi > lo)) continue;
    const int steps = 3 * p;
    CPoint3 prev;
    eval_point(lo, prev);
    double prev_d = vec_dot(prev - o, side);
    for (int k = 1; k <= steps; ++k) {
      const double t = lo + (hi - lo) * k / steps;
      CPoint3 q;
      eval_point(t, q);
      const double dq = vec_dot(q - o, side);
      if ((prev_d <= 0.0 && dq >= 0.0) || (prev_d >= 0.0 && dq <= 0.0)) {
        // E.g. prev_d = 2, dq = −1: f = 2/3, so the seed lies a third of a step before t. Equal
        // distances, both zero here, take the middle.
        const double f = prev_d == dq ? 0.5 : prev_d / (prev_d - dq);
        const double seed = t - (hi - lo) / steps * (1.0 - f);
        const CPoint3 at = prev + f * (q - prev);
        // Line parameter of the interpolated crossing point, by projection on d.
        const double seed_line = vec_dot(at - o, d) / vec_dot(d, d);
        double t1 = 0.0, t2 = 0.0;
        if (refine_pair(this, &line, seed, seed_line, t1, t2, kCurveTol) == kCurveOk &&
            t2 > kCurveTol) {
          int where = 0;
          const int s = list.insert_sorted(t2, kCurveTol, where);
          if (s != kCurveOk) return s;
        }
      }
      prev = q;
      prev_d = dq;
    }
  }
  return kCurveOk;
}

int CNURBS::ray_hits(const CCurve& other, int keep_zero, double& min_pos, double& max_pos,
                     double& max_neg, double& min_neg) const {
  // Lines go through intersect_line, which yields only parameters above kCurveTol, so only the
  // positive slots can change.
  if (other.curve_kind() != kLine) {
    return CCurve::ray_hits(other, keep_zero, min_pos, max_pos, max_neg, min_neg);
  }
  CRealArray hits;
  const int s = intersect_line(other, hits);
  if (s != kCurveOk) return s;
  for (int i = 0; i < hits.count(); ++i) {
    const double t = hits[i];
    if (!(keep_zero && std::fabs(min_pos) <= kCurveTol) && t < min_pos) min_pos = t;
    if (!(keep_zero && std::fabs(max_pos) <= kCurveTol) && t > max_pos) max_pos = t;
  }
  return kCurveOk;
}

int CCurve::intersect_line(const CCurve&, CRealArray&) const {
  return kCurveNotProvided;
}
