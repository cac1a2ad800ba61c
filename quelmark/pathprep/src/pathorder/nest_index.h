#pragma once
// What the nest keeps beside its nodes to answer containment questions
// quickly: each node's box, the order in which it joined its parent's child
// list, a grid over the children of a node that has many, and an edge index
// of each large contour.
#include <algorithm>
#include <cstdint>
#include <memory>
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
  std::vector<std::unique_ptr<pathorder::ChildGrid>> children;
  std::vector<std::unique_ptr<pathorder::ContourEdgeIndex>> edges;
  std::uint64_t next_stamp = 0;
};
