// The first joining pass: runs of consecutive open pieces whose ends meet
// within a tight tolerance. It only looks at the next piece, so it is
// linear, and it runs before any search.
#include "cadcore/curves/geom.h"
#include "cleanup/closing_engine.h"
#include "cnc/module/file_module.h"

namespace cleanup {

void ContourCloser::first_pass(double tol, const std::vector<Dw_Drawable*>& open,
                               std::vector<Dw_Drawable*>& pending) {
  std::size_t i = 0;
  while (i < open.size()) {
    prefetch_pieces(open, i);
    Dw_Drawable* start = open[i];
    StartedChain chain(piece_contour(start), budget_);
    int joined = 0;
    bool closed = false;
    std::size_t j = i + 1;
    // Once the budget has passed, every piece stays pending as it is.
    while (j < open.size() && !stopped()) {
      Dw_Drawable* piece = open[j];
      if (piece->GetColor() != start->GetColor()) break;
      const Gk_Pt_Set& c = piece_contour(piece);
      const Gk_Pt ends[2] = {chain.front(), chain.back()};
      const int state = end_state(ends, c, tol, false);
      if (state < 0 || !chain.join(c, state)) break;
      discard(piece);
      ++joined;
      ++j;
      if (chain.meets_itself(tol)) {
        chain.push_back(chain.front());
        closed = true;
        break;
      }
    }
    if (joined == 0) {
      pending.push_back(start);  // on its own, still pending
      i = j;
      continue;
    }
    discard(start);
    Dw_Lines* made = make_lines(chain.points(), start, Slots::kCopy);
    if (closed) {
      out_.add(made);
    } else {
      made_temporary(made);
      pending.push_back(made);
    }
    i = j;
  }
}

std::vector<Dw_Drawable*> usable_pieces(const std::vector<Dw_Drawable*>& pieces) {
  std::vector<Dw_Drawable*> out;
  out.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    prefetch_entities(pieces, i);
    Dw_Drawable* e = pieces[i];
    const Gk_Pt_Set* c = e != nullptr ? curve_contour(e) : nullptr;
    if (c != nullptr && c->count() >= 1 && finite_points(c->points(), c->count())) out.push_back(e);
  }
  return out;
}

}  // namespace cleanup

int CFileModule::GetObjState(Gk_Pt* ends, Dw_Geom* piece, double tol, bool single) {
  return piece != nullptr ? cleanup::end_state(ends, piece->segment_set(), tol, single) : -1;
}

void CFileModule::PreColseObj(double tol, std::vector<Dw_Drawable*>& open,
                              std::vector<Dw_Drawable*>& pending, Gk_Void_List& added,
                              Gk_Void_List& removed) {
  cleanup::ContourCloser closer(m_dCloseTol, false);
  closer.first_pass(tol, cleanup::usable_pieces(open), pending);
  closer.out().finish(added, removed);
}
