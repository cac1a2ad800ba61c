#pragma once
// A packed tree of boxes, built once over a set of items and then queried
// for the items whose boxes overlap a box. Items are stored in the Z order
// of their centres, so nearby boxes share nodes, and trees in that order
// merge into a new one without sorting again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pathorder {

struct Box {
  double minx, miny, maxx, maxy;
  // Touching counts: the tree answers a superset, callers apply their test.
  bool meets(Box const& o) const {
    return minx <= o.maxx && o.minx <= maxx && miny <= o.maxy && o.miny <= maxy;
  }
  // Grows to take o in as well.
  void take_in(Box const& o) {
    minx = std::min(minx, o.minx);
    miny = std::min(miny, o.miny);
    maxx = std::max(maxx, o.maxx);
    maxy = std::max(maxy, o.maxy);
  }
};

// The order in which to store the boxes as leaves of a packed tree of
// nodes of `fan` (sort-tile-recursive packing): vertical slices of about
// sqrt(leaves) nodes each, sorted by y inside, so that a node holds nearby
// boxes. Equal centres keep the boxes' order.
std::vector<size_t> tile_order(std::vector<Box> const& boxes, size_t fan);

// Adds above the boxes (the leaves, all of `boxes` on entry) levels of
// nodes of up to `fan` boxes each, up to a single root, at least one;
// level_start receives where each level begins, the leaves' 0 first.
void add_levels(std::vector<Box>& boxes, std::vector<size_t>& level_start, size_t fan);

class BoxTree {
 public:
  // An item with its place in the Z order.
  struct Keyed {
    std::uint64_t key;
    int id;
    bool operator<(Keyed const& o) const { return key < o.key || (key == o.key && id < o.id); }
  };
  // The Z-order key of a box's centre, on a grid of a quarter millimetre.
  static std::uint64_t z_key(Box const& b);
  // Whether a box can be stored: one with a coordinate that is not a number
  // meets nothing.
  static bool storable(Box const& b);

  void build(std::vector<std::pair<Box, int>> items);
  // From items in Z order (as keyed() of other trees, merged), with their
  // boxes by id; every box must be storable.
  void build_sorted(std::vector<Keyed> items, std::vector<Box> const& boxes);
  size_t size() const { return keyed_.size(); }
  std::vector<Keyed> const& keyed() const { return keyed_; }

  // Calls f(id) for every item whose box meets q.
  template <typename F>
  void query(Box const& q, F&& f) const {
    if (keyed_.empty() || !boxes_.back().meets(q)) return;
    std::vector<std::pair<size_t, size_t>>& stack = stack_;
    stack.clear();
    stack.emplace_back(level_start_.size() - 1, 0);
    while (!stack.empty()) {
      auto const [level, k] = stack.back();
      stack.pop_back();
      // The entry meets q; look at the entries below it.
      size_t const below = level_start_[level - 1];
      size_t const below_count = level_start_[level] - below;
      for (size_t m = k * kFan; m < below_count && m < (k + 1) * kFan; ++m) {
        if (!boxes_[below + m].meets(q)) continue;
        if (level == 1)
          f(keyed_[m].id);
        else
          stack.emplace_back(level - 1, m);
      }
    }
  }

 private:
  static constexpr size_t kFan = 8;

  std::vector<Box> boxes_;     // every level, items first, the root box last
  std::vector<Keyed> keyed_;  // the items, in leaf order
  std::vector<size_t> level_start_;
  mutable std::vector<std::pair<size_t, size_t>> stack_;
};

}  // namespace pathorder
