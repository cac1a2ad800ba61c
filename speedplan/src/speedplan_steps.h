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

}  // namespace speedplan_detail
