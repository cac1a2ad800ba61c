#pragma once
// The state of one contour-closing call: the marks of the pieces, what the
// call hands back, and the passes that join open pieces into chains.
//
// The marks live here, never in the entities: the close command runs on
// drawing entities whose flag bytes the job file stores, and a piece made
// by the call is told apart from an input entity by its mark alone. A piece
// is either an input entity, a temporary piece (made here, in no list yet:
// a chain of the first pass or of the rescue of near-closed pieces), or a
// listed piece (made here and already in the new list: the open segment of
// a three-point piece). Disposing of a piece made here frees it and takes
// it out of the new list, so no entity ever ends in both lists.
//
// The passes answer exactly what a scan over the pieces in their order
// would find first, but find it through an index of the pieces' ends.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "cleanup/address_map.h"
#include "cleanup/made_entities.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/cleanup/entity_passes.h"
#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Gk_Pt_Set;
struct Grid_rect_Nested;

namespace cleanup {

class NearPointIndex;

// Tolerances of contour closing besides the module's close tolerance.
inline constexpr double kJoinTol = 0.001;       // first pass, rescue
inline constexpr double kChainCloseTol = 0.01;  // grid pass closing, forced close gap
inline constexpr double kCellLookupTol = 0.01;  // widening of a grid cell for a lookup
inline constexpr double kCellListMargin = 0.1;  // listing margin beyond the tolerance
inline constexpr std::size_t kGridRoadPieces = 32000;
inline constexpr int kGridSide = 10;

// GetObjState on a contour: ends[0] is the chain's start, ends[1] its end.
int end_state(const Gk_Pt* ends, const Gk_Pt_Set& piece, double tol, bool single);

// A chain of vertices that grows at both ends.
using Chain = std::deque<Gk_Pt>;
Chain chain_of(const Gk_Pt_Set& piece);
// Joins a piece by the state end_state gave (single false): 0 and 1 at the
// chain's end, 2 and 3 at its start.
void join_piece(Chain& chain, const Gk_Pt_Set& piece, int state);
// The chain's first and last vertex are near within tol.
bool chain_meets_itself(const Chain& chain, double tol);

// A chain that stays its start piece's points until its first join: most
// pieces join nothing, and a chain of their own would copy each of them.
// What it holds is counted: a join is refused, and joins nothing, when the
// budget has not the room for its points and for the copy the chain becomes
// when it is finished (or has not the work).
class StartedChain {
 public:
  StartedChain(const Gk_Pt_Set& start, CleanupBudget& budget) : start_(start), budget_(budget) {}
  ~StartedChain() { budget_.Give(counted_); }
  StartedChain(const StartedChain&) = delete;
  StartedChain& operator=(const StartedChain&) = delete;

  bool grown() const { return chain_ != nullptr; }
  Gk_Pt front() const;
  Gk_Pt back() const;
  bool meets_itself(double tol) const;
  // Joins a piece by the state end_state gave (single false); false when
  // the budget refuses it.
  bool join(const Gk_Pt_Set& piece, int state);
  // Closes a grown chain with a copy of `p`.
  void push_back(const Gk_Pt& p);
  // The points of a grown chain, in room of their own (for the polyline it
  // becomes, which holds them from then on).
  std::vector<Gk_Pt> points();

 private:
  const Gk_Pt_Set& start_;
  CleanupBudget& budget_;
  std::unique_ptr<Chain> chain_;
  std::size_t counted_ = 0;
};

// Pieces a pass called on its own can work on: curves with at least one
// vertex, all of them finite.
std::vector<Dw_Drawable*> usable_pieces(const std::vector<Dw_Drawable*>& pieces);

// The first cell, in index order, whose rectangle widened by 0.01 holds the
// point; -1 when none does.
int grid_cell_of(const Gk_Pt& p, const Grid_rect_Nested* grid, int cells);

// The grid of the grid pass over the pieces' extents: its cells'
// rectangles, and which cells list a piece (those whose rectangle, widened
// by the tolerance and the listing margin, holds its first or last vertex).
class NestLayout {
 public:
  // Sets the n x n cells' rectangles over the extents of `pieces`, their
  // lists empty; false, with the cells empty, when the pieces have none.
  bool lay_out(double tol, const std::vector<Dw_Drawable*>& pieces, Grid_rect_Nested* grid, int n);
  // Appends the cells that list a piece with a vertex at p.
  void cells_of(const Gk_Pt& p, std::vector<int>& cells) const;
  // Whether `cell` is among them.
  bool lists(int cell, const Gk_Pt& p) const;

  bool laid = false;

 private:
  void lines_near(double v, double start, double step, int& lo, int& hi) const;

  const Grid_rect_Nested* grid_ = nullptr;
  int n_ = 0;
  Gk_Pt corner_;
  double w_ = 0.0;
  double h_ = 0.0;
  double margin_ = 0.0;
};

class ContourCloser {
 public:
  // Without a budget, the closer counts against one without limits.
  ContourCloser(double tol, bool close_open, CleanupBudget* budget = nullptr)
      : tol_(tol), close_open_(close_open), budget_(budget != nullptr ? *budget : unlimited_) {}

  OutputLists& out() { return out_; }
  CleanupBudget& budget() { return budget_; }
  // The budget has passed: nothing more is joined, closed or dropped, and
  // every piece not reached yet stays as it is.
  bool stopped() const { return budget_.passed(); }

  // ---- marks ----
  bool pending(Dw_Drawable* e) const { return !any_cleared_ || (mark(e) & kCleared) == 0; }
  // For a walk over pieces that asks for the marks of one some steps ahead.
  void prefetch_mark(Dw_Drawable* e) const { marks_.prefetch(e); }
  void clear_pending(Dw_Drawable* e) {
    any_cleared_ = true;
    marks_.set(e, static_cast<std::uint8_t>(mark(e) | kCleared));
  }
  bool temporary(Dw_Drawable* e) const { return (mark(e) & kTemporary) != 0; }
  // A piece made here that stays out of the lists for now.
  void made_temporary(Dw_Drawable* e) { marks_.set(e, kTemporary); }
  // A piece made here and put in the new list at once.
  void made_listed(Dw_Drawable* e) {
    marks_.set(e, kListed);
    out_.add(e);
  }

  // ---- what becomes of a piece ----
  // Absorbed or dropped: an input entity goes to the removed list, a piece
  // made here is freed (and taken out of the new list).
  void discard(Dw_Drawable* e);
  // Stays as it is: a temporary piece goes to the new list.
  void keep(Dw_Drawable* e);

  // ---- the steps of CloseAll ----
  // What the intake learnt of the curves while it had each in hand, so that
  // the sorting after it need not walk a large drawing's entities again.
  struct Intake {
    enum : char { kAsRead = 0, kGap = 1, kSorted = 2 };
    std::vector<Dw_Drawable*> curves;
    // Per curve: kGap for a near-closed one (its ends lie within the
    // tolerance but do not meet), kSorted for one already closed in place.
    std::vector<char> state;
    bool any_gap = false;
  };
  // The curves of the input that closing works on (of a closing kind, every
  // coordinate a number). A curve whose ends meet within the join tolerance
  // takes no part in the rescue of near-closed pieces, so when it is to be
  // closed in place, that is done here at once.
  void take_in(const std::vector<Dw_Drawable*>& input, Intake& in);
  // Sorts the curves of the intake: degenerate ones are removed,
  // near-closed ones closed in place (or replaced), open ones listed in
  // `open`. A near-closed piece that shares an end with another piece is
  // first chained with it (rescue) and the chain is sorted instead.
  void classify(const Intake& in, std::vector<Dw_Drawable*>& open);
  // Consecutive pieces of `open` whose ends meet within tol, joined; what
  // is still open is appended to `pending` in the order its runs end.
  void first_pass(double tol, const std::vector<Dw_Drawable*>& open,
                  std::vector<Dw_Drawable*>& pending);
  // Below 32,000 pending pieces: each pending piece in order grows by the
  // lowest later pending piece of its colour with an end within tol of one
  // of the chain's ends, until none is left.
  void all_pairs_pass(double tol, const std::vector<Dw_Drawable*>& pending);
  // From 32,000 on: each pending piece grows backwards, then forwards, by
  // the first piece listed in the grid cell of the chain's start or end.
  // With a layout, the cells' lists are not read: a piece is in a cell's
  // list when the layout lists it there, which is what the lists would
  // hold for pending pieces that are all distinct and usable (every
  // vertex finite), as closing's own are; a few pieces are asked, where
  // listing all of them would cost a large drawing a walk over all.
  void grid_pass(double tol, const std::vector<Dw_Drawable*>& pending, const Grid_rect_Nested* grid,
                 int cells, const NestLayout* layout = nullptr);
  // The one open piece left, closed by a copy.
  void close_single(Dw_Drawable* piece);
  // New entities smaller than the tolerance both ways go to the removed list.
  void size_filter();
  // What the call left out as smaller than the tolerance so far.
  const ClosingLeftOut& left_out() const { return left_out_; }

 private:
  enum : std::uint8_t { kCleared = 1, kTemporary = 2, kListed = 4 };
  std::uint8_t mark(Dw_Drawable* e) const { return marks_.get(e); }

  // A start piece that joined nothing (the rule both joining passes share).
  void unjoined(Dw_Drawable* start);
  // Dropped as smaller than the tolerance: discarded, and counted among
  // what the call left out.
  void drop_as_noise(Dw_Drawable* e);
  void count_left_out(Dw_Drawable* e);
  // A finished chain of the all-pairs or grid pass becomes a new entity.
  void finish_chain(Dw_Drawable* start, StartedChain& chain, Slots slots);
  // The index's work since it was last charged, charged to the budget.
  void charge_searches(NearPointIndex& index);
  // The rescue of one near-closed piece; answers the chain or null.
  Dw_Drawable* rescue(std::size_t at, const std::vector<Dw_Drawable*>& curves,
                      NearPointIndex& index, std::vector<char>& absorbed);
  // Sorts one piece by its ends (the rule for input and rescued pieces).
  void sort_piece(Dw_Drawable* e, std::vector<Dw_Drawable*>& open);
  // A piece of four vertices or more whose ends lie within the tolerance,
  // closed exactly: the last vertex moves onto the first. False, with the
  // piece as it was, when the budget has not the room for its cutting path.
  bool close_in_place(Dw_Drawable* e, Gk_Pt_Set& c);

  double tol_;
  bool close_open_;
  CleanupBudget unlimited_;
  CleanupBudget& budget_;
  OutputLists out_;
  ClosingLeftOut left_out_;
  AddressMap<std::uint8_t> marks_;
  // Until a piece is cleared every piece is pending: a pass that starts
  // by asking for each of a large drawing's pieces need not look it up.
  bool any_cleared_ = false;
};

}  // namespace cleanup
