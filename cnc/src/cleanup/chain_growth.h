#pragma once
// Growing a chain at both ends by the lowest-numbered piece that meets one
// of its ends: what a scan over the pieces in order, restarted after every
// join, meets first. The index holds the ends of the pieces still free
// (ids are their numbers, groups their colour indices); the caller takes a
// joined piece out of it in on_join.
#include <cstdint>
#include <vector>

#include "cadcore/kernel/drawable.h"
#include "cleanup/closing_engine.h"
#include "cleanup/made_entities.h"
#include "cleanup/near_point_index.h"
#include "geomkit/lists/point_set.h"

namespace cleanup {

struct GrowResult {
  int joined = 0;
  bool closed = false;  // the chain's ends met within the tolerance after a join
};

// contour_of(id) gives the piece's contour; on_join(id) is called after the
// piece was joined. Stops when no piece meets an end, when the chain's ends
// meet each other after a join, or when the budget refuses a join.
template <typename ContourOf, typename OnJoin>
GrowResult grow_by_lowest(StartedChain& chain, int group, NearPointIndex& index, double tol,
                          ContourOf&& contour_of, OnJoin&& on_join) {
  GrowResult r;
  for (;;) {
    const Gk_Pt ends[2] = {chain.front(), chain.back()};
    const std::int64_t at_end = index.first(ends[1], group);
    const std::int64_t at_start = index.first(ends[0], group);
    std::int64_t id = at_end;
    if (id < 0 || (at_start >= 0 && at_start < id)) id = at_start;
    if (id < 0) return r;
    const Gk_Pt_Set& piece = contour_of(id);
    const int state = end_state(ends, piece, tol, false);
    if (state < 0) return r;  // cannot happen: the index found an end near
    if (!chain.join(piece, state)) return r;
    on_join(id);
    ++r.joined;
    if (chain.meets_itself(tol)) {
      r.closed = true;
      return r;
    }
  }
}

// The ends of the pending pieces by their number in the pending vector, and
// which of them are still free to join (pending when this was made, and
// not taken out since): a walk over the pieces asks here in their order
// instead of looking each one's mark up.
class PendingEnds {
 public:
  PendingEnds(double tol, const std::vector<Dw_Drawable*>& pieces, const ContourCloser& closer)
      : pieces_(pieces),
        ends_(pieces.size()),
        index_(tol),
        free_(pieces.size(), 0),
        alone_(pieces.size(), 0) {
    read_ends(pieces, ends_);
    index_.reserve(2 * pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (!closer.pending(pieces[i]) || !ends_[i].read) continue;
      free_[i] = 1;
      put(i, true);
    }
    // Most pieces of a large drawing have no later piece beside their
    // ends: told once for all of them by a sweep over the sorted ends, each
    // saves the walk the queries of its ends and their probes.
    std::vector<std::int64_t> highest(pieces.size(), -1);
    index_.highest_around(highest);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      alone_[i] = free_[i] != 0 && highest[i] <= static_cast<std::int64_t>(i) ? 1 : 0;
  }
  NearPointIndex& index() { return index_; }
  bool free(std::size_t i) const { return free_[i] != 0; }
  // Piece i, free, has no piece numbered above it with an end in the cells
  // a query at its own ends looks at: with every piece up to it dropped, a
  // chain that is still the piece itself (its ends `front` and `back`)
  // looks at nothing and finds nothing there.
  bool alone(std::size_t i, const Gk_Pt& front, const Gk_Pt& back) const {
    if (alone_[i] == 0) return false;
    const Ends& e = ends_[i];
    return front.x() == e.x0 && front.y() == e.y0 && back.x() == e.x1 && back.y() == e.y1;
  }
  // Asks for what a walk in the pieces' order will look at for piece i:
  // the cells of the queries at its ends, and its points and mark; and for
  // the piece as many places further on, its object.
  void prefetch(std::size_t i, const ContourCloser& closer) {
    if (i + kEntitiesAhead < pieces_.size()) __builtin_prefetch(pieces_[i + kEntitiesAhead]);
    if (i >= free_.size() || free_[i] == 0) return;
    const Ends& e = ends_[i];
    if (alone_[i] == 0) {
      index_.prefetch(Gk_Pt(e.x0, e.y0, 0.0), e.group);
      index_.prefetch(Gk_Pt(e.x1, e.y1, 0.0), e.group);
    }
    __builtin_prefetch(piece_contour(pieces_[i]).points());
    closer.prefetch_mark(pieces_[i]);
  }
  void take_out(std::size_t i) {
    free_[i] = 0;
    put(i, false);
  }
  const Gk_Pt_Set& contour(std::int64_t id) const {
    return piece_contour(pieces_[static_cast<std::size_t>(id)]);
  }

 private:
  // A piece's ends (x and y, all the index reads) and colour as it was
  // read: a piece's ends do not move while it is pending.
  struct Ends {
    double x0, y0, x1, y1;
    int group;
    bool read;  // the piece has a vertex
  };
  // Reads every piece's ends once, while its points are at hand.
  static void read_ends(const std::vector<Dw_Drawable*>& pieces, std::vector<Ends>& ends) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      prefetch_pieces(pieces, i);
      const Gk_Pt_Set& c = piece_contour(pieces[i]);
      if (c.count() < 1) continue;
      const Gk_Pt first = c[0];
      const Gk_Pt last = c[c.count() - 1];
      ends[i] = Ends{first.x(), first.y(), last.x(), last.y(), pieces[i]->GetColor(), true};
    }
  }

  void put(std::size_t i, bool in) {
    const Ends& e = ends_[i];
    const auto id = static_cast<std::int64_t>(i);
    for (const Gk_Pt& p : {Gk_Pt(e.x0, e.y0, 0.0), Gk_Pt(e.x1, e.y1, 0.0)}) {
      if (in)
        index_.insert(p, id, e.group);
      else
        index_.erase(p, id, e.group);
    }
  }

  const std::vector<Dw_Drawable*>& pieces_;
  std::vector<Ends> ends_;
  NearPointIndex index_;
  std::vector<char> free_;
  std::vector<char> alone_;
};

}  // namespace cleanup
