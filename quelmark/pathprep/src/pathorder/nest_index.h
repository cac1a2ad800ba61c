#pragma once
// What the nest keeps beside its nodes to answer containment questions
// quickly: each node's box, the order in which it joined its parent's child
// list, a box tree over the children of a node that has many, and an edge
// index of each large contour.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "geomkit/rect.h"
#include "pathorder/box_tree.h"
#include "pathorder/contour_edge_index.h"
#include "pathprep/contour_nest.h"

namespace pathorder {

// The children of one node in a box tree, with the children added since the
// tree was built kept aside and scanned.
class ChildIndex {
 public:
  // Fewer children are scanned: a tree would not pay.
  static constexpr size_t kMinChildren = 32;

  bool needs_rebuild() const {
    size_t const slack = std::max(kMinChildren, tree_.size() / 2);
    return !built_ || tail_.size() > slack || moved_ > slack;
  }
  void rebuild(std::vector<int> const& children, std::vector<Box> const& boxes) {
    std::vector<std::pair<Box, int>> items;
    items.reserve(children.size());
    for (int k : children) items.emplace_back(boxes[static_cast<size_t>(k)], k);
    tree_.build(std::move(items));
    tail_.clear();
    moved_ = 0;
    built_ = true;
  }
  void added(int child) { tail_.push_back(child); }
  void moved_away(size_t count) { moved_ += count; }

  // Every child whose box meets q, and children that have left since the
  // tree was built: the caller checks both.
  template <typename F>
  void query(Box const& q, F&& f) const {
    tree_.query(q, f);
    for (int k : tail_) f(k);
  }

 private:
  BoxTree tree_;
  std::vector<int> tail_;
  size_t moved_ = 0;
  bool built_ = false;
};

// The normalised extents of a rectangle.
inline Box box_of(Gk_Rect const& r) {
  return {std::min(r.lt().x(), r.rb().x()), std::min(r.lt().y(), r.rb().y()),
          std::max(r.lt().x(), r.rb().x()), std::max(r.lt().y(), r.rb().y())};
}

}  // namespace pathorder

struct CContourNest::Index {
  std::vector<pathorder::Box> boxes;  // each node's extents when it was inserted
  std::vector<int> holder;            // the node whose child list holds it, -1 none
  std::vector<std::uint64_t> stamp;   // when it joined that list
  std::vector<std::unique_ptr<pathorder::ChildIndex>> children;
  std::vector<std::unique_ptr<pathorder::ContourEdgeIndex>> edges;
  std::uint64_t next_stamp = 0;
};
