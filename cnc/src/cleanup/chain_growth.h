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
// piece was joined. Stops when no piece meets an end, or when the chain's
// ends meet each other after a join.
template <typename ContourOf, typename OnJoin>
GrowResult grow_by_lowest(Chain& chain, int group, NearPointIndex& index, double tol,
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
    join_piece(chain, piece, state);
    on_join(id);
    ++r.joined;
    if (chain_meets_itself(chain, tol)) {
      r.closed = true;
      return r;
    }
  }
}

// The largest |x| or |y| of the first and last points of the contours.
template <typename Pieces, typename ContourOf>
double ends_extent(const Pieces& pieces, ContourOf&& contour_of) {
  double extent = 0.0;
  auto grow = [&extent](double v) {
    v = v < 0 ? -v : v;
    if (v > extent) extent = v;  // a NaN never raises it
  };
  for (const auto& piece : pieces) {
    const Gk_Pt_Set* c = contour_of(piece);
    if (c == nullptr || c->count() < 1) continue;
    for (const Gk_Pt& p : {(*c)[0], (*c)[c->count() - 1]}) {
      grow(p.x());
      grow(p.y());
    }
  }
  return extent;
}

// The ends of the pending pieces by their number in the pending vector.
class PendingEnds {
 public:
  PendingEnds(double tol, const std::vector<Dw_Drawable*>& pieces, const ContourCloser& closer)
      : pieces_(pieces), index_(tol, ends_extent(pieces, [](Dw_Drawable* e) { return &piece_contour(e); })) {
    index_.reserve(2 * pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (closer.pending(pieces[i])) put(i, true);
    }
  }
  NearPointIndex& index() { return index_; }
  void take_out(std::size_t i) { put(i, false); }
  const Gk_Pt_Set& contour(std::int64_t id) const {
    return piece_contour(pieces_[static_cast<std::size_t>(id)]);
  }

 private:
  void put(std::size_t i, bool in) {
    const Gk_Pt_Set& c = piece_contour(pieces_[i]);
    const int group = pieces_[i]->GetColor();
    const auto id = static_cast<std::int64_t>(i);
    for (const Gk_Pt& p : {c[0], c[c.count() - 1]}) {
      if (in)
        index_.insert(p, id, group);
      else
        index_.erase(p, id, group);
    }
  }

  const std::vector<Dw_Drawable*>& pieces_;
  NearPointIndex index_;
};

}  // namespace cleanup
