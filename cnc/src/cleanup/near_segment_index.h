#pragma once
// Segments found by both their ends: which ids have a segment from a point
// near a to a point near b, lowest id first. Near is the clean-up's square
// test (|dx| < tol and |dy| < tol, strict, z ignored). A segment is filed
// under the cells of both its ends, so that a query looks only at the
// segments whose ends both lie in the cells around its own: many segments
// from one point (lines drawn from a common origin, the spokes of a hub)
// cost a query nothing unless their other ends lie near its other end too.
//
// Ids are chosen by the caller and ordered as numbers: the answer is the
// lowest id that the caller accepts among those filed where a and b lie,
// which is what a scan over the ids in ascending order would meet first
// when the caller accepts only segments whose ends are near a and b.
//
// The index is filled first and then queried while the ids below a rising
// floor are left behind; it is sorted once, in a flat array, when the
// first query comes.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "cleanup/cell_grid.h"
#include "geomkit/values/vectors.h"

namespace cleanup {

class NearSegmentIndex {
 public:
  explicit NearSegmentIndex(double tol) : grid_(tol) {}

  bool active() const { return grid_.active(); }
  // What an index of n segments takes at most, in bytes.
  static std::size_t bytes_for(std::size_t n);
  // The entries the queries have looked at since this was last asked.
  std::size_t take_looked() { return std::exchange(looked_, 0); }

  // Room for n segments to come.
  void reserve(std::size_t n) { entries_.reserve(n); }
  // A segment with an end that is not finite is never near anything and
  // is not kept.
  void insert(const Gk_Pt& a, const Gk_Pt& b, std::int64_t id);
  // Leaves every id below `id` behind (never lowered again).
  void drop_below(std::int64_t id) {
    if (id > floor_) floor_ = id;
  }

  // The lowest id filed where a segment from near a to near b would be
  // for which accept(id) is true; -1 when there is none.
  template <typename Accept>
  std::int64_t first(const Gk_Pt& a, const Gk_Pt& b, Accept&& accept);

 private:
  struct Entry {
    std::uint64_t key;  // the cells of both ends, hashed
    std::int64_t id;
  };
  // A run of entries of one key, found by open addressing.
  struct Slot {
    std::uint32_t begin = kEmpty;
    std::uint32_t front = 0;  // the first entry not below the floor
  };
  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
  // The runs a query looks at: the cells around each end, every way.
  static constexpr int kMaxRuns = CellGrid::kMaxSpan * CellGrid::kMaxSpan *
                                  CellGrid::kMaxSpan * CellGrid::kMaxSpan;

  static std::uint64_t key_of(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by);
  void seal();
  Slot* find(std::uint64_t key);
  // The runs a query from near a to near b looks at, each once, with
  // something left above the floor; answers how many were written.
  int runs_around(const Gk_Pt& a, const Gk_Pt& b, Slot** out);
  bool in_run(std::uint32_t at, std::uint64_t key) const {
    return at < entries_.size() && entries_[at].key == key;
  }

  CellGrid grid_;
  bool sealed_ = true;
  std::int64_t floor_ = std::numeric_limits<std::int64_t>::min();
  std::vector<Entry> entries_;
  std::vector<Slot> table_;  // a power of two long
  std::size_t looked_ = 0;
};

template <typename Accept>
std::int64_t NearSegmentIndex::first(const Gk_Pt& a, const Gk_Pt& b, Accept&& accept) {
  if (!active() || !finite_xy(a) || !finite_xy(b)) return -1;
  seal();
  Slot* runs[kMaxRuns];
  const int n = runs_around(a, b, runs);
  // Merge the runs' entries by ascending id; the first accepted is the
  // answer.
  std::uint32_t at[kMaxRuns];
  for (int i = 0; i < n; ++i) at[i] = runs[i]->front;
  for (;;) {
    int best = -1;
    for (int i = 0; i < n; ++i) {
      if (!in_run(at[i], entries_[runs[i]->begin].key)) continue;
      if (best < 0 || entries_[at[i]].id < entries_[at[best]].id) best = i;
    }
    if (best < 0) return -1;
    const std::int64_t id = entries_[at[best]++].id;
    ++looked_;
    if (accept(id)) return id;
  }
}

}  // namespace cleanup
