#pragma once
// A grid over a list of points that answers, again and again while points
// leave, which point is nearest to a query point by the plane distance
// sqrt(dx * dx + dy * dy) of the picks. The search looks at rings of cells
// around the query until no point outside them can be as near as the best:
// a few cells per search where a tree would open a node per level.
//
// The bound on the points outside the rings comes from the coordinates of
// the points themselves (the extremes of the columns and rows of cells
// passed over), not from cell edges; every step from a coordinate to a
// distance rounds the same way for both, so the bound never exceeds the
// distance of such a point, whatever the rounding.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace pathorder {

class PointGrid {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Points are numbered by their position; those not `present` never take
  // part. Every present point must be made of numbers.
  void build(std::vector<double> const& xs, std::vector<double> const& ys,
             std::vector<char> const& present);
  // The point no longer takes part in searches; false when it did not.
  bool remove(size_t point);

  // The point with the smallest measure(point) below `limit`, the lowest
  // numbered one among equals; kNone when no point measures below `limit`.
  // measure(p) must be the distance above from (x, y) to point p.
  template <typename Measure>
  size_t nearest(double x, double y, double limit, Measure&& measure) const;

 private:
  int column_of(double x) const;
  int row_of(double y) const;

  double x0_ = 0.0, y0_ = 0.0, x_scale_ = 0.0, y_scale_ = 0.0;
  int nx_ = 1, ny_ = 1;
  std::vector<std::uint32_t> start_;   // of each cell's points in points_, and the end
  std::vector<std::uint32_t> points_;  // by cell, ascending in each
  std::vector<std::uint32_t> left_;    // points still taking part, per cell
  std::vector<std::uint32_t> cell_of_;
  std::vector<char> alive_;
  // The largest x of the points in the columns before each column, the
  // smallest in the columns after it; the same of y by rows.
  std::vector<double> max_x_before_, min_x_after_, max_y_before_, min_y_after_;
};

template <typename Measure>
size_t PointGrid::nearest(double x, double y, double limit, Measure&& measure) const {
  size_t best = kNone;
  double best_d = limit;
  auto const look = [&](int i, int j) {
    auto const cell = static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i);
    if (left_[cell] == 0) return;
    for (std::uint32_t k = start_[cell]; k < start_[cell + 1]; ++k) {
      std::uint32_t const p = points_[k];
      if (alive_[p] == 0) continue;
      double const d = measure(p);
      if (d < best_d || (d == best_d && best != kNone && p < best)) {
        best = p;
        best_d = d;
      }
    }
  };
  int const ix = column_of(x);
  int const iy = row_of(y);
  int const rings = std::max(std::max(ix, nx_ - 1 - ix), std::max(iy, ny_ - 1 - iy));
  for (int r = 0; r <= rings; ++r) {
    int const i0 = std::max(ix - r, 0);
    int const i1 = std::min(ix + r, nx_ - 1);
    for (int j = std::max(iy - r, 0); j <= std::min(iy + r, ny_ - 1); ++j) {
      if (j == iy - r || j == iy + r) {
        for (int i = i0; i <= i1; ++i) look(i, j);
      } else {
        if (ix - r >= 0) look(ix - r, j);
        if (ix + r < nx_) look(ix + r, j);
      }
    }
    // How near a point outside the cells looked at can be: it lies in a
    // column or a row beyond them. Not a number (a query point that is
    // not) stops nothing.
    double gap = std::numeric_limits<double>::infinity();
    if (ix - r > 0) gap = std::min(gap, x - max_x_before_[static_cast<size_t>(ix - r)]);
    if (ix + r < nx_ - 1) gap = std::min(gap, min_x_after_[static_cast<size_t>(ix + r)] - x);
    if (iy - r > 0) gap = std::min(gap, y - max_y_before_[static_cast<size_t>(iy - r)]);
    if (iy + r < ny_ - 1) gap = std::min(gap, min_y_after_[static_cast<size_t>(iy + r)] - y);
    if (!(gap > 0.0)) continue;
    double const bound = std::sqrt(gap * gap);
    if (bound > best_d || (best == kNone && bound >= limit)) break;
  }
  return best;
}

}  // namespace pathorder
