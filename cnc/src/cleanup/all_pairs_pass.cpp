// The all-pairs joining pass: every pending piece in order grows into a
// chain by the lowest later pending piece of its colour that meets one of
// the chain's ends, found through an index of the pieces' ends.
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cleanup/chain_growth.h"
#include "cleanup/closing_engine.h"
#include "cleanup/near_point_index.h"
#include "cnc/module/file_module.h"

namespace cleanup {

void ContourCloser::all_pairs_pass(double tol, const std::vector<Dw_Drawable*>& pending) {
  PendingEnds ends(tol, pending, *this);
  for (std::size_t d = 0; d < pending.size(); ++d) {
    Dw_Drawable* start = pending[d];
    if (!ends.free(d)) continue;
    // Only later pieces are candidates; the start keeps its own mark.
    ends.index().drop_below(static_cast<std::int64_t>(d) + 1);
    StartedChain chain(piece_contour(start), budget_);
    const GrowResult grown =
        stopped() || ends.alone(d, chain.front(), chain.back())
            ? GrowResult{}
            : grow_by_lowest(
                  chain, start->GetColor(), ends.index(), tol,
                  [&ends](std::int64_t id) -> const Gk_Pt_Set& { return ends.contour(id); },
                  [&](std::int64_t id) {
                    Dw_Drawable* piece = pending[static_cast<std::size_t>(id)];
                    ends.take_out(static_cast<std::size_t>(id));
                    clear_pending(piece);
                    discard(piece);
                  });
    charge_searches(ends.index());
    if (grown.joined == 0) {
      unjoined(start);
      continue;
    }
    if (grown.closed) {
      chain.push_back(chain.front());
    } else if (close_open_ && !stopped()) {
      const Gk_Pt& a = chain.front();
      const Gk_Pt& b = chain.back();
      if (std::hypot(a.x() - b.x(), a.y() - b.y()) >= kChainCloseTol)
        chain.push_back(Gk_Pt(a.x(), a.y(), 0.0));
    }
    finish_chain(start, chain, Slots::kCopy);
  }
}

}  // namespace cleanup

void CFileModule::PreSelectObj(double tol, std::vector<Dw_Drawable*>& pending, Gk_Void_List& added,
                               Gk_Void_List& removed, bool close_open) {
  cleanup::ContourCloser closer(tol, close_open);
  closer.all_pairs_pass(tol, cleanup::usable_pieces(pending));
  closer.out().finish(added, removed);
}
