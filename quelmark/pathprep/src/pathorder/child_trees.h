#pragma once
// Children of a node held in box trees, for the children whose boxes are
// too large for the cells of a ChildGrid.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "pathorder/box_tree.h"

namespace pathorder {

// The children of one node in box trees of doubling sizes: a child that
// joins waits in a short list; a full list is merged with the trees of the
// sizes it reaches into one new tree. Children that have left the node are
// dropped at the merges; until then the caller tells them apart.
class ChildTrees {
 public:
  // Fewer children are scanned: a tree would not pay.
  static constexpr size_t kMinChildren = 32;

  void build(std::vector<int> const& children, std::vector<Box> const& boxes) {
    size_t level = 0;
    while ((kMinChildren << level) < children.size()) ++level;
    trees_.assign(level + 1, BoxTree{});
    trees_[level].build(items(children, boxes));
  }

  template <typename Stays>
  void add(int child, std::vector<Box> const& boxes, Stays&& stays) {
    waiting_.push_back(child);
    if (waiting_.size() < kMinChildren) return;
    // The trees are in Z order already: merging them with the sorted
    // newcomers keeps every child at one step per merge, not one sort.
    std::vector<BoxTree::Keyed> merged;
    for (int k : waiting_) {
      Box const& b = boxes[static_cast<size_t>(k)];
      if (stays(k) && BoxTree::storable(b)) merged.push_back({BoxTree::z_key(b), k});
    }
    std::sort(merged.begin(), merged.end());
    waiting_.clear();
    std::vector<BoxTree::Keyed> run;
    for (size_t level = 0;; ++level) {
      if (level == trees_.size()) trees_.emplace_back();
      BoxTree& tree = trees_[level];
      if (tree.size() == 0 && merged.size() <= (kMinChildren << level)) {
        tree.build_sorted(std::move(merged), boxes);
        return;
      }
      run.clear();
      for (BoxTree::Keyed const& k : tree.keyed())
        if (stays(k.id)) run.push_back(k);
      std::vector<BoxTree::Keyed> both(merged.size() + run.size());
      std::merge(merged.begin(), merged.end(), run.begin(), run.end(), both.begin());
      merged = std::move(both);
      tree = BoxTree{};
    }
  }

  // Every child whose box meets q, and some that have left the node.
  template <typename F>
  void query(Box const& q, F&& f) const {
    for (BoxTree const& tree : trees_) tree.query(q, f);
    for (int k : waiting_) f(k);
  }

 private:
  static std::vector<std::pair<Box, int>> items(std::vector<int> const& ids,
                                                std::vector<Box> const& boxes) {
    std::vector<std::pair<Box, int>> out;
    out.reserve(ids.size());
    for (int k : ids) out.emplace_back(boxes[static_cast<size_t>(k)], k);
    return out;
  }

  std::vector<BoxTree> trees_;  // trees_[i] holds at most kMinChildren << i children
  std::vector<int> waiting_;
};

}  // namespace pathorder
