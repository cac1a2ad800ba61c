#pragma once
// The children of a node with many (the frame of a large layer has every
// part as a child) on a grid of cells: a child is listed in the cell of its
// box's lower left corner, and a query looks at the cells its own box
// covers and one row and column before them. Cells are about as large as
// the room each child has, and no smaller than most children, so a cell
// holds a child or two and a query of a part's size looks at a few cells,
// however many children there are; a tree would walk one more level, and
// touch more memory, for every eight times as many.
//
// A box reaching beyond the next cell (a long line, a contour around a
// group of parts) goes to box trees instead. The grid covers the children's
// extents with room around them for those joining later (a coordinate
// beyond it lands on the edge cells) and is made again, cells sized anew,
// each time the children have doubled: at a constant cost per child.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pathorder/box_tree.h"
#include "pathorder/child_trees.h"

namespace pathorder {

class ChildGrid {
 public:
  // Fewer children are scanned: a grid would not pay.
  static constexpr size_t kMinChildren = 32;

  // Made anew over the node's children, exactly those it holds now.
  void build(std::vector<int> const& children, std::vector<Box> const& boxes);
  // One child joins. When the children have doubled since the last build,
  // the caller builds again instead.
  template <typename Stays>
  void add(int child, std::vector<Box> const& boxes, Stays&& stays);
  bool wants_build(size_t children) const { return children >= 2 * built_; }

  // Every child whose box meets q, each once, and some that have left the
  // node; the caller tells them apart.
  template <typename F>
  void query(Box const& q, std::vector<Box> const& boxes, F&& f) const;

 private:
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
  // The boxes a build measures for the size of its cells.
  static constexpr size_t kSideSamples = 64;
  struct Entry {
    int child;
    std::uint32_t next;  // the next entry of the same cell
  };

  // Monotone in the coordinate, so a box whose far corner lies at most one
  // cell on from its near one meets q only when its near corner's cell is
  // in q's span or one before it, whatever the rounding.
  int column(double x) const { return clamped((x - x0_) * per_cell_, nx_); }
  int row(double y) const { return clamped((y - y0_) * per_cell_, ny_); }
  static int clamped(double v, int n) {
    if (!(v > 0.0)) return 0;
    if (v >= static_cast<double>(n - 1)) return n - 1;
    return static_cast<int>(v);
  }
  bool fits(Box const& b) const {
    return column(b.maxx) - column(b.minx) <= 1 && row(b.maxy) - row(b.miny) <= 1;
  }
  void put(int child, Box const& b);

  double x0_ = 0.0, y0_ = 0.0, per_cell_ = 1.0;
  int nx_ = 1, ny_ = 1;
  size_t built_ = 0;          // children at the last build
  std::vector<int> members_;  // every child on the grid
  std::vector<std::uint32_t> heads_;  // the first entry of each cell, by rows
  std::vector<Entry> entries_;
  ChildTrees wide_;
};

template <typename Stays>
void ChildGrid::add(int child, std::vector<Box> const& boxes, Stays&& stays) {
  Box const& b = boxes[static_cast<size_t>(child)];
  if (!BoxTree::storable(b)) return;  // meets nothing
  if (fits(b))
    put(child, b);
  else
    wide_.add(child, boxes, stays);
}

template <typename F>
void ChildGrid::query(Box const& q, std::vector<Box> const& boxes, F&& f) const {
  // The trees also give the children still waiting to join one.
  wide_.query(q, [&](int k) {
    if (boxes[static_cast<size_t>(k)].meets(q)) f(k);
  });
  if (!BoxTree::storable(q) || members_.empty()) return;
  int const i0 = std::max(column(q.minx) - 1, 0);
  int const i1 = column(q.maxx);
  int const j0 = std::max(row(q.miny) - 1, 0);
  int const j1 = row(q.maxy);
  // A query far larger than the cells: every member is looked at once.
  auto const cells = static_cast<size_t>(i1 - i0 + 1) * static_cast<size_t>(j1 - j0 + 1);
  if (cells > members_.size()) {
    for (int k : members_)
      if (boxes[static_cast<size_t>(k)].meets(q)) f(k);
    return;
  }
  for (int j = j0; j <= j1; ++j) {
    size_t const row_start = static_cast<size_t>(j) * static_cast<size_t>(nx_);
    for (int i = i0; i <= i1; ++i) {
      for (std::uint32_t e = heads_[row_start + static_cast<size_t>(i)]; e != kNoEntry;) {
        Entry const& entry = entries_[e];
        e = entry.next;
        if (boxes[static_cast<size_t>(entry.child)].meets(q)) f(entry.child);
      }
    }
  }
}

}  // namespace pathorder
