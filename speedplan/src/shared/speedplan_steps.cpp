/*
 * Pure helpers of the shared preprocessing that turn path geometry into numbers: the slice of the
 * combined path between its leads, a lead's arc radius, a radius stepped up, and a corner angle's
 * class.
 */
#include "speedplan_steps.h"

#include <cmath>

#include "plan_geometry.h"

namespace speedplan_detail {

bool ContourOf(const SpeedplanPath& path, std::vector<dpoint2D>& contour) {
  const int n = static_cast<int>(path.path.size());
  const int ni = static_cast<int>(path.lead_in.size());
  const int no = static_cast<int>(path.lead_out.size());
  // A lead of k > 1 points drops k - 1 path points, because its last point is the contour's first.
  // Example: n = 10, ni = 3, no = 2 gives begin 2, m = 7, so path[2] to path[8].
  const int begin = ni > 1 ? ni - 1 : 0;
  const int m = n - (ni > 1 ? ni - 1 : 0) - (no > 1 ? no - 1 : 0);
  if (m < 1 || begin + m > n) return false;  // the leads do not fit the path
  contour.assign(path.path.begin() + begin, path.path.begin() + begin + m);
  return true;
}

double LeadRadius(const std::vector<dpoint2D>& lead) {
  double r = 0.0;
  // Fewer than three points, or no circle reported by CircleRadius, leaves 0.
  if (lead.size() > 2 && !CircleRadius(lead[0], lead[1], lead[2], r)) r = 0.0;
  return r;
}

double RoundedRadius(double r) {
  // Example: 2.25 becomes 2.3, 2.5 becomes 2.6, 2.8 becomes 3.0001. A whole 3.0 has f = 0, so it
  // is still raised to 3.3.
  const double t = std::trunc(r);
  const double f = r - t;
  if (f <= 0.3) return t + 0.3;
  if (f <= 0.6) return t + 0.6;
  return t + 1.0001;
}

int AngleClass(double a) {
  static constexpr struct {
    double below;
    int q;
  } kClasses[] = {{20, 1},    {40, 20},   {60, 40},   {80, 60},   {90, 80},
                  {100, 90},  {120, 100}, {140, 120}, {150, 140}, {160, 150},
                  {165, 160}, {170, 165}, {175, 170}, {177, 175}};
  // The first bound above the angle picks its class. For example, 95 gives 90, 10 gives 1, and 177
  // or more falls through to 180.
  for (const auto& c : kClasses)
    if (a < c.below) return c.q;
  return 180;
}

}  // namespace speedplan_detail
