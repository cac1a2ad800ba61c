#include "path_merge.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "plan_geometry.h"

namespace {

bool SameWithin(const dpoint2D& a, const dpoint2D& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

double Cross(const dpoint2D& a, const dpoint2D& b) {
  return a.x * b.y - a.y * b.x;
}

// The chords from the last kept point that pass within the tolerance of
// every point skipped since: an arc of directions from `lo_` counter-clockwise
// to `hi_` (narrower than a half turn, so that two cross products tell what
// lies inside), and a least length, so that each skipped point lies beside
// the chord and not beyond its end. One test per skipped point, however many
// points a run skips.
class SkippedPoints {
 public:
  explicit SkippedPoints(double tolerance) : tol_(tolerance) {}

  void Restart(const dpoint2D& kept) {
    from_ = kept;
    bounded_ = false;
    empty_ = false;
    reach2_ = 0.0;
  }

  // Adds a skipped point; false when the chord to `next` would leave one of
  // the skipped points farther than the tolerance.
  bool SkipFor(const dpoint2D& q, const dpoint2D& next) {
    const dpoint2D v{q.x - from_.x, q.y - from_.y};
    const double d2 = v.x * v.x + v.y * v.y;
    if (d2 > tol_ * tol_) Narrow(v, d2);  // nearer ones lie within the tolerance of every chord
    if (!bounded_) return true;
    if (empty_) return false;
    const dpoint2D w{next.x - from_.x, next.y - from_.y};
    return w.x * w.x + w.y * w.y >= reach2_ && Inside(w, lo_, hi_);
  }

 private:
  // Inside the arc from a counter-clockwise to b (narrower than a half turn).
  static bool Inside(const dpoint2D& v, const dpoint2D& a, const dpoint2D& b) {
    return Cross(a, v) >= 0.0 && Cross(v, b) >= 0.0;
  }

  // The directions whose lines pass within the tolerance of the point at v
  // (d2 its squared distance): its direction turned either way by
  // asin(tol / d). Only the sides of the bounds count, so they are kept at
  // d² times their unit length, which spares a root and a division.
  void Narrow(const dpoint2D& v, double d2) {
    const double e = std::sqrt(d2 - tol_ * tol_), t = tol_;
    const dpoint2D lo{v.x * e + v.y * t, v.y * e - v.x * t};
    const dpoint2D hi{v.x * e - v.y * t, v.y * e + v.x * t};
    reach2_ = std::max(reach2_, d2);
    if (!bounded_) {
      lo_ = lo;
      hi_ = hi;
      bounded_ = true;
      return;
    }
    if (empty_) return;
    // Of two such arcs, the later start and the earlier end: each lies inside
    // the other arc, or the arcs do not meet.
    if (Inside(lo, lo_, hi_)) {
      lo_ = lo;
    } else if (!Inside(lo_, lo, hi)) {
      empty_ = true;
      return;
    }
    if (Inside(hi, lo_, hi_)) {
      hi_ = hi;
    } else if (!Inside(hi_, lo, hi)) {
      empty_ = true;
    }
  }

  double tol_;
  dpoint2D from_{};
  bool bounded_ = false;
  bool empty_ = false;
  dpoint2D lo_{}, hi_{};
  double reach2_ = 0.0;  // squared
};

}  // namespace

long speedplan_detail::MergePoints(std::vector<dpoint2D>& pts, double step, bool keep_before_long,
                                   double corner_tolerance) {
  const int n = static_cast<int>(pts.size());
  if (n == 0) return 3;
  std::vector<dpoint2D> kept;
  kept.reserve(pts.size());
  kept.push_back(pts[0]);
  const bool corners = corner_tolerance > 0.0;
  SkippedPoints skipped(corner_tolerance);
  skipped.Restart(pts[0]);
  double length = 0.0;
  bool previous_skipped = false;
  for (int i = 1; i <= n - 2; ++i) {
    const double segment = Distance(pts[i - 1], pts[i]);
    const double before = length;
    length += segment;
    const bool short_run = length < step;
    bool kept_this = false;
    if (!short_run) {
      if (keep_before_long && previous_skipped && before > 0.01 && segment > 0.5) {
        kept.push_back(pts[i - 1]);
      }
      if (Distance(pts[i], kept.back()) > 0.01) {
        kept.push_back(pts[i]);
        kept_this = true;
      }
      length = 0.0;
    }
    if (corners && !kept_this && !skipped.SkipFor(pts[i], pts[i + 1])) {
      kept.push_back(pts[i]);
      kept_this = true;
      length = 0.0;
    }
    if (!kept_this && short_run && i == n - 2 && Distance(pts[n - 1], kept.back()) > 0.01) {
      kept.push_back(pts[n - 1]);
    }
    if (kept_this) skipped.Restart(pts[i]);
    previous_skipped = !kept_this;
  }
  if (!SameWithin(kept.back(), pts[n - 1], 1e-7)) kept.push_back(pts[n - 1]);
  if (kept.size() == 1 || (kept.size() == 2 && SameWithin(kept[0], kept[1], 1e-7))) return 3;
  pts = std::move(kept);
  return 1;
}
