#include "pathorder/child_grid.h"

#include <algorithm>
#include <cmath>

namespace pathorder {

namespace {

bool finite(Box const& b) {
  return std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) &&
         std::isfinite(b.maxy);
}

// Cells along one side: the span and the room around it, at least one.
int cells_along(double span, double per_cell) {
  double const n = std::floor(3.0 * span * per_cell) + 1.0;
  return n >= 1.0 && n < 1e9 ? static_cast<int>(n) : 1;
}

}  // namespace

void ChildGrid::build(std::vector<int> const& children, std::vector<Box> const& boxes) {
  // The children's extents and the larger side of some of their boxes,
  // evenly spread over them; only the speed depends on the cells chosen
  // from them.
  Box all{0.0, 0.0, 0.0, 0.0};
  size_t measured = 0;
  size_t const every = std::max<size_t>(1, children.size() / kSideSamples);
  std::vector<double> sides;
  sides.reserve(kSideSamples + 1);
  for (size_t i = 0; i < children.size(); ++i) {
    Box const& b = boxes[static_cast<size_t>(children[i])];
    if (!finite(b)) continue;
    if (measured++ == 0)
      all = b;
    else
      all.take_in(b);
    if (i % every == 0) sides.push_back(std::max(b.maxx - b.minx, b.maxy - b.miny));
  }
  double const w = all.maxx - all.minx;
  double const h = all.maxy - all.miny;
  auto const n = static_cast<double>(std::max<size_t>(measured, 1));
  // The room of each child, by area and (for children along a line) by
  // length, but no less than the middle one of the sides measured, so that
  // most children lie within a cell and the next.
  double side = std::max(std::sqrt(w * h / n), (w + h) / n);
  if (!sides.empty()) {
    auto const middle = sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2);
    std::nth_element(sides.begin(), middle, sides.end());
    side = std::max(side, *middle);
  }
  per_cell_ = side > 0.0 && std::isfinite(side) ? 1.0 / side : 1.0;
  x0_ = all.minx - w;
  y0_ = all.miny - h;
  nx_ = cells_along(w, per_cell_);
  ny_ = cells_along(h, per_cell_);

  built_ = children.size();
  members_.clear();
  entries_.clear();
  heads_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(ny_), kNoEntry);
  wide_ = ChildTrees{};
  std::vector<int> wide;
  for (int k : children) {
    Box const& b = boxes[static_cast<size_t>(k)];
    if (!BoxTree::storable(b)) continue;
    if (fits(b))
      put(k, b);
    else
      wide.push_back(k);
  }
  if (!wide.empty()) wide_.build(wide, boxes);
}

void ChildGrid::put(int child, Box const& b) {
  members_.push_back(child);
  size_t const cell =
      static_cast<size_t>(row(b.miny)) * static_cast<size_t>(nx_) + static_cast<size_t>(column(b.minx));
  entries_.push_back({child, heads_[cell]});
  heads_[cell] = static_cast<std::uint32_t>(entries_.size() - 1);
}

}  // namespace pathorder
