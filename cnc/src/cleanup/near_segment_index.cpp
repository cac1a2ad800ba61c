/*
 * Files each segment under one hash of the four cell coordinates of its ends, in a flat array of
 * entries that seal sorts by hash and then id at the first query after inserts. An open-addressed
 * table maps each distinct hash to the start of its run; the run ends where the hash changes. A
 * query tries every combination of cells around both ends, and the rising floor only moves a run's
 * front forward.
 */
#include "cleanup/near_segment_index.h"

#include <algorithm>
#include <tuple>

namespace cleanup {

std::size_t NearSegmentIndex::bytes_for(std::size_t n) {
  // This is an upper bound: the table is sized for the number of runs, which is at most n.
  return n * sizeof(Entry) + slots_for(n) * sizeof(Slot);
}

std::uint64_t NearSegmentIndex::key_of(std::int64_t ax, std::int64_t ay, std::int64_t bx,
                                       std::int64_t by) {
  // Different cell tuples that hash alike share one run, so first can offer ids whose ends lie
  // elsewhere, and accept must check them.
  std::uint64_t h = mix_bits(static_cast<std::uint64_t>(ax));
  for (const std::int64_t c : {ay, bx, by}) h = mix_bits(h ^ static_cast<std::uint64_t>(c));
  return h;
}

void NearSegmentIndex::insert(const Gk_Pt& a, const Gk_Pt& b, std::int64_t id) {
  if (!active() || !finite_xy(a) || !finite_xy(b)) return;
  entries_.push_back(Entry{key_of(grid_.cell_of(a.x()), grid_.cell_of(a.y()),
                                  grid_.cell_of(b.x()), grid_.cell_of(b.y())),
                           id});
  sealed_ = false;
}

void NearSegmentIndex::seal() {
  if (sealed_) return;
  sealed_ = true;
  std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
    return std::tie(x.key, x.id) < std::tie(y.key, y.id);
  });
  std::size_t runs = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    runs += i == 0 || entries_[i].key != entries_[i - 1].key ? 1 : 0;
  table_.assign(slots_for(runs), Slot{});
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0 && entries_[i].key == entries_[i - 1].key) continue;
    std::size_t s = static_cast<std::size_t>(entries_[i].key) & mask;
    while (table_[s].begin != kEmpty) s = (s + 1) & mask;
    // No end is stored; in_run stops a walk where the key changes.
    table_[s] = Slot{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)};
  }
}

NearSegmentIndex::Slot* NearSegmentIndex::find(std::uint64_t key) {
  if (table_.empty()) return nullptr;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t s = static_cast<std::size_t>(key) & mask; table_[s].begin != kEmpty;
       s = (s + 1) & mask) {
    if (entries_[table_[s].begin].key == key) return &table_[s];
  }
  return nullptr;
}

int NearSegmentIndex::runs_around(const Gk_Pt& a, const Gk_Pt& b, Slot** out) {
  const CellGrid::Span ax = grid_.span_of(a.x());
  const CellGrid::Span ay = grid_.span_of(a.y());
  const CellGrid::Span bx = grid_.span_of(b.x());
  const CellGrid::Span by = grid_.span_of(b.y());
  int n = 0;
  // Either end may lie in any cell of its span, so every combination of the four spans is tried.
  for (std::int64_t i = ax.lo; i <= ax.hi; ++i) {
    for (std::int64_t j = ay.lo; j <= ay.hi; ++j) {
      for (std::int64_t k = bx.lo; k <= bx.hi; ++k) {
        for (std::int64_t l = by.lo; l <= by.hi; ++l) {
          const std::uint64_t key = key_of(i, j, k, l);
          Slot* s = find(key);
          if (s == nullptr) continue;
          // Entries below the floor are passed for good (a run's ids
          // ascend).
          while (in_run(s->front, key) && entries_[s->front].id < floor_) ++s->front;
          // Two cells whose keys meet are one run, looked at once.
          if (in_run(s->front, key) && std::find(out, out + n, s) == out + n) out[n++] = s;
        }
      }
    }
  }
  return n;
}

}  // namespace cleanup
