// Contour closing: which curves take part, how each is sorted by its ends,
// the rescue of near-closed pieces that belong to longer contours, and the
// order of the passes.
#include <cstring>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cleanup/chain_growth.h"
#include "cleanup/closing_engine.h"
#include "cleanup/near_point_index.h"
#include "cnc/cleanup/entity_passes.h"
#include "cnc/cleanup/grid_rect_nested.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/void_list.h"

namespace cleanup {

namespace {

// The curve kinds closing works on (arcs, splines, circles, ellipses and
// their arcs, lines, polylines, polygons).
bool closing_kind(Dw_Drawable* e) {
  switch (e->object_id()) {
    case Dw_Object::kArc:
    case Dw_Object::kBspline:
    case Dw_Object::kCircle:
    case Dw_Object::kEllipse:
    case Dw_Object::kEllipseArc:
    case Dw_Object::kLine:
    case Dw_Object::kLines:
    case Dw_Object::kPolygon:
    case Dw_Object::kPolyline:
      return curve_contour(e) != nullptr;
    default:
      return false;
  }
}

// The same coordinates bit for bit (a zero's sign too): what writing one
// point over the other would not change.
bool same_bits(const Gk_Pt& a, const Gk_Pt& b) {
  static_assert(sizeof(Gk_Pt) == 3 * sizeof(double), "a point is its coordinates");
  return std::memcmp(&a, &b, sizeof(Gk_Pt)) == 0;
}

// Ends that meet within the join tolerance: the piece is a closed contour,
// never chained with others.
bool open_ended(const Gk_Pt_Set& c) {
  return c.count() >= 2 && !near_square(c[0], c[c.count() - 1], kJoinTol);
}

}  // namespace

void ContourCloser::take_in(const std::vector<Dw_Drawable*>& input, Intake& in) {
  in.curves.reserve(input.size());
  in.state.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    prefetch_entities(input, i);
    Dw_Drawable* e = input[i];
    // Curves with a coordinate that is not a number stay as they are: no
    // test can find their ends near anything.
    if (e == nullptr || !closing_kind(e)) continue;
    Gk_Pt_Set& c = piece_contour(e);
    const int n = c.count();
    // Past the budget's work the curves not reached take no part.
    if (!budget_.Work(static_cast<std::size_t>(n))) break;
    if (!finite_points(c.points(), n)) continue;
    char state = Intake::kAsRead;
    if (n >= 1) {
      const bool within_tol = near_square(c[0], c[n - 1], tol_);
      if (open_ended(c)) {
        if (within_tol) state = Intake::kGap;
      } else if (n >= 4 && within_tol && close_in_place(e, c)) {
        state = Intake::kSorted;
      }
    }
    in.any_gap = in.any_gap || state == Intake::kGap;
    in.curves.push_back(e);
    in.state.push_back(state);
  }
}

void ContourCloser::classify(const Intake& in, std::vector<Dw_Drawable*>& open) {
  // A near-closed piece is one whose ends lie within the tolerance but do
  // not meet. Closed on itself or dropped, it would destroy every contour
  // drawn as pieces shorter than the tolerance (a circle of short lines, a
  // small fillet between two sides), so it is first chained, exactly, with
  // the pieces whose ends meet its own; only a piece that meets none is
  // sorted by its own ends.
  const std::vector<Dw_Drawable*>& curves = in.curves;
  std::vector<Dw_Drawable*> replaced(curves.size(), nullptr);
  std::vector<char> absorbed(curves.size(), 0);
  if (in.any_gap) {
    NearPointIndex index(kJoinTol);
    index.reserve(2 * curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
      const Gk_Pt_Set& c = piece_contour(curves[i]);
      if (!open_ended(c)) continue;
      const auto id = static_cast<std::int64_t>(i);
      index.insert(c[0], id, curves[i]->GetColor());
      index.insert(c[c.count() - 1], id, curves[i]->GetColor());
    }
    for (std::size_t i = 0; i < curves.size() && !stopped(); ++i) {
      if (in.state[i] == Intake::kGap && absorbed[i] == 0)
        replaced[i] = rescue(i, curves, index, absorbed);
    }
  }
  // The pieces the intake closed are done: the ones left are asked for
  // ahead only, never the whole drawing again.
  const auto left = [&in](std::size_t i) { return in.state[i] != Intake::kSorted; };
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (const std::size_t ahead = i + kEntitiesAhead; ahead < curves.size() && left(ahead))
      __builtin_prefetch(curves[ahead]);
    if (!left(i) || absorbed[i] != 0) continue;
    // Past the budget a piece stays as it is (a chain made for it stays
    // as made).
    if (stopped()) {
      if (replaced[i] != nullptr) keep(replaced[i]);
      continue;
    }
    sort_piece(replaced[i] != nullptr ? replaced[i] : curves[i], open);
  }
}

Dw_Drawable* ContourCloser::rescue(std::size_t at, const std::vector<Dw_Drawable*>& curves,
                                   NearPointIndex& index, std::vector<char>& absorbed) {
  Dw_Drawable* start = curves[at];
  const int colour = start->GetColor();
  const auto take_out = [&](std::size_t i) {
    const Gk_Pt_Set& c = piece_contour(curves[i]);
    index.erase(c[0], static_cast<std::int64_t>(i), colour);
    index.erase(c[c.count() - 1], static_cast<std::int64_t>(i), colour);
  };
  take_out(at);
  StartedChain chain(piece_contour(start), budget_);
  const GrowResult grown = grow_by_lowest(
      chain, colour, index, kJoinTol,
      [&curves](std::int64_t id) -> const Gk_Pt_Set& {
        return piece_contour(curves[static_cast<std::size_t>(id)]);
      },
      [&](std::int64_t id) {
        const auto i = static_cast<std::size_t>(id);
        take_out(i);
        absorbed[i] = 1;
        discard(curves[i]);
      });
  charge_searches(index);
  if (grown.joined == 0) return nullptr;
  if (grown.closed) chain.push_back(chain.front());
  discard(start);
  Dw_Lines* made = make_lines(chain.points(), start, Slots::kCopy);
  made_temporary(made);
  return made;
}

void ContourCloser::sort_piece(Dw_Drawable* e, std::vector<Dw_Drawable*>& open) {
  Gk_Pt_Set& c = piece_contour(e);
  const int n = c.count();
  if (n < 2) {
    discard(e);
    return;
  }
  if (!near_square(c[0], c[n - 1], tol_)) {
    open.push_back(e);  // pending
    return;
  }
  if (n == 2) {
    drop_as_noise(e);
    return;
  }
  if (n == 3) {
    // A there-and-back of two segments: its first segment goes on as an
    // open piece.
    const Gk_Pt first_segment[2] = {c[0], c[1]};
    budget_.Hold(2 + kEntityPoints);
    Dw_Lines* segment = make_lines(first_segment, 2, e, Slots::kCopy);
    discard(e);
    made_listed(segment);
    open.push_back(segment);
    return;
  }
  close_in_place(e, c);
}

bool ContourCloser::close_in_place(Dw_Drawable* e, Gk_Pt_Set& c) {
  // The cutting path follows the move, which is recorded when a command is
  // open.
  auto* curve = static_cast<Dw_Geom*>(e);
  const bool made_here = temporary(e);
  Gk_Pt& last = c.points()[c.count() - 1];
  // A contour closed to the last bit already (every closed polyline a
  // file brings) has no vertex to move, so nothing for its cutting path to
  // follow: rebuilding it would make a large import allocate and copy a
  // path per part that nothing asked for. A stored path rebuilt is a copy
  // of the contour, counted first: without the room the piece stays as it
  // is (a chain made here as made). A polyline as the import makes it
  // stores none, and its rebuild copies nothing.
  const bool moves = made_here || !same_bits(last, c[0]);
  const std::size_t copy = curve->path_made_when_read() ? 0 : static_cast<std::size_t>(c.count());
  if (moves && !budget_.Take(copy)) {
    if (made_here) keep(e);
    return false;
  }
  if (!made_here) curve->bakup();
  if (!moves) return true;
  last = c[0];
  curve->UpEdgeNew();
  if (made_here) {
    curve->build_draw();
    keep(e);
  }
  return true;
}

}  // namespace cleanup

cleanup::ClosingLeftOut cleanup::close_contours(CFileModule& module,
                                                const std::vector<Dw_Drawable*>& input,
                                                bool close_open, PassOutput& result) {
  CleanupBudget unlimited;
  return close_contours(module, input, close_open, result, unlimited);
}

cleanup::ClosingLeftOut cleanup::close_contours(CFileModule& module,
                                                const std::vector<Dw_Drawable*>& input,
                                                bool close_open, PassOutput& result,
                                                CleanupBudget& budget) {
  const double tol = module.m_dCloseTol;
  ContourCloser closer(tol, close_open, &budget);
  std::vector<Dw_Drawable*> open;
  {
    ContourCloser::Intake in;
    closer.take_in(input, in);
    closer.classify(in, open);
  }
  if (open.size() >= 2) {
    std::vector<Dw_Drawable*> pending;
    closer.first_pass(kJoinTol, open, pending);
    if (pending.size() >= kGridRoadPieces) {
      // The pending pieces are distinct and every vertex of theirs finite
      // (the intake let no other in), so the grid need not list them.
      std::vector<Grid_rect_Nested> grid(kGridSide * kGridSide);
      NestLayout layout;
      if (layout.lay_out(tol, pending, grid.data(), kGridSide))
        closer.grid_pass(tol, pending, grid.data(), kGridSide * kGridSide, &layout);
      else
        closer.grid_pass(tol, pending, grid.data(), kGridSide * kGridSide);
    } else {
      closer.all_pairs_pass(tol, pending);
    }
  } else if (open.size() == 1) {
    // The one open piece may be a chain of near-closed pieces made above:
    // left alone it stays, which for a made chain means the new list.
    if (close_open && !closer.stopped())
      closer.close_single(open.front());
    else
      closer.keep(open.front());
  }
  closer.size_filter();
  closer.out().finish(result.added, result.removed);
  return closer.left_out();
}

void CFileModule::CloseAll(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed,
                           bool close_open) {
  cleanup::run_on_lists(input, added, removed, [&](const auto& in, cleanup::PassOutput& out) {
    cleanup::close_contours(*this, in, close_open, out);
  });
}
