#pragma once
// What the walk that keeps a job's entities changed of them, so that a job
// refused after that walk (beyond the table, found only at its end) is left
// exactly as it was given.
#include <cstdint>
#include <utility>
#include <vector>

#include "geomkit/lists/point_set.h"

class Dw_Geom;
class Gk_Void_Node;

namespace pathorder {

// The marks of one entity before the walk marked it.
struct MarksBefore {
  Dw_Geom* geom;
  std::uint8_t user_flag;
  std::uint8_t closed;
};

struct KeepChanges {
  std::vector<MarksBefore> marks;  // in the order made
  // A combined path given back its contour's points, as it was before.
  std::vector<std::pair<Dw_Geom*, Gk_Pt_Set>> paths;
  // The nodes of entities the job leaves out: removed only once it is taken.
  std::vector<Gk_Void_Node*> left_out;
};

}  // namespace pathorder
