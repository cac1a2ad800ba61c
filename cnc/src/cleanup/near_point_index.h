#pragma once
// The points of many pieces, found by position: which ids have a point near
// a given one, lowest id first. Two points are near when |dx| < tol and
// |dy| < tol (a square test, strict, z ignored) - the test the clean-up
// operations share. The plane is cut into square cells of at least 2 tol, so
// a query looks at the few cells around its point and never at the rest.
//
// Ids are chosen by the caller and ordered as numbers: the answer is the
// lowest id whose point is near and that the caller accepts, which is what a
// scan over the ids in ascending order would meet first. A group (a colour
// index) keeps its points apart from those of other groups.
//
// The index is filled first and then queried while points are taken out:
// the points are sorted by cell and id once, in flat arrays, and an erased
// point is only marked (each cell skips the erased points at its front for
// good). A point inserted after the first query sorts everything again.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "cleanup/cell_grid.h"
#include "geomkit/values/vectors.h"

namespace cleanup {

class NearPointIndex {
 public:
  explicit NearPointIndex(double tol);

  // False when no two points can be near (tol is not above 0).
  bool active() const { return grid_.active(); }
  // The entries the queries have looked at since this was last asked:
  // their work.
  std::size_t take_looked() { return std::exchange(looked_, 0); }

  // Room for n points to come.
  void reserve(std::size_t n) { entries_.reserve(n); }
  // A point that is not finite is never near anything and is not kept.
  void insert(const Gk_Pt& p, std::int64_t id, int group = 0);
  // Takes out what insert(p, id, group) put in; nothing when it is absent.
  void erase(const Gk_Pt& p, std::int64_t id, int group = 0);
  // Takes out every point of an id below `id` (never lowered again): what
  // a pass that walks the ids in order leaves behind, without erasing.
  void drop_below(std::int64_t id) {
    if (id > floor_) floor_ = id;
  }

  // Asks for the cells a query at p would look at, for a walk that will
  // query there some steps later (the cells of a large index lie far apart
  // in memory, and a query waits for each in turn).
  void prefetch(const Gk_Pt& p, int group);

  // For every point held whose id lies in [0, highest.size()), raises
  // highest[id] to the highest id held in the cells a query at that very
  // point would look at (of its group, erased or not), or to the largest
  // id there is when those cells are not all beside the point's own. A
  // query at the point with every id up to that dropped looks at nothing
  // and finds nothing, so a walk that queries the points it holds can
  // leave such a query out. The cells are found by one sweep over the
  // points in their sorted order, not by a probe of the table each.
  void highest_around(std::span<std::int64_t> highest);

  // The lowest id of `group` whose point is near p and for which
  // accept(id) is true; -1 when there is none.
  template <typename Accept>
  std::int64_t first(const Gk_Pt& p, int group, Accept&& accept);
  std::int64_t first(const Gk_Pt& p, int group) {
    return first(p, group, [](std::int64_t) { return true; });
  }

 private:
  struct Key {
    std::int64_t cx, cy;
    int group;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::int64_t id;
    double x, y;
    bool alive;
  };
  struct Cell {
    Key key;
    std::uint32_t begin, end;  // its entries in entries_
    std::uint32_t front;       // the first entry not erased (end when none)
    bool used;
  };
  static constexpr int kMaxSpan = CellGrid::kMaxSpan;
  using Span = CellGrid::Span;

  Key key_of(const Gk_Pt& p, int group) const {
    return Key{grid_.cell_of(p.x()), grid_.cell_of(p.y()), group};
  }
  // Sorts the entries and builds the cell table when points came in since.
  void seal();
  // Where a cell's probe starts in the table.
  std::size_t slot_of(const Key& k) const;
  Cell* find(const Key& k);
  // The cells around p that hold entries; answers how many were written.
  int cells_around(const Gk_Pt& p, int group, Cell** out);
  // Entries at a cell's front that are erased or dropped are passed for
  // good (within a cell the ids ascend).
  void skip_erased(Cell& c) {
    while (c.front < c.end && (!entries_[c.front].alive || entries_[c.front].id < floor_))
      ++c.front;
  }

  CellGrid grid_;
  bool sealed_ = true;
  std::int64_t floor_ = std::numeric_limits<std::int64_t>::min();
  std::int64_t top_ = -1;  // the highest id held
  std::vector<Entry> entries_;
  std::vector<Cell> table_;  // open addressing, a power of two long
  std::size_t looked_ = 0;
};

template <typename Accept>
std::int64_t NearPointIndex::first(const Gk_Pt& p, int group, Accept&& accept) {
  if (!grid_.active() || !finite_xy(p)) return -1;
  seal();
  if (top_ < floor_) return -1;
  Cell* cells[kMaxSpan * kMaxSpan];
  const int n = cells_around(p, group, cells);
  // Merge the cells' entries by ascending id; the first near and accepted
  // one is the answer.
  std::uint32_t at[kMaxSpan * kMaxSpan];
  for (int i = 0; i < n; ++i) {
    skip_erased(*cells[i]);
    at[i] = cells[i]->front;
  }
  for (;;) {
    int best = -1;
    for (int i = 0; i < n; ++i) {
      while (at[i] < cells[i]->end && !entries_[at[i]].alive) ++at[i];
      if (at[i] == cells[i]->end) continue;
      if (best < 0 || entries_[at[i]].id < entries_[at[best]].id) best = i;
    }
    if (best < 0) return -1;
    const Entry& e = entries_[at[best]++];
    ++looked_;
    if (near_square(p, Gk_Pt(e.x, e.y, 0.0), grid_.tol()) && accept(e.id)) return e.id;
  }
}

}  // namespace cleanup
