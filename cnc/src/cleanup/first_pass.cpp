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
    Dw_Drawable* start = open[i];
    const Gk_Pt_Set& first = piece_contour(start);
    Gk_Pt ends[2] = {first[0], first[first.count() - 1]};
    Chain chain;
    int joined = 0;
    bool closed = false;
    std::size_t j = i + 1;
    while (j < open.size()) {
      Dw_Drawable* piece = open[j];
      if (piece->GetColor() != start->GetColor()) break;
      const Gk_Pt_Set& c = piece_contour(piece);
      const int state = end_state(ends, c, tol, false);
      if (state < 0) break;
      if (joined == 0) chain = chain_of(first);
      join_piece(chain, c, state);
      discard(piece);
      ++joined;
      ends[0] = chain.front();
      ends[1] = chain.back();
      ++j;
      if (chain_meets_itself(chain, tol)) {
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
    const std::vector<Gk_Pt> points(chain.begin(), chain.end());
    Dw_Lines* made = make_lines(points, start, Slots::kCopy);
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
  for (Dw_Drawable* e : pieces) {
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
