#include "pathorder/box_tree.h"

#include <algorithm>
#include <cmath>

namespace pathorder {

namespace {

// A sort key; a box reaching infinity both ways has no centre and sorts at 0.
double centre(double lo, double hi) {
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

void BoxTree::build(std::vector<std::pair<Box, int>> items) {
  boxes_.clear();
  ids_.clear();
  level_start_.clear();
  // A box with a coordinate that is not a number overlaps nothing; leaving
  // it out keeps the sort orders strict and the node boxes sound.
  std::erase_if(items, [](auto const& item) { return has_nan(item.first); });
  if (items.empty()) return;

  std::vector<Box> boxes(items.size());
  for (size_t i = 0; i < items.size(); ++i) boxes[i] = items[i].first;
  std::vector<size_t> const order = tile_order(boxes, kFan);
  boxes_.reserve(items.size() + items.size() / (kFan - 1) + 2);
  ids_.reserve(items.size());
  for (size_t i : order) {
    boxes_.push_back(items[i].first);
    ids_.push_back(items[i].second);
  }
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
  size_t const slice_items = slices == 0 ? n : ((leaves + slices - 1) / slices) * fan;
  for (size_t s = 0; s < n; s += slice_items) {
    auto const first = keys.begin() + static_cast<std::ptrdiff_t>(s);
    auto const last = keys.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + slice_items));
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
