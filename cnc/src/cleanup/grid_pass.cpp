// The grid joining pass of large drawings: the pending pieces are listed in
// the cells of a 10 x 10 grid by their ends, and each chain grows backwards,
// then forwards, by the first piece listed in the cell of its start (end)
// that meets it. Within a cell the pieces are listed in pending order, and
// the listing margin (T + 0.1) exceeds what a lookup can need (T + 0.01),
// so that piece is the lowest pending one of the colour meeting the point:
// the ends index answers it, and the cell only has to list it.
#include <cmath>
#include <unordered_map>

#include "cadcore/api/entity_list.h"
#include "cadcore/curves/geom.h"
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

// Which pending pieces (by number) each cell lists.
std::vector<std::vector<char>> cell_listings(const std::vector<Dw_Drawable*>& pending,
                                             const Grid_rect_Nested* grid, int cells) {
  std::unordered_map<const Dw_Drawable*, std::size_t> number;
  for (std::size_t i = 0; i < pending.size(); ++i) number.emplace(pending[i], i);
  std::vector<std::vector<char>> listed(static_cast<std::size_t>(cells),
                                        std::vector<char>(pending.size(), 0));
  for (int c = 0; c < cells; ++c) {
    for (const Dw_Drawable* e : grid[c].objects) {
      const auto it = number.find(e);
      if (it != number.end()) listed[static_cast<std::size_t>(c)][it->second] = 1;
    }
  }
  return listed;
}

}  // namespace

void ContourCloser::grid_pass(double tol, const std::vector<Dw_Drawable*>& pending,
                              const Grid_rect_Nested* grid, int cells) {
  if (grid == nullptr || cells < 1) return;
  const std::vector<std::vector<char>> listed = cell_listings(pending, grid, cells);
  PendingEnds ends(tol, pending, *this);
  for (std::size_t s = 0; s < pending.size(); ++s) {
    Dw_Drawable* start = pending[s];
    if (!this->pending(start)) continue;
    clear_pending(start);
    ends.take_out(s);
    const int colour = start->GetColor();
    Chain chain = chain_of(*curve_contour(start));
    // One join at the chain's start (backwards) or end; false when the
    // point's cell lists no piece that meets it. A point outside every
    // cell finds nothing: the chain is finished all the same.
    const auto join_at = [&](bool backwards) {
      const Gk_Pt at = backwards ? chain.front() : chain.back();
      const int cell = grid_cell_of(at, grid, cells);
      if (cell < 0) return false;
      const std::vector<char>& in_cell = listed[static_cast<std::size_t>(cell)];
      const std::int64_t id = ends.index().first(
          at, colour, [&in_cell](std::int64_t i) { return in_cell[static_cast<std::size_t>(i)] != 0; });
      if (id < 0) return false;
      const Gk_Pt_Set& c = ends.contour(id);
      const int state = end_state(&at, c, tol, true);
      if (state < 0) return false;
      join_piece(chain, c, backwards ? state + 2 : state);
      Dw_Drawable* piece = pending[static_cast<std::size_t>(id)];
      ends.take_out(static_cast<std::size_t>(id));
      clear_pending(piece);
      discard(piece);
      return true;
    };
    int joined = 0;
    bool closed = false;
    for (bool backwards : {true, false}) {
      while (!closed && join_at(backwards)) {
        ++joined;
        closed = chain_meets_itself(chain, kChainCloseTol);
      }
    }
    if (joined == 0) {
      unjoined(start);
      continue;
    }
    if (closed || chain_meets_itself(chain, tol) || close_open_) chain.push_back(chain.front());
    finish_chain(start, chain, Slots::kLeave);
  }
}

}  // namespace cleanup

void CFileModule::ObjToNest(double tol, std::vector<Dw_Drawable*>& pending,
                            Grid_rect_Nested* grid, int n) {
  if (grid == nullptr || n < 1) return;
  const int cells = n * n;
  for (int i = 0; i < cells; ++i) grid[i] = Grid_rect_Nested{};
  const std::vector<Dw_Drawable*> pieces = cleanup::usable_pieces(pending);
  Gk_Rect extents, all;
  if (!api_dw_get_entity_list_rect(pieces, extents, all)) return;
  const Gk_Pt corner = extents.lt();
  const double w = (extents.rb().x() - corner.x()) / n;
  const double h = (extents.rb().y() - corner.y()) / n;  // row 0 is the top row
  const double margin = tol + cleanup::kCellListMargin;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      Grid_rect_Nested& cell = grid[r * n + c];
      cell.rect.set_two_points(Gk_Pt(corner.x() + c * w, corner.y() + r * h, 0.0),
                               Gk_Pt(corner.x() + (c + 1) * w, corner.y() + (r + 1) * h, 0.0));
      for (Dw_Drawable* e : pieces) {
        const Gk_Pt_Set& contour = *cleanup::curve_contour(e);
        if (cell.rect.pt_in_rect(contour[0], margin) ||
            cell.rect.pt_in_rect(contour[contour.count() - 1], margin))
          cell.objects.push_back(e);
      }
      cell.count = static_cast<int>(cell.objects.size());
    }
  }
}

void CFileModule::PreNestObj(double tol, std::vector<Dw_Drawable*>& pending,
                             Grid_rect_Nested* grid, Gk_Void_List& added, Gk_Void_List& removed,
                             int cells, bool close_open) {
  cleanup::ContourCloser closer(tol, close_open);
  closer.grid_pass(tol, cleanup::usable_pieces(pending), grid, cells);
  closer.out().finish(added, removed);
}

int CFileModule::AsptInNest(Gk_Pt& point, Grid_rect_Nested* grid, int cells) {
  return cleanup::grid_cell_of(point, grid, cells);
}
