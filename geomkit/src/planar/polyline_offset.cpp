// Offset by records per segment, joined at the crossings of their moved lines.
#include "geomkit/planar/polyline_offset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomkit/planar/planar_algorithms.h"
#include "offset_trimming.h"
#include "planar_math.h"

using gk_offset::trim_records;
using gk_offset::TrimRule;
using gk_planar::xy_dist_sq;

namespace {

using Records = std::vector<Gk_Offset_Segment>;

// One record per segment of non-zero length, moved sideways by s (to the
// left of the path for s > 0). z plays no part in the direction.
Records moved_records(const Gk_Pt* pts, int n, double s) {
  Records rec;
  rec.reserve(static_cast<size_t>(n));
  const double dist = std::fabs(s);
  for (int i = 0; i + 1 < n; ++i) {
    if (same_point(pts[i], pts[i + 1], resabs)) {
      continue;
    }
    const Gk_Uvec dir =
        normalise(Gk_Vec(pts[i + 1].x() - pts[i].x(), pts[i + 1].y() - pts[i].y(), 0.0));
    const Gk_Vec left(-dir.y(), dir.x(), 0.0);
    const Gk_Vec shift = (s > 0.0 ? left : -left) * dist;
    rec.push_back({pts[i] + shift, pts[i + 1] + shift, -1, -1});
  }
  return rec;
}

// Joins a to b at the crossing of their lines, unless the crossing would
// turn either of them round (or the lines are parallel).
void join(Gk_Offset_Segment& a, Gk_Offset_Segment& b) {
  Gk_Pt x;
  if (!two_segments_intersection_new1(a.start, a.end, b.start, b.end, x)) {
    return;
  }
  if (!parallel(x - a.start, a.end - a.start, resnor) ||
      !parallel(b.end - x, b.end - b.start, resnor)) {
    return;
  }
  a.end = x;
  b.start = x;
  a.end_mark = 1;
  b.start_mark = 1;
}

// The record whose start becomes the first point of the result: one whose
// start is joined and whose predecessor's start is joined too, nearest to (or
// farthest from) ref. −1 when none.
int start_corner(const Records& rec, int nearest, const Gk_Pt& ref) {
  int chosen = -1;
  double best = nearest != 0 ? 1e11 : 0.0;
  for (size_t i = 1; i < rec.size(); ++i) {
    if (rec[i].start_mark != 1 || rec[i - 1].start_mark != 1) {
      continue;
    }
    const double d2 = xy_dist_sq(rec[i].start, ref);
    if (nearest != 0 ? d2 < best : d2 > best) {
      best = d2;
      chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

Gk_Offset_Segment turned(Gk_Offset_Segment r) {
  std::swap(r.start, r.end);
  std::swap(r.start_mark, r.end_mark);
  return r;
}

// An open polyline is trimmed from the start corner both ways: backwards
// over the turned records before it, then forwards from it.
Records trim_open(const Records& rec, int corner) {
  Records backward;
  backward.reserve(static_cast<size_t>(corner));
  for (int i = corner - 1; i >= 0; --i) {
    backward.push_back(turned(rec[static_cast<size_t>(i)]));
  }
  const std::vector<int> kept_back = trim_records(backward, TrimRule::open);
  Records forward(rec.begin() + corner, rec.end());
  const std::vector<int> kept_forward = trim_records(forward, TrimRule::open);
  Records result;
  result.reserve(kept_back.size() + kept_forward.size());
  for (auto it = kept_back.rbegin(); it != kept_back.rend(); ++it) {
    result.push_back(turned(backward[static_cast<size_t>(*it)]));
  }
  for (const int i : kept_forward) {
    result.push_back(forward[static_cast<size_t>(i)]);
  }
  return result;
}

// out[0] is the start of the first kept record, then the end of each;
// record(i) is the i-th of count kept records.
template <class Record>
long write_out(size_t count, Record record, int n, Gk_Pt* out, int& out_n) {
  if (count == 0) {
    return 0;
  }
  // Never more than one point per input point: kept records are distinct.
  count = std::min(count, static_cast<size_t>(n - 1));
  out[0] = record(0).start;
  for (size_t i = 0; i < count; ++i) {
    out[i + 1] = record(i).end;
  }
  out_n = static_cast<int>(count + 1);
  return 1;
}

}  // namespace

long api_dw_offset_pts_new(const Gk_Pt* pts, int n, bool closed, int nearest, Gk_Pt ref, double d,
                           Gk_Pt* out, int& out_n, long, double) {
  if (pts == nullptr || out == nullptr || n < 1) {
    return 0;
  }
  const bool clockwise = api_dw_get_pts_dir_new(pts, n);
  Records rec = moved_records(pts, n, clockwise ? -d : d);
  const size_t t = rec.size();
  for (size_t k = 0; k + 1 < t; ++k) {
    join(rec[k], rec[k + 1]);
  }
  if (closed && t > 0) {
    join(rec[t - 1], rec[0]);  // with a single record: itself
  }
  if (t == 0) {
    return 0;
  }
  if (t == 1) {
    out[0] = rec[0].start;
    out[1] = rec[0].end;
    out_n = 2;
    return 1;
  }
  const int corner = start_corner(rec, nearest, ref);
  if (corner < 0) {
    return 0;
  }
  if (closed) {
    std::rotate(rec.begin(), rec.begin() + corner, rec.end());
    const std::vector<int> kept = trim_records(rec, TrimRule::closed);
    return write_out(
        kept.size(),
        [&](size_t i) -> const Gk_Offset_Segment& { return rec[static_cast<size_t>(kept[i])]; }, n,
        out, out_n);
  }
  const Records kept = trim_open(rec, corner);
  return write_out(
      kept.size(), [&](size_t i) -> const Gk_Offset_Segment& { return kept[i]; }, n, out, out_n);
}
