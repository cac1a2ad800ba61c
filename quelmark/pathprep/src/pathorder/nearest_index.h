#pragma once
// A packed tree over the boxes of a list of entries that answers, again and
// again while entries leave, which entry is nearest to a point by a distance
// the caller measures. The caller's distance of an entry must never be less
// than the plane distance from the point to the entry's box; then the entries
// can be visited nearest box first and the search stops as soon as no box
// left can hold a nearer (or an equally near, earlier) entry.
#include <cstddef>
#include <utility>
#include <vector>

#include "pathorder/box_tree.h"

namespace pathorder {

class NearestIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Entries are numbered by their position in `boxes`; every box must be
  // made of numbers.
  void build(std::vector<Box> const& boxes);
  // The entry no longer takes part in searches; false when it did not.
  bool remove(size_t entry);
  size_t alive() const { return alive_.empty() ? 0 : alive_.back(); }

  // The entry with the smallest measure(entry) below `limit`, the lowest
  // numbered one among equals; kNone when no entry measures below `limit`.
  // The entries stored beside `hint` (an entry, or kNone) are measured
  // first: the last entry taken is a good guess for where the next one is.
  template <typename Measure>
  size_t nearest(double x, double y, double limit, size_t hint, Measure&& measure);

 private:
  static constexpr size_t kFan = 8;

  struct Open {
    double lower;  // the square of the distance to the node's box
    size_t level;
    size_t k;
  };
  // The square of the plane distance from (x, y) to the box, computed so
  // that it is never above the square of the distance to any point of the
  // box. Squares save a root for every box the search looks at.
  static double box_distance_sq(double x, double y, Box const& b) {
    // The same subtraction as a distance to a point of the box, against the
    // box edge nearest to it: rounding keeps it no larger.
    double const dx = x < b.minx ? x - b.minx : x > b.maxx ? x - b.maxx : 0.0;
    double const dy = y < b.miny ? y - b.miny : y > b.maxy ? y - b.maxy : 0.0;
    return dx * dx + dy * dy;
  }
  // A squared box distance above this is, as a distance, certainly above d
  // (the margin covers the rounding of the square and of a root): such a
  // box is passed over only where the distance would pass it over too.
  static double beyond_sq(double d) { return d * d * (1.0 + 0x1p-48); }

  std::vector<Box> boxes_;           // every level, entries first, the root box last
  std::vector<size_t> alive_;        // entries still taking part below each node
  std::vector<size_t> entry_of_;     // the entry at each leaf position
  std::vector<size_t> position_of_;  // the leaf position of each entry
  std::vector<size_t> level_start_;
  std::vector<Open> stack_;
};

template <typename Measure>
size_t NearestIndex::nearest(double x, double y, double limit, size_t hint, Measure&& measure) {
  size_t best = kNone;
  double best_d = limit;
  auto const offer = [&](size_t entry) {
    double const d = measure(entry);
    if (d < best_d || (d == best_d && best != kNone && entry < best)) {
      best = entry;
      best_d = d;
    }
  };
  if (alive() == 0) return best;
  size_t const leaves = level_start_.size() > 1 ? level_start_[1] : 0;
  if (hint < position_of_.size()) {
    size_t const group = position_of_[hint] / kFan * kFan;
    for (size_t m = group; m < leaves && m < group + kFan; ++m)
      if (alive_[m] != 0) offer(entry_of_[m]);
  }
  // Depth first, the nearer boxes of a node first. A box as near as the
  // best stays open: an equally near entry may come earlier.
  double best_sq = beyond_sq(best_d);  // best_d is the limit until an entry is taken
  stack_.clear();
  stack_.push_back({box_distance_sq(x, y, boxes_.back()), level_start_.size() - 1, 0});
  Open near[kFan];
  while (!stack_.empty()) {
    Open const o = stack_.back();
    stack_.pop_back();
    if (o.lower > best_sq) continue;
    if (o.level == 0) {
      offer(entry_of_[o.k]);
      best_sq = beyond_sq(best_d);
      continue;
    }
    size_t const below = level_start_[o.level - 1];
    size_t const count = level_start_[o.level] - below;
    size_t n = 0;
    for (size_t m = o.k * kFan; m < count && m < (o.k + 1) * kFan; ++m) {
      if (alive_[below + m] == 0) continue;
      double const lower = box_distance_sq(x, y, boxes_[below + m]);
      if (!(lower > best_sq)) near[n++] = {lower, o.level - 1, m};
    }
    // Farthest pushed first, so the nearest is looked at next (at most kFan
    // boxes: an insertion sort).
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && near[j - 1].lower < near[j].lower; --j) std::swap(near[j - 1], near[j]);
    // One at a time: a block copy of so few is slow to start, and the
    // next pop reads what it has just written.
    for (size_t i = 0; i < n; ++i) stack_.push_back(near[i]);
  }
  return best;
}

}  // namespace pathorder
