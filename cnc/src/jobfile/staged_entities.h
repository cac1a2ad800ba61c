#pragma once
// Entities read from a job file before the file is known to be whole: made
// detached, owned here, and either handed to the drawing together or
// deleted together, so that a damaged file leaves the drawing as it was.
#include <cstddef>
#include <vector>

class Dw_Drawable;

namespace jobfile {

// Deletes an entity no drawing holds, with the members of a group or block
// group (recursively), without looking them up in any drawing.
void DeleteDetached(Dw_Drawable* e);

class StagedEntities {
 public:
  StagedEntities() = default;
  ~StagedEntities();
  StagedEntities(const StagedEntities&) = delete;
  StagedEntities& operator=(const StagedEntities&) = delete;

  // A top-level entity, in file order.
  void Add(Dw_Drawable* e) { top_.push_back(e); }
  const std::vector<Dw_Drawable*>& top() const { return top_; }
  // The caller has taken them over.
  void Release() { top_.clear(); }
  // Deletes the entities staged after the first `count`.
  void Truncate(std::size_t count);

 private:
  std::vector<Dw_Drawable*> top_;
};

}  // namespace jobfile
