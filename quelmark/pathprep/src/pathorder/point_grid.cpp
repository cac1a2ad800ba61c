#include "pathorder/point_grid.h"

#include <limits>

namespace pathorder {

namespace {

// About this many points to a cell: a search looks at a ring of few cells.
constexpr double kPointsPerCell = 2.0;

// The cell of a coordinate along one axis; anything not a number, or out
// of the grid, goes to the nearest end.
int cell_along(double v, double origin, double scale, int cells) {
  double const c = (v - origin) * scale;
  if (!(c >= 0.0)) return 0;
  if (c >= static_cast<double>(cells - 1)) return cells - 1;
  return static_cast<int>(c);
}

}  // namespace

int PointGrid::column_of(double x) const {
  return cell_along(x, x0_, x_scale_, nx_);
}

int PointGrid::row_of(double y) const {
  return cell_along(y, y0_, y_scale_, ny_);
}

void PointGrid::build(std::vector<double> const& xs, std::vector<double> const& ys,
                      std::vector<char> const& present) {
  size_t const n = xs.size();
  double constexpr inf = std::numeric_limits<double>::infinity();
  double minx = inf, miny = inf, maxx = -inf, maxy = -inf;
  size_t count = 0;
  for (size_t p = 0; p < n; ++p) {
    if (present[p] == 0) continue;
    minx = std::min(minx, xs[p]);
    maxx = std::max(maxx, xs[p]);
    miny = std::min(miny, ys[p]);
    maxy = std::max(maxy, ys[p]);
    ++count;
  }
  // Cells about as wide as high, as many as the points want; a line of
  // points gets a line of cells. The cells only speed the search up: its
  // bounds come from the points.
  double const w = count > 0 ? maxx - minx : 0.0;
  double const h = count > 0 ? maxy - miny : 0.0;
  double const cells = std::max(1.0, static_cast<double>(count) / kPointsPerCell);
  double const side = std::sqrt(w * h / cells);
  auto const along = [cells](double extent, double s) {
    if (!(extent > 0.0)) return 1;
    double const k = s > 0.0 ? std::ceil(extent / s) : cells;
    if (!(k >= 1.0)) return 1;  // an extent too large to divide
    return static_cast<int>(std::min(k, cells));
  };
  nx_ = along(w, side);
  ny_ = along(h, side);
  x0_ = count > 0 ? minx : 0.0;
  y0_ = count > 0 ? miny : 0.0;
  x_scale_ = w > 0.0 ? nx_ / w : 0.0;
  y_scale_ = h > 0.0 ? ny_ / h : 0.0;

  auto const total = static_cast<size_t>(nx_) * static_cast<size_t>(ny_);
  start_.assign(total + 1, 0);
  left_.assign(total, 0);
  cell_of_.assign(n, 0);
  alive_.assign(n, 0);
  std::vector<double> col_max(static_cast<size_t>(nx_), -inf), col_min(static_cast<size_t>(nx_), inf);
  std::vector<double> row_max(static_cast<size_t>(ny_), -inf), row_min(static_cast<size_t>(ny_), inf);
  for (size_t p = 0; p < n; ++p) {
    if (present[p] == 0) continue;
    int const i = column_of(xs[p]);
    int const j = row_of(ys[p]);
    auto const cell = static_cast<std::uint32_t>(static_cast<size_t>(j) * static_cast<size_t>(nx_) +
                                                 static_cast<size_t>(i));
    cell_of_[p] = cell;
    alive_[p] = 1;
    ++left_[cell];
    auto const ci = static_cast<size_t>(i);
    auto const rj = static_cast<size_t>(j);
    col_max[ci] = std::max(col_max[ci], xs[p]);
    col_min[ci] = std::min(col_min[ci], xs[p]);
    row_max[rj] = std::max(row_max[rj], ys[p]);
    row_min[rj] = std::min(row_min[rj], ys[p]);
  }
  for (size_t c = 0; c < total; ++c) start_[c + 1] = start_[c] + left_[c];
  points_.assign(start_[total], 0);
  std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
  for (size_t p = 0; p < n; ++p)
    if (alive_[p] != 0) points_[fill[cell_of_[p]]++] = static_cast<std::uint32_t>(p);

  auto const before_after = [](std::vector<double> const& maxs, std::vector<double> const& mins,
                               std::vector<double>& max_before, std::vector<double>& min_after) {
    size_t const k = maxs.size();
    double constexpr none = std::numeric_limits<double>::infinity();
    max_before.assign(k, -none);
    min_after.assign(k, none);
    for (size_t i = 1; i < k; ++i) max_before[i] = std::max(max_before[i - 1], maxs[i - 1]);
    for (size_t i = k - 1; i-- > 0;) min_after[i] = std::min(min_after[i + 1], mins[i + 1]);
  };
  before_after(col_max, col_min, max_x_before_, min_x_after_);
  before_after(row_max, row_min, max_y_before_, min_y_after_);
}

bool PointGrid::remove(size_t point) {
  if (alive_[point] == 0) return false;
  alive_[point] = 0;
  --left_[cell_of_[point]];
  return true;
}

}  // namespace pathorder
