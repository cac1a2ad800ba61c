// Steps of the preprocessing shared by the trapezoidal, S-curve and older
// builders.
#pragma once

#include <vector>

#include "speedplan/path/speedplan_path.h"

namespace speedplan_detail {

// The contour part of the combined path (after the lead-in, before the
// lead-out); false when the leads do not fit the path.
bool ContourOf(const SpeedplanPath& path, std::vector<dpoint2D>& contour);
// Radius of the circle through a lead's first three points, 0 when none.
double LeadRadius(const std::vector<dpoint2D>& lead);
// A radius raised to the next step of 0.3, 0.6 or 1.0001 above its whole part.
double RoundedRadius(double r);
// Angle class of a corner angle (degrees) for the short-segment corner rule.
int AngleClass(double a);

// A preprocessing of an entity: `call(path, next)` on the path read from it
// (none when the entity is null) and the first point of the next entity's
// path (null for none), then the closed flag it leaves written back.
template <typename Call>
long OnEntity(Dw_Drawable* entity, Dw_Drawable* next, Call&& call) {
  SpeedplanPath path;
  if (entity != nullptr) {
    path = SpeedplanPath::Read(*entity);
  } else {
    path.geometry = false;
  }
  dpoint2D first;
  const bool has_next = SpeedplanPath::FirstPathPoint(next, first);
  const long r = call(path, has_next ? &first : nullptr);
  if (entity != nullptr && path.geometry) path.StoreClosed(*entity);
  return r;
}

}  // namespace speedplan_detail
