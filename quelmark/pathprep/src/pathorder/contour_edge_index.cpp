#include "pathorder/contour_edge_index.h"

#include <algorithm>
#include <cmath>

namespace pathorder {

ContourEdgeIndex::ContourEdgeIndex(Gk_Pt const* pts, int n)
    : pts_(pts), n_(n), box_(ring_box(pts, n)) {
  // Leaves in ring order: consecutive edges lie close together, so the
  // spans above them stay short without sorting. An edge whose height is not
  // a number never crosses or touches the ray and is left out.
  edges_.reserve(static_cast<size_t>(n));
  spans_.reserve(static_cast<size_t>(n) * 8 / 7 + 8);
  for (int i = 0; i + 1 < n; ++i) {
    double const a = pts[i].y();
    double const b = pts[edge_other_end(i, n)].y();
    if (std::isnan(a) || std::isnan(b)) continue;
    edges_.push_back(i);
    spans_.push_back({std::min(a, b), std::max(a, b)});
  }

  // Each level above holds the span of kFan consecutive entries below.
  level_start_.push_back(0);
  size_t begin = 0;
  size_t count = spans_.size();
  while (count > 1) {
    for (size_t k = 0; k < count; k += kFan) {
      Span s = spans_[begin + k];
      for (size_t m = k + 1; m < std::min(count, k + kFan); ++m) {
        s.lo = std::min(s.lo, spans_[begin + m].lo);
        s.hi = std::max(s.hi, spans_[begin + m].hi);
      }
      spans_.push_back(s);
    }
    begin += count;
    count = (count + kFan - 1) / kFan;
    level_start_.push_back(begin);
  }
}

bool ContourEdgeIndex::contains(Gk_Pt const& p) const {
  double const px = p.x();
  double const py = p.y();
  if (!box_.holds(px, py) || edges_.empty()) return false;
  bool inside = false;
  struct Item {
    size_t level, k;
  };
  // kFan entries per level at most: enough for any int-sized contour.
  Item stack[kFan * 16];
  int top = 0;
  stack[top++] = {level_start_.size() - 1, 0};
  while (top > 0) {
    Item const it = stack[--top];
    size_t const begin = level_start_[it.level];
    Span const& s = spans_[begin + it.k];
    if (!(s.lo <= py && py <= s.hi)) continue;
    if (it.level == 0) {
      int const e = edges_[it.k];
      switch (edge_hit(pts_[e], pts_[edge_other_end(e, n_)], px, py)) {
        case EdgeHit::kOnBoundary:
          return true;
        case EdgeHit::kToggle:
          inside = !inside;
          break;
        case EdgeHit::kNone:
          break;
      }
      continue;
    }
    size_t const below = level_start_[it.level - 1];
    size_t const below_count = level_start_[it.level] - below;
    size_t const first = it.k * kFan;
    for (size_t m = std::min(below_count, first + kFan); m-- > first;)
      stack[top++] = {it.level - 1, m};
  }
  return inside;
}

}  // namespace pathorder
