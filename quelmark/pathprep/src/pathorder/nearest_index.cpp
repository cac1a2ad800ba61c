/*
 * Builds the packed tree with entries as leaves in tile order, then counts the live entries under
 * every node; remove lowers those counts from leaf up to root, so searches skip emptied subtrees.
 */
#include "pathorder/nearest_index.h"

#include <algorithm>

namespace pathorder {

void NearestIndex::build(std::vector<Box> const& boxes) {
  boxes_.clear();
  alive_.clear();
  entry_of_.clear();
  level_start_.clear();
  size_t const n = boxes.size();
  position_of_.assign(n, 0);
  if (n == 0) return;

  entry_of_ = tile_order(boxes, kFan);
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
  // An entry that was already removed leaves every count as it is and gives false.
  if (alive_[level_start_[0] + k] == 0) return false;
  for (size_t level = 0; level < level_start_.size(); ++level) {
    --alive_[level_start_[level] + k];
    // Each parent covers kFan consecutive nodes, so position 19 has parent 2 on the next level.
    k /= kFan;
  }
  return true;
}

}  // namespace pathorder
