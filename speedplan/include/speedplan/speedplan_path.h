// What the velocity planner reads of a drawing entity: the combined cutting
// path, the two leads, the entity's own contour and its extents. Reading it
// once keeps the planning itself independent of the kernel's classes.
#pragma once

#include <vector>

#include "speedplan/path/speedplan_records.h"

class Dw_Drawable;

struct SpeedplanPath {
  bool geometry = true;            // a curve entity (object type 6)
  std::vector<dpoint2D> path;      // lead-in, contour restarted at the lead point, lead-out
  std::vector<dpoint2D> lead_in;   // the entity's lead-in point set
  std::vector<dpoint2D> lead_out;  // the entity's lead-out point set
  std::vector<dpoint2D> contour;   // the entity's own tessellated contour
  double min_x = 0, min_y = 0;     // extents
  double max_x = 0, max_y = 0;
  // Closed flag as the whole-circle and first-stretch tests leave it (same
  // rule as the entity's: more than two contour points, ends under 0.01 apart).
  bool closed = false;

  double width() const { return max_x - min_x; }
  double height() const { return max_y - min_y; }

  // Reads an entity. A non-curve gives geometry = false and nothing else.
  static SpeedplanPath Read(Dw_Drawable& entity);
  // The first point of an entity's combined cutting path; false for no
  // entity, a non-curve or an empty path (all taken as "no next entity").
  static bool FirstPathPoint(Dw_Drawable* entity, dpoint2D& first);
  // Writes the closed flag back into the entity (curves only).
  void StoreClosed(Dw_Drawable& entity) const;
};
