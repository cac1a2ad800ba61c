// The grid joining pass of large drawings: the pending pieces are listed in
// the cells of a 10 x 10 grid by their ends, and each chain grows backwards,
// then forwards, by the first piece listed in the cell of its start (end)
// that meets it. Within a cell the pieces are listed in pending order, and
// the listing margin (T + 0.1) exceeds what a lookup can need (T + 0.01),
// so that piece is the lowest pending one of the colour meeting the point:
// the ends index answers it, and the cell only has to list it. Closing
// itself does not fill the lists: it asks the grid's layout whether the
// cell would list the piece the index found.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cadcore/api/entity_list.h"
#include "cadcore/curves/geom.h"
#include "cleanup/address_map.h"
#include "cleanup/chain_growth.h"
#include "cleanup/closing_engine.h"
#include "cleanup/near_point_index.h"
#include "cnc/cleanup/grid_rect_nested.h"
#include "cnc/module/file_module.h"

namespace cleanup {

int grid_cell_of(const Gk_Pt& p, const Grid_rect_Nested* grid, int cells) {
  if (grid == nullptr) return -1;
  for (int i = 0; i < cells; ++i) {
    if (grid[i].rect.pt_in_rect(p, kCellLookupTol)) return i;
  }
  return -1;
}

namespace {

// The cells' rectangles widened for a look-up, ready to be tested inline:
// the pass looks up both ends of every piece, and a call per cell and end
// cost more than the rest of the pass. A rectangle that is not normalised
// (never one ObjToNest made) is asked of the rectangle itself. A grid of
// rows and columns, as ObjToNest makes it (a square number of cells, every
// cell of a row with the row's y bounds, of a column with the column's x
// bounds), is looked up by its row and column: the first cell in index
// order holding a point is in the first row and the first column holding it.
class CellLookup {
 public:
  CellLookup(const Grid_rect_Nested* grid, int cells) : grid_(grid) {
    bounds_.reserve(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
      const Gk_Rect& r = grid[i].rect;
      const bool plain = r.lt().x() <= r.rb().x() && r.lt().y() >= r.rb().y();
      // What pt_in_rect compares with: for a normalised rectangle its
      // bottom is the right/bottom corner's y and its top the other's.
      bounds_.push_back(Bounds{plain, r.lt().x() - kCellLookupTol, r.rb().x() + kCellLookupTol,
                               r.rb().y() - kCellLookupTol, r.lt().y() + kCellLookupTol});
    }
    while ((side_ + 1) * (side_ + 1) <= cells) ++side_;
    regular_ = side_ * side_ == cells && cells > 0;
    for (int i = 0; regular_ && i < cells; ++i) {
      const Bounds& b = bounds_[static_cast<std::size_t>(i)];
      const Bounds& row = bounds_[static_cast<std::size_t>(i - i % side_)];
      const Bounds& column = bounds_[static_cast<std::size_t>(i % side_)];
      regular_ = b.plain && b.bottom == row.bottom && b.top == row.top && b.left == column.left &&
                 b.right == column.right;
    }
  }

  // grid_cell_of(p, grid, cells).
  int cell_of(const Gk_Pt& p) const {
    if (regular_) {
      int row = 0;
      while (row < side_ && !y_in(bounds_[static_cast<std::size_t>(row * side_)], p)) ++row;
      int column = 0;
      while (column < side_ && !x_in(bounds_[static_cast<std::size_t>(column)], p)) ++column;
      return row < side_ && column < side_ ? row * side_ + column : -1;
    }
    for (std::size_t i = 0; i < bounds_.size(); ++i) {
      const Bounds& b = bounds_[i];
      const bool in =
          b.plain ? x_in(b, p) && y_in(b, p) : grid_[i].rect.pt_in_rect(p, kCellLookupTol);
      if (in) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  struct Bounds {
    bool plain;
    double left, right, bottom, top;
  };
  static bool x_in(const Bounds& b, const Gk_Pt& p) { return b.left <= p.x() && p.x() <= b.right; }
  static bool y_in(const Bounds& b, const Gk_Pt& p) { return b.bottom <= p.y() && p.y() <= b.top; }

  const Grid_rect_Nested* grid_;
  std::vector<Bounds> bounds_;
  int side_ = 0;
  bool regular_ = false;
};

// Which pending pieces (by number, ascending) each cell lists.
std::vector<std::vector<std::int64_t>> cell_listings(const std::vector<Dw_Drawable*>& pending,
                                                     const Grid_rect_Nested* grid, int cells) {
  // Numbers from 1, so that 0 reads as not pending.
  AddressMap<std::int64_t> number;
  number.reserve(pending.size());
  for (std::size_t i = 0; i < pending.size(); ++i)
    if (number.get(pending[i]) == 0) number.set(pending[i], static_cast<std::int64_t>(i) + 1);
  std::vector<std::vector<std::int64_t>> listed(static_cast<std::size_t>(cells));
  for (int c = 0; c < cells; ++c) {
    std::vector<std::int64_t>& in_cell = listed[static_cast<std::size_t>(c)];
    in_cell.reserve(grid[c].objects.size());
    for (const Dw_Drawable* e : grid[c].objects) {
      if (const std::int64_t at = number.get(e); at > 0) in_cell.push_back(at - 1);
    }
    std::sort(in_cell.begin(), in_cell.end());
  }
  return listed;
}

}  // namespace

void ContourCloser::grid_pass(double tol, const std::vector<Dw_Drawable*>& pending,
                              const Grid_rect_Nested* grid, int cells, const NestLayout* layout) {
  if (grid == nullptr || cells < 1) return;
  const bool by_layout = layout != nullptr && layout->laid;
  const std::vector<std::vector<std::int64_t>> listed =
      by_layout ? std::vector<std::vector<std::int64_t>>{} : cell_listings(pending, grid, cells);
  const CellLookup lookup(grid, cells);
  PendingEnds ends(tol, pending, *this);
  for (std::size_t s = 0; s < pending.size(); ++s) {
    Dw_Drawable* start = pending[s];
    ends.prefetch(s + kEntitiesAhead, *this);
    if (!ends.free(s)) continue;
    ends.index().drop_below(static_cast<std::int64_t>(s) + 1);
    const int colour = start->GetColor();
    StartedChain chain(piece_contour(start), budget_);
    // One join at the chain's start (backwards) or end; false when the
    // point's cell lists no piece that meets it. A point outside every
    // cell finds nothing: the chain is finished all the same.
    const auto join_at = [&](bool backwards) {
      const Gk_Pt at = backwards ? chain.front() : chain.back();
      const int cell = lookup.cell_of(at);
      if (cell < 0) return false;
      const std::int64_t id = ends.index().first(at, colour, [&](std::int64_t i) {
        if (by_layout) {
          const Gk_Pt_Set& c = ends.contour(i);
          return layout->lists(cell, c[0]) || layout->lists(cell, c[c.count() - 1]);
        }
        const std::vector<std::int64_t>& in_cell = listed[static_cast<std::size_t>(cell)];
        return std::binary_search(in_cell.begin(), in_cell.end(), i);
      });
      if (id < 0) return false;
      const Gk_Pt_Set& c = ends.contour(id);
      const int state = end_state(&at, c, tol, true);
      if (state < 0 || !chain.join(c, backwards ? state + 2 : state)) return false;
      Dw_Drawable* piece = pending[static_cast<std::size_t>(id)];
      ends.take_out(static_cast<std::size_t>(id));
      clear_pending(piece);
      discard(piece);
      return true;
    };
    int joined = 0;
    bool closed = false;
    const bool alone = ends.alone(s, chain.front(), chain.back());
    for (bool backwards : {true, false}) {
      while (!alone && !closed && !stopped() && join_at(backwards)) {
        ++joined;
        closed = chain.meets_itself(kChainCloseTol);
      }
    }
    charge_searches(ends.index());
    if (joined == 0) {
      unjoined(start);
      continue;
    }
    if (closed || chain.meets_itself(tol) || (close_open_ && !stopped()))
      chain.push_back(chain.front());
    finish_chain(start, chain, Slots::kLeave);
  }
}

}  // namespace cleanup

namespace cleanup {

bool NestLayout::lay_out(double tol, const std::vector<Dw_Drawable*>& pieces,
                         Grid_rect_Nested* grid, int n) {
  laid = false;
  if (grid == nullptr || n < 1) return false;
  const int cells = n * n;
  for (int i = 0; i < cells; ++i) grid[i] = Grid_rect_Nested{};
  Gk_Rect extents, all;
  if (!api_dw_get_entity_list_rect(pieces, extents, all)) return false;
  grid_ = grid;
  n_ = n;
  corner_ = extents.lt();
  w_ = (extents.rb().x() - corner_.x()) / n;
  h_ = (extents.rb().y() - corner_.y()) / n;  // row 0 is the top row
  margin_ = tol + kCellListMargin;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      grid[r * n + c].rect.set_two_points(
          Gk_Pt(corner_.x() + c * w_, corner_.y() + r * h_, 0.0),
          Gk_Pt(corner_.x() + (c + 1) * w_, corner_.y() + (r + 1) * h_, 0.0));
    }
  }
  laid = true;
  return true;
}

void NestLayout::lines_near(double v, double start, double step, int& lo, int& hi) const {
  if (!(std::fabs(step) > 0.0)) {
    lo = 0;
    hi = n_ - 1;
    return;
  }
  const double a = (v - margin_ - start) / step;
  const double b = (v + margin_ - start) / step;
  lo = static_cast<int>(std::clamp(std::floor(std::min(a, b)) - 1, 0.0, n_ - 1.0));
  hi = static_cast<int>(std::clamp(std::floor(std::max(a, b)) + 1, 0.0, n_ - 1.0));
}

void NestLayout::cells_of(const Gk_Pt& p, std::vector<int>& cells) const {
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  lines_near(p.x(), corner_.x(), w_, c0, c1);
  lines_near(p.y(), corner_.y(), h_, r0, r1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (grid_[r * n_ + c].rect.pt_in_rect(p, margin_)) cells.push_back(r * n_ + c);
    }
  }
}

bool NestLayout::lists(int cell, const Gk_Pt& p) const {
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  lines_near(p.x(), corner_.x(), w_, c0, c1);
  lines_near(p.y(), corner_.y(), h_, r0, r1);
  const int r = cell / n_;
  const int c = cell % n_;
  return r0 <= r && r <= r1 && c0 <= c && c <= c1 && grid_[cell].rect.pt_in_rect(p, margin_);
}

}  // namespace cleanup

void CFileModule::ObjToNest(double tol, std::vector<Dw_Drawable*>& pending, Grid_rect_Nested* grid,
                            int n) {
  const std::vector<Dw_Drawable*> pieces = cleanup::usable_pieces(pending);
  cleanup::NestLayout layout;
  if (!layout.lay_out(tol, pieces, grid, n)) return;
  // A piece is listed in every cell whose rectangle, widened by the margin,
  // holds its first or its last vertex. The rows and columns worth testing
  // follow from the point's position; the test itself is the rectangle's.
  std::vector<int> listed;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    cleanup::prefetch_pieces(pieces, i);
    Dw_Drawable* e = pieces[i];
    const Gk_Pt_Set& contour = cleanup::piece_contour(e);
    listed.clear();
    for (const Gk_Pt& p : {contour[0], contour[contour.count() - 1]}) layout.cells_of(p, listed);
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    for (int cell : listed) grid[cell].objects.push_back(e);
  }
  for (int i = 0; i < n * n; ++i) grid[i].count = static_cast<int>(grid[i].objects.size());
}

void CFileModule::PreNestObj(double tol, std::vector<Dw_Drawable*>& pending, Grid_rect_Nested* grid,
                             Gk_Void_List& added, Gk_Void_List& removed, int cells,
                             bool close_open) {
  cleanup::ContourCloser closer(tol, close_open);
  closer.grid_pass(tol, cleanup::usable_pieces(pending), grid, cells);
  closer.out().finish(added, removed);
}

int CFileModule::AsptInNest(Gk_Pt& point, Grid_rect_Nested* grid, int cells) {
  return cleanup::grid_cell_of(point, grid, cells);
}
