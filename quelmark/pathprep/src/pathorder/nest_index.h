#pragma once
// What the nest keeps beside its nodes to answer containment questions
// quickly: each node's box, the order in which it joined its parent's child
// list, a grid over the children of a node that has many, and an edge index
// of each large contour.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "geomkit/lists/rect.h"
#include "pathorder/box_tree.h"
#include "pathorder/child_grid.h"
#include "pathorder/contour_edge_index.h"
#include "pathprep/pathorder/contour_nest.h"

namespace pathorder {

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
  // By node, only for the few nodes that have one: a large nest's per-node
  // arrays are written for every node and read again when the nest goes,
  // and two null pointers a node would add a cache line every four nodes.
  std::unordered_map<int, std::unique_ptr<pathorder::ContourEdgeIndex>> edges;
  std::uint64_t next_stamp = 0;

  // The node's child grid, null while it has none. The last node asked
  // about is answered without a look-up: nearly every insert into a large
  // nest asks about the frame's, twice.
  pathorder::ChildGrid* grid(int node) {
    if (node != grid_node_) {
      auto const found = grids_.find(node);
      grid_node_ = node;
      grid_ = found != grids_.end() ? found->second.get() : nullptr;
    }
    return grid_;
  }
  pathorder::ChildGrid& make_grid(int node) {
    auto& made = grids_[node];
    made = std::make_unique<pathorder::ChildGrid>();
    grid_node_ = node;
    grid_ = made.get();
    return *made;
  }

 private:
  std::unordered_map<int, std::unique_ptr<pathorder::ChildGrid>> grids_;
  int grid_node_ = -1;
  pathorder::ChildGrid* grid_ = nullptr;
};
