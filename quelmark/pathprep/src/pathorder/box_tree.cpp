/*
 * Builds the packed box tree and works out leaf orders for it. build drops boxes with a coordinate
 * that is not a number, keys each item by the Z order of its centre, sorts by key then id, and
 * stores the boxes in that order. build_sorted takes keys already in order and fetches each box by
 * id. Both then call add_levels, which appends the parent levels after the leaves in the same
 * vector. tile_order gives another leaf order: x slices, sorted by y inside.
 */
#include "pathorder/box_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pathorder {

namespace {

// A sort key; a box reaching infinity both ways has no centre and sorts at 0.
double centre(double lo, double hi) {
  // Halving before adding keeps two large finite bounds from overflowing; only opposite infinities
  // give NaN here.
  double const c = lo / 2 + hi / 2;
  return std::isnan(c) ? 0.0 : c;
}
double centre_x(Box const& b) {
  return centre(b.minx, b.maxx);
}
double centre_y(Box const& b) {
  return centre(b.miny, b.maxy);
}

bool has_nan(Box const& b) {
  return std::isnan(b.minx) || std::isnan(b.miny) || std::isnan(b.maxx) || std::isnan(b.maxy);
}

}  // namespace

// The bits of v spread to the even places of 64.
std::uint64_t spread(std::uint32_t v) {
  std::uint64_t x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | (x << 2)) & 0x3333333333333333ull;
  x = (x | (x << 1)) & 0x5555555555555555ull;
  return x;
}

// A coordinate on the key grid, clamped to its 32 bits.
std::uint32_t grid(double v) {
  // Four cells per unit, shifted by 2^31 so negative coordinates sort low: v = -0.3 gives
  // floor(-1.2) = -2, so g = 2147483646. NaN fails the next test and maps to 0.
  double const g = std::floor(v * 4.0) + 2147483648.0;
  if (!(g >= 0.0)) return 0;
  if (g >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(g);
}

std::uint64_t BoxTree::z_key(Box const& b) {
  // x takes the even bits and y the odd ones, so the key interleaves them.
  return spread(grid(centre_x(b))) | (spread(grid(centre_y(b))) << 1);
}

bool BoxTree::storable(Box const& b) {
  return !has_nan(b);
}

void BoxTree::build(std::vector<std::pair<Box, int>> items) {
  // Dropped before keying, so the indexes in order point into the filtered items.
  std::erase_if(items, [](auto const& item) { return !storable(item.first); });
  std::vector<std::pair<Keyed, size_t>> order(items.size());
  for (size_t i = 0; i < items.size(); ++i)
    order[i] = {{z_key(items[i].first), items[i].second}, i};
  std::sort(order.begin(), order.end(),
            [](auto const& l, auto const& r) { return l.first < r.first; });
  boxes_.clear();
  level_start_.clear();
  keyed_.clear();
  if (items.empty()) return;
  // The leaves plus about n/(kFan-1) boxes for every parent level together.
  boxes_.reserve(items.size() + items.size() / (kFan - 1) + 2);
  keyed_.reserve(items.size());
  for (auto const& [k, i] : order) {
    keyed_.push_back(k);
    boxes_.push_back(items[i].first);
  }
  add_levels(boxes_, level_start_, kFan);
}

void BoxTree::build_sorted(std::vector<Keyed> items, std::vector<Box> const& boxes) {
  boxes_.clear();
  level_start_.clear();
  keyed_ = std::move(items);
  if (keyed_.empty()) return;
  boxes_.reserve(keyed_.size() + keyed_.size() / (kFan - 1) + 2);
  // Ids serve as indexes into boxes, so each one must be in range.
  for (Keyed const& k : keyed_) boxes_.push_back(boxes[static_cast<size_t>(k.id)]);
  add_levels(boxes_, level_start_, kFan);
}

std::vector<size_t> tile_order(std::vector<Box> const& boxes, size_t fan) {
  size_t const n = boxes.size();
  // The sort keys are worked out once: the sorts are most of a build.
  std::vector<std::pair<double, size_t>> keys(n);
  for (size_t i = 0; i < n; ++i) keys[i] = {centre_x(boxes[i]), i};
  std::sort(keys.begin(), keys.end());
  size_t const leaves = (n + fan - 1) / fan;
  auto const slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(leaves))));
  // Example: n = 100 and fan = 8 give 13 leaves and 4 slices of 4 nodes, so 32 items per slice:
  // 32, 32, 32, 4.
  size_t const slice_items = slices == 0 ? n : ((leaves + slices - 1) / slices) * fan;
  for (size_t s = 0; s < n; s += slice_items) {
    auto const first = keys.begin() + static_cast<std::ptrdiff_t>(s);
    auto const last = keys.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + slice_items));
    // The y key overwrites the x key in place. Ties then fall to the index, which keeps equal
    // centres in input order.
    for (auto k = first; k != last; ++k) k->first = centre_y(boxes[k->second]);
    std::sort(first, last);
  }
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = keys[i].second;
  return order;
}

void add_levels(std::vector<Box>& boxes, std::vector<size_t>& level_start, size_t fan) {
  level_start.assign(1, 0);
  size_t begin = 0;
  size_t count = boxes.size();
  // A do-while, so a single leaf still gets a root level above it.
  do {
    for (size_t k = 0; k < count; k += fan) {
      Box b = boxes[begin + k];
      for (size_t m = k + 1; m < std::min(count, k + fan); ++m) b.take_in(boxes[begin + m]);
      boxes.push_back(b);
    }
    begin += count;
    count = (count + fan - 1) / fan;
    level_start.push_back(begin);
  } while (count > 1);
}

}  // namespace pathorder
