#include "pathorder/nearest_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pathorder {

void NearestIndex::build(std::vector<Box> const& boxes) {
  boxes_.clear();
  alive_.clear();
  entry_of_.clear();
  level_start_.clear();
  size_t const n = boxes.size();
  position_of_.assign(n, 0);
  if (n == 0) return;

  // Sort-tile-recursive packing: vertical slices of about sqrt(leaves)
  // tiles, sorted by y inside, so that a node holds nearby entries.
  auto const cx = [&](size_t e) { return boxes[e].minx / 2 + boxes[e].maxx / 2; };
  auto const cy = [&](size_t e) { return boxes[e].miny / 2 + boxes[e].maxy / 2; };
  entry_of_.resize(n);
  std::iota(entry_of_.begin(), entry_of_.end(), size_t{0});
  size_t const leaves = (n + kFan - 1) / kFan;
  auto const slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(leaves))));
  size_t const slice_items = ((leaves + slices - 1) / slices) * kFan;
  std::sort(entry_of_.begin(), entry_of_.end(),
            [&](size_t l, size_t r) { return cx(l) < cx(r) || (cx(l) == cx(r) && l < r); });
  for (size_t s = 0; s < n; s += slice_items) {
    auto const first = entry_of_.begin() + static_cast<std::ptrdiff_t>(s);
    auto const last = entry_of_.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + slice_items));
    std::sort(first, last,
              [&](size_t l, size_t r) { return cy(l) < cy(r) || (cy(l) == cy(r) && l < r); });
  }

  boxes_.reserve(n + n / (kFan - 1) + 2);
  for (size_t pos = 0; pos < n; ++pos) {
    position_of_[entry_of_[pos]] = pos;
    boxes_.push_back(boxes[entry_of_[pos]]);
    alive_.push_back(1);
  }
  add_levels(boxes_, level_start_, kFan);
  // Every node counts the entries below it.
  alive_.resize(boxes_.size(), 0);
  for (size_t level = 1; level < level_start_.size(); ++level) {
    size_t const below = level_start_[level - 1];
    for (size_t m = below; m < level_start_[level]; ++m)
      alive_[level_start_[level] + (m - below) / kFan] += alive_[m];
  }
}

bool NearestIndex::remove(size_t entry) {
  size_t k = position_of_[entry];
  if (alive_[level_start_[0] + k] == 0) return false;
  for (size_t level = 0; level < level_start_.size(); ++level) {
    --alive_[level_start_[level] + k];
    k /= kFan;
  }
  return true;
}

double NearestIndex::box_distance(double x, double y, Box const& b) {
  // The same subtraction as a distance to a point of the box, against the
  // box edge nearest to it: rounding keeps it no larger.
  double const dx = x < b.minx ? x - b.minx : x > b.maxx ? x - b.maxx : 0.0;
  double const dy = y < b.miny ? y - b.miny : y > b.maxy ? y - b.maxy : 0.0;
  return std::sqrt(dx * dx + dy * dy);
}

void NearestIndex::push(Open o) {
  heap_.push_back(o);
  std::push_heap(heap_.begin(), heap_.end(),
                 [](Open const& l, Open const& r) { return l.lower > r.lower; });
}

NearestIndex::Open NearestIndex::pop() {
  std::pop_heap(heap_.begin(), heap_.end(),
                [](Open const& l, Open const& r) { return l.lower > r.lower; });
  Open const o = heap_.back();
  heap_.pop_back();
  return o;
}

}  // namespace pathorder
