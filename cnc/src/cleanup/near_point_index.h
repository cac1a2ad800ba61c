#pragma once
// The points of many pieces, found by position: which ids have a point near
// a given one, lowest id first. Two points are near when |dx| < tol and
// |dy| < tol (a square test, strict, z ignored) - the test the clean-up
// operations share. The plane is cut into square cells of at least tol, so
// a query looks at the few cells around its point and never at the rest.
//
// Ids are chosen by the caller and ordered as numbers: the answer is the
// lowest id whose point is near and that the caller accepts, which is what a
// scan over the ids in ascending order would meet first. A group (a colour
// index) keeps its points apart from those of other groups.
#include <cstdint>
#include <set>
#include <unordered_map>

#include "geomkit/values/vectors.h"

namespace cleanup {

// |dx| < tol and |dy| < tol.
inline bool near_square(const Gk_Pt& a, const Gk_Pt& b, double tol) {
  const double dx = a.x() - b.x();
  const double dy = a.y() - b.y();
  return (dx < 0 ? -dx : dx) < tol && (dy < 0 ? -dy : dy) < tol;
}

// Both coordinates that matter here are finite numbers.
inline bool finite_xy(const Gk_Pt& p) {
  return p.x() - p.x() == 0.0 && p.y() - p.y() == 0.0;
}

class NearPointIndex {
 public:
  // `extent`: the largest |x| or |y| of the points to come; cells grow with
  // it so that every cell number stays far inside 64 bits.
  NearPointIndex(double tol, double extent);

  // False when no two points can be near (tol is not above 0).
  bool active() const { return active_; }

  // A point that is not finite is never near anything and is not kept.
  void insert(const Gk_Pt& p, std::int64_t id, int group = 0);
  // Takes out what insert(p, id, group) put in; nothing when it is absent.
  void erase(const Gk_Pt& p, std::int64_t id, int group = 0);

  // The lowest id of `group` whose point is near p and for which
  // accept(id) is true; -1 when there is none.
  template <typename Accept>
  std::int64_t first(const Gk_Pt& p, int group, Accept&& accept) const;
  std::int64_t first(const Gk_Pt& p, int group) const {
    return first(p, group, [](std::int64_t) { return true; });
  }

 private:
  struct Entry {
    std::int64_t id;
    double x, y;
    // By id; one id may have several points (a piece's two ends), and
    // the same point twice is kept once.
    bool operator<(const Entry& o) const {
      if (id != o.id) return id < o.id;
      return x != o.x ? x < o.x : y < o.y;
    }
  };
  using Cell = std::set<Entry>;
  struct Key {
    std::int64_t cx, cy;
    int group;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  // The cells a query at p looks at, at most kMaxSpan per axis.
  static constexpr int kMaxSpan = 4;
  struct Span {
    std::int64_t lo, hi;
  };

  std::int64_t cell_of(double v) const;
  Span span_of(double v) const;
  // The cells around p that exist; answers how many were written.
  int cells_around(const Gk_Pt& p, int group, const Cell** out) const;

  double tol_;
  double size_;  // cell side
  bool active_;
  std::unordered_map<Key, Cell, KeyHash> cells_;
};

template <typename Accept>
std::int64_t NearPointIndex::first(const Gk_Pt& p, int group, Accept&& accept) const {
  if (!active_ || !finite_xy(p)) return -1;
  const Cell* cells[kMaxSpan * kMaxSpan];
  const int n = cells_around(p, group, cells);
  // Merge the cells' entries by ascending id; the first near and accepted
  // one is the answer.
  Cell::const_iterator at[kMaxSpan * kMaxSpan];
  for (int i = 0; i < n; ++i) at[i] = cells[i]->begin();
  for (;;) {
    int best = -1;
    for (int i = 0; i < n; ++i) {
      if (at[i] == cells[i]->end()) continue;
      if (best < 0 || at[i]->id < at[best]->id) best = i;
    }
    if (best < 0) return -1;
    const Entry& e = *at[best];
    ++at[best];
    if (near_square(p, Gk_Pt(e.x, e.y, 0.0), tol_) && accept(e.id)) return e.id;
  }
}

}  // namespace cleanup
