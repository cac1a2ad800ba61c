#pragma once
// What the clean-up operations share about the entities they read and make:
// the contour they read of a curve, and the detached polylines they make
// with the attributes of their source.
//
// The entities a call makes are built with undo recording paused: some of
// them are freed again inside the call, and a creation recorded for one of
// those would leave the open undo command pointing at freed memory. The
// call records the creation of those it hands back (OutputLists::finish),
// which is what building them would have recorded. Their colour index is
// set unrecorded for the same reason; it is part of their creation.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cleanup/counted_buffer.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "cnc/cleanup/entity_passes.h"
#include "geomkit/values/vectors.h"

class Gk_Pt_Set;
class Gk_Void_List;

namespace cleanup {

// The contour of a curve entity (its tessellated point set); null for an
// entity that is not a curve.
Gk_Pt_Set* curve_contour(Dw_Drawable* e);
// The contour of an entity known to be a curve (it passed curve_contour
// when it came in).
inline Gk_Pt_Set& piece_contour(Dw_Drawable* e) {
  return static_cast<Dw_Geom*>(e)->segment_set();
}
// A large import's entities lie far apart on the heap and long out of the
// cache by the time a pass walks them, so a walk waits for each one's
// memory in turn. This asks for the objects of the entity some places
// ahead of `i` while entity `i` is worked on.
inline constexpr std::size_t kEntitiesAhead = 8;
inline void prefetch_entities(const std::vector<Dw_Drawable*>& entities, std::size_t i) {
  if (i + kEntitiesAhead < entities.size()) __builtin_prefetch(entities[i + kEntitiesAhead]);
}
// The same for a walk over curves that reads each one's points: the points
// of the curve half as far ahead are asked for too (its object was asked
// for some steps before).
inline void prefetch_pieces(const std::vector<Dw_Drawable*>& pieces, std::size_t i) {
  prefetch_entities(pieces, i);
  if (const std::size_t half = i + kEntitiesAhead / 2; half < pieces.size())
    __builtin_prefetch(piece_contour(pieces[half]).points());
}
// Every x and y of the points is a finite number.
bool finite_points(const Gk_Pt* points, int n);

// The entities of a list, in its order, nulls left out.
std::vector<Dw_Drawable*> list_entities(const Gk_Void_List& list);
// Appends the entities to the list.
void append_to(Gk_Void_List& list, const std::vector<Dw_Drawable*>& entities);

// Runs a pass over arrays on the list's entities and appends its answer to
// the lists, for the module's list-based calls.
template <class Pass>
void run_on_lists(Gk_Void_List& input, Gk_Void_List& added, Gk_Void_List& removed, Pass pass) {
  PassOutput out;
  pass(list_entities(input), out);
  append_to(added, out.added);
  append_to(removed, out.removed);
}

// Pauses undo recording of the active recorder for its lifetime.
class RecordingPause {
 public:
  RecordingPause();
  ~RecordingPause();
  RecordingPause(const RecordingPause&) = delete;
  RecordingPause& operator=(const RecordingPause&) = delete;

 private:
  short saved_;
};

// Which attributes a made polyline takes from its source.
enum class Slots { kLeave, kCopy };  // kCopy: user-data slots 6, 7 and 8 too

// A detached polyline of the points with the source's display colour and
// colour index (and slots), built (build_draw). Null for no points.
Dw_Lines* make_lines(const Gk_Pt* points, int n, Dw_Drawable* source, Slots slots);
inline Dw_Lines* make_lines(const std::vector<Gk_Pt>& points, Dw_Drawable* source, Slots slots) {
  return make_lines(points.data(), static_cast<int>(points.size()), source, slots);
}
// The same, taking the points themselves.
Dw_Lines* make_lines(std::vector<Gk_Pt>&& points, Dw_Drawable* source, Slots slots);
// The same of a buffer's points, counted with the polyline's object: they
// are handed over when their room is about their number, else copied into
// room of their own (taken from the budget first) so that no polyline
// keeps a buffer's spare room. Null when there are none or the budget has
// not the room.
Dw_Lines* lines_of(CountedBuffer<Gk_Pt>& points, Dw_Drawable* source, Slots slots,
                   CleanupBudget& budget);

// The entities one call adds to the caller's new and removed lists, kept
// here until the call ends so that an entity made here can still be taken
// out of the new list (and freed) when a later step absorbs it: no entity
// ever ends in both lists.
class OutputLists {
 public:
  OutputLists() = default;
  OutputLists(const OutputLists&) = delete;
  OutputLists& operator=(const OutputLists&) = delete;
  // Frees whatever was marked for freeing and never handed out.
  ~OutputLists();

  void add(Dw_Drawable* e) { added_.push_back(e); }
  void remove(Dw_Drawable* e) { removed_.push_back(e); }
  // Takes e out of the new list of this call (nothing when absent).
  void take_back(Dw_Drawable* e);
  // An entity made here that nobody needs: freed when the call ends (not
  // before, so that its address is not reused while the call still keys
  // marks by it).
  void free_later(Dw_Drawable* e) { to_free_.push_back(e); }

  // The new entities in the order they were added.
  std::vector<Dw_Drawable*> added_entities() const;
  // Moves every new entity e for which `drop(e)` holds to the removed list
  // (the order of both is kept).
  template <typename Drop>
  void move_to_removed(Drop&& drop) {
    for (std::size_t i = 0; i < added_.size(); ++i) {
      Dw_Drawable* e = added_[i];
      if (e == nullptr || !drop(e)) continue;
      added_at_.erase(e);
      removed_.push_back(e);
      added_[i] = nullptr;
    }
  }

  // Appends both lists to the caller's, records the creation of every new
  // entity in the open undo command, and frees what was marked.
  void finish(std::vector<Dw_Drawable*>& added, std::vector<Dw_Drawable*>& removed);
  void finish(Gk_Void_List& added, Gk_Void_List& removed);

 private:
  std::vector<Dw_Drawable*> added_;  // null where one was taken back
  // Where each of added_[0, indexed_) sits. Built only when something is
  // taken back: most calls (a smoothing, a closing that makes nothing it
  // later drops) never ask, and a map entry per made entity would cost a
  // large import more than the entities' own making.
  std::unordered_map<Dw_Drawable*, std::size_t> added_at_;
  std::size_t indexed_ = 0;
  std::vector<Dw_Drawable*> removed_;
  std::vector<Dw_Drawable*> to_free_;
};

}  // namespace cleanup
