#include "offset_trimming.h"

#include <algorithm>
#include <cmath>

#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"
#include "segment_index.h"

namespace gk_offset {
namespace {

using gk_planar::Box;

double coordinate_scale(const std::vector<Gk_Offset_Segment>& r) {
  double scale = 0.0;
  for (const auto& s : r) {
    scale = std::max({scale, std::fabs(s.start.x()), std::fabs(s.start.y()), std::fabs(s.end.x()),
                      std::fabs(s.end.y())});
  }
  return scale;
}

}  // namespace

std::vector<int> trim_records(std::vector<Gk_Offset_Segment>& r, TrimRule rule) {
  std::vector<int> kept;
  const int k = static_cast<int>(r.size());
  if (k == 0) {
    return kept;
  }
  kept.reserve(r.size());
  // Trimming only moves an end along its own record or onto a point within
  // resabs of it, which the index's margin covers.
  const double grow = gk_planar::box_margin(coordinate_scale(r));
  const auto box_of = [&r, grow](int i) {
    return Box::of(r[static_cast<size_t>(i)].start, r[static_cast<size_t>(i)].end, grow);
  };
  const gk_planar::SegmentIndex<decltype(box_of)> index(k, box_of);
  std::vector<int> nearby;
  const int last_c = rule == TrimRule::closed ? k - 2 : k - 1;
  int c = 0;
  while (c <= last_c) {
    Gk_Offset_Segment& cur = r[static_cast<size_t>(c)];
    if (!cur.joined()) {
      ++c;
      continue;
    }
    // The crossing with a later joined record nearest to this start wins.
    // The first record kept of a closed contour meets the last one at the
    // closing corner, which is no crossing to cut at. (When the first
    // record of the list is dropped, the next one meets the last where the
    // dropped one was; cutting there would drop the whole contour.)
    const int stop = rule == TrimRule::closed && kept.empty() ? k - 1 : k;
    index.collect_after(c, Box::of(cur.start, cur.end, 0.0), nearby);
    int winner = -1;
    Gk_Pt winner_at;
    double best = 1e10;
    for (const int i : nearby) {
      const Gk_Offset_Segment& other = r[static_cast<size_t>(i)];
      Gk_Pt x;
      if (i >= stop || !other.joined() ||
          !two_segments_intersection_new(cur.start, cur.end, other.start, other.end, x)) {
        continue;
      }
      const double d2 = gk_planar::xy_dist_sq(x, cur.start);
      if (d2 < best) {
        best = d2;
        winner = i;
        winner_at = x;
      }
    }
    if (winner >= 0) {
      cur.end = winner_at;
      kept.push_back(c);
      r[static_cast<size_t>(winner)].start = winner_at;
      c = winner;
    } else if (rule == TrimRule::closed) {
      ++c;
    } else {
      kept.push_back(c);
      return kept;
    }
  }
  if (rule == TrimRule::closed) {
    kept.push_back(k - 1);
  }
  return kept;
}

}  // namespace gk_offset
