#pragma once
// The entities a reader makes while it reads, kept out of the drawing until
// the read has ended: then they enter it in the order they were made, by the
// drawing's add rule, are recorded as created in the open undo command (as
// their constructors would have recorded them) and are selected. Entities of
// a read that fails are deleted without a trace, in the drawing or in undo.
// Every drawing reader hands its result over here, so this is where an
// entity with a point that is not a finite number is left out.
#include <cstddef>
#include <memory>
#include <vector>

class Dw_Drawable;
class Dw_Operation;
struct ReadReport;

class DetachedEntities {
 public:
  // Suspends the active undo recorder while the entities are made, so that
  // their construction leaves nothing behind when they are deleted.
  DetachedEntities();
  // Deletes what was not committed and resumes the recorder.
  ~DetachedEntities();
  DetachedEntities(const DetachedEntities&) = delete;
  DetachedEntities& operator=(const DetachedEntities&) = delete;

  // Takes the entity (null is ignored).
  void Add(Dw_Drawable* entity);
  bool empty() const { return entities_.empty(); }
  std::size_t size() const { return entities_.size(); }
  Dw_Drawable* operator[](std::size_t i) const { return entities_[i].get(); }
  // Deletes the entity made last (nothing when there is none).
  void DeleteLast();
  // Moves every entity of `other` to the end of this list.
  void Append(DetachedEntities& other);
  // Deletes them all.
  void Discard();

  // Resumes the recorder, then adds each entity to the context's drawing
  // (recording its creation) and, with `select`, to the context's selection
  // without the duplicate test. The list is empty afterwards. An entity with
  // a point, place or size that is not a finite number is deleted instead,
  // and `report` says how many were (see ReportNotFinite).
  void Commit(Dw_Operation& operation, ReadReport& report, bool select = true);

 private:
  void Resume();

  // Deletes the entities that are not finite; answers how many.
  std::size_t LeaveOutNotFinite();

  std::vector<std::unique_ptr<Dw_Drawable>> entities_;
  short saved_state_ = 0;
  bool paused_ = false;
};

// Tells `report` that `count` objects (none: nothing) were left out for a
// point, place or size beyond the numbers the program works with. A report
// that already says something keeps saying it first, and adds this to its
// log; an aborted read stays aborted.
void ReportNotFinite(ReadReport& report, std::size_t count);
