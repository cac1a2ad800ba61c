/*
 * Keeps points as entries in one flat array, with an open-addressed table that maps each
 * group-and-cell key to its run of entries. insert only appends and clears sealed_. erase,
 * prefetch, first and highest_around each call seal first, so the sort and the table are rebuilt
 * only at the first query after new points. An erase marks the entry dead and moves its cell's
 * front forward; no entry leaves the array.
 */
#include "cleanup/near_point_index.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace cleanup {

NearPointIndex::NearPointIndex(double tol) : grid_(tol) {}

void NearPointIndex::insert(const Gk_Pt& p, std::int64_t id, int group) {
  // An inactive grid or a point that is not finite keeps nothing, just as first answers -1 for
  // both.
  if (!grid_.active() || !finite_xy(p)) return;
  entries_.push_back(Entry{key_of(p, group), id, p.x(), p.y(), true});
  sealed_ = false;
}

std::size_t NearPointIndex::slot_of(const Key& k) const {
  const std::uint64_t h = mix_bits(
      static_cast<std::uint64_t>(k.cx) ^
      mix_bits(static_cast<std::uint64_t>(k.cy) ^ mix_bits(static_cast<std::uint64_t>(k.group))));
  // The mask works because table_ is a power of two long.
  return static_cast<std::size_t>(h) & (table_.size() - 1);
}

void NearPointIndex::seal() {
  if (sealed_) return;
  sealed_ = true;
  // Sorting makes each key one contiguous run with ascending ids inside it. skip_erased, erase's
  // binary search and first's merge all rely on this.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    // A live copy sorts before an erased one of the same point.
    return std::tie(a.key.group, a.key.cx, a.key.cy, a.id, a.x, a.y, b.alive) <
           std::tie(b.key.group, b.key.cx, b.key.cy, b.id, b.x, b.y, a.alive);
  });
  // The same point of the same id twice is kept once, live if either is.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) {
                               return a.key == b.key && a.id == b.id && a.x == b.x && a.y == b.y;
                             }),
                 entries_.end());
  std::size_t cells = 0;
  top_ = -1;
  for (const Entry& e : entries_) top_ = std::max(top_, e.id);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    cells += i == 0 || !(entries_[i].key == entries_[i - 1].key) ? 1 : 0;
  // cells is the number of distinct keys: one is counted at each change of key.
  const std::size_t slots = slots_for(cells);
  table_.assign(slots, Cell{});
  // The cells' slots lie anywhere in a large table: each is asked for some
  // cells before it is filled.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < entries_.size();) {
    if (i + kAhead < entries_.size())
      __builtin_prefetch(&table_[slot_of(entries_[i + kAhead].key)], 1);
    std::size_t j = i + 1;
    while (j < entries_.size() && entries_[j].key == entries_[i].key) ++j;
    const Key& k = entries_[i].key;
    std::size_t s = slot_of(k);
    while (table_[s].used) s = (s + 1) & (slots - 1);
    table_[s] = Cell{k, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j),
                     static_cast<std::uint32_t>(i), true};
    // front starts at begin, and skipping here keeps entries passed that were erased or dropped
    // before a reseal.
    skip_erased(table_[s]);
    i = j;
  }
}

NearPointIndex::Cell* NearPointIndex::find(const Key& k) {
  if (table_.empty()) return nullptr;
  const std::size_t mask = table_.size() - 1;
  std::size_t s = slot_of(k);
  while (table_[s].used) {
    if (table_[s].key == k) return &table_[s];
    s = (s + 1) & mask;
  }
  return nullptr;
}

void NearPointIndex::erase(const Gk_Pt& p, std::int64_t id, int group) {
  if (!grid_.active() || !finite_xy(p)) return;
  seal();
  Cell* c = find(key_of(p, group));
  if (c == nullptr) return;
  const auto first = entries_.begin() + c->begin;
  const auto last = entries_.begin() + c->end;
  // Within one cell the entries are ordered by id, then x, then y, so this search on that triple
  // finds the exact point. An absent point returns below with nothing changed.
  const auto at = std::lower_bound(first, last, Entry{{}, id, p.x(), p.y(), true},
                                   [](const Entry& a, const Entry& b) {
                                     return std::tie(a.id, a.x, a.y) < std::tie(b.id, b.x, b.y);
                                   });
  if (at == last || at->id != id || at->x != p.x() || at->y != p.y()) return;
  at->alive = false;
  // Only the front moves; a dead entry further in stays, and first steps over it.
  skip_erased(*c);
}

void NearPointIndex::prefetch(const Gk_Pt& p, int group) {
  if (!grid_.active() || !finite_xy(p)) return;
  seal();
  if (table_.empty()) return;
  const Span sx = grid_.span_of(p.x());
  const Span sy = grid_.span_of(p.y());
  for (std::int64_t cx = sx.lo; cx <= sx.hi; ++cx)
    for (std::int64_t cy = sy.lo; cy <= sy.hi; ++cy)
      __builtin_prefetch(&table_[slot_of(Key{cx, cy, group})]);
}

int NearPointIndex::cells_around(const Gk_Pt& p, int group, Cell** out) {
  const Span sx = grid_.span_of(p.x());
  const Span sy = grid_.span_of(p.y());
  int n = 0;
  for (std::int64_t cx = sx.lo; cx <= sx.hi; ++cx) {
    for (std::int64_t cy = sy.lo; cy <= sy.hi; ++cy) {
      Cell* c = find(Key{cx, cy, group});
      // A cell whose front has reached its end holds nothing live above the floor and is left out
      // of the merge.
      if (c != nullptr && c->front < c->end) out[n++] = c;
    }
  }
  return n;
}

void NearPointIndex::highest_around(std::span<std::int64_t> highest) {
  if (!grid_.active()) return;
  seal();
  const std::size_t n = entries_.size();
  const auto below = [](const Key& a, const Key& b) {
    return std::tie(a.group, a.cx, a.cy) < std::tie(b.group, b.cx, b.cy);
  };
  // Per column beside a cell's own (x - 1, x, x + 1), the first entry not
  // below the cells looked at there: the entries are sorted by cell (group,
  // then x, then y), and the first cells looked at ascend with the cell.
  std::size_t at[3] = {0, 0, 0};
  constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::max();
  for (std::size_t begin = 0, end = 0; begin < n; begin = end) {
    const Key& key = entries_[begin].key;
    end = begin + 1;
    while (end < n && entries_[end].key == key) ++end;
    std::int64_t top = -1;
    for (int d = 0; d < 3; ++d) {
      // Example: for the cell (g, 5, 7) the columns 4, 5 and 6 are scanned from row 6 to row 8. As
      // the cells ascend these bounds never go back, so each at[d] only moves forward.
      const Key first{key.cx + d - 1, key.cy - 1, key.group};
      const Key last{key.cx + d - 1, key.cy + 1, key.group};
      std::size_t& k = at[d];
      while (k < n && below(entries_[k].key, first)) ++k;
      // Erased entries count as well, so top stays a bound whatever has been erased.
      for (std::size_t j = k; j < n && !below(last, entries_[j].key); ++j)
        top = std::max(top, entries_[j].id);
    }
    for (std::size_t i = begin; i < end; ++i) {
      const Entry& e = entries_[i];
      if (e.id < 0 || static_cast<std::uint64_t>(e.id) >= highest.size()) continue;
      const Span sx = grid_.span_of(e.x);
      const Span sy = grid_.span_of(e.y);
      // Example: in cell (5, 7), a point whose spans are x 4 to 5 and y 7 to 8 lies inside the 3
      // by 3 block just scanned, so top covers its query. A span reaching x 3 does not, and
      // kUnknown is taken.
      const bool beside =
          sx.lo >= key.cx - 1 && sx.hi <= key.cx + 1 && sy.lo >= key.cy - 1 && sy.hi <= key.cy + 1;
      std::int64_t& h = highest[static_cast<std::size_t>(e.id)];
      h = std::max(h, beside ? top : kUnknown);
    }
  }
}

}  // namespace cleanup
