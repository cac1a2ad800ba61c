#include "path_merge.h"

#include <cmath>
#include <utility>

#include "plan_geometry.h"

namespace {

bool SameWithin(const dpoint2D& a, const dpoint2D& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

}  // namespace

long speedplan_detail::MergePoints(std::vector<dpoint2D>& pts, double step, bool keep_before_long) {
  const int n = static_cast<int>(pts.size());
  if (n == 0) return 3;
  std::vector<dpoint2D> kept{pts[0]};
  double length = 0.0;
  bool previous_skipped = false;
  for (int i = 1; i <= n - 2; ++i) {
    const double segment = Distance(pts[i - 1], pts[i]);
    const double before = length;
    length += segment;
    bool kept_this = false;
    if (length >= step) {
      if (keep_before_long && previous_skipped && before > 0.01 && segment > 0.5) {
        kept.push_back(pts[i - 1]);
      }
      if (Distance(pts[i], kept.back()) > 0.01) {
        kept.push_back(pts[i]);
        kept_this = true;
      }
      length = 0.0;
    } else if (i == n - 2 && Distance(pts[n - 1], kept.back()) > 0.01) {
      kept.push_back(pts[n - 1]);
    }
    previous_skipped = !kept_this;
  }
  if (!SameWithin(kept.back(), pts[n - 1], 1e-7)) kept.push_back(pts[n - 1]);
  if (kept.size() == 1 || (kept.size() == 2 && SameWithin(kept[0], kept[1], 1e-7))) return 3;
  pts = std::move(kept);
  return 1;
}
