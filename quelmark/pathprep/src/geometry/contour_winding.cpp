#include "pathprep/geometry/contour_winding.h"

#include "cadcore/curves/geom.h"

namespace {

// Each term is scaled before it is added, as the lead code has always done,
// so that the result does not change with large drawings.
constexpr double kTermScale = 0.01;

template <typename Point, typename X, typename Y>
bool ShoelaceNotNegative(const Point* p, int n, X x, Y y) {
  if (n - 1 <= 0) return true;
  double sum = 0.0;
  for (int i = 0; i + 1 < n; ++i)
    sum += (x(p[i]) * y(p[i + 1]) - y(p[i]) * x(p[i + 1])) * kTermScale;
  return sum >= 0.0;
}

}  // namespace

bool IsCounterClockwise(const std::vector<dpoint2D>& points) {
  return ShoelaceNotNegative(
      points.data(), static_cast<int>(points.size()), [](const dpoint2D& p) { return p.x; },
      [](const dpoint2D& p) { return p.y; });
}

bool IsCounterClockwise(const Gk_Pt* points, int n) {
  if (points == nullptr) return true;
  return ShoelaceNotNegative(
      points, n, [](const Gk_Pt& p) { return p.x(); }, [](const Gk_Pt& p) { return p.y(); });
}

bool IsCounterClockwise(const Dw_Geom& curve) {
  const Gk_Pt_Set& points = curve.segment_set();
  return IsCounterClockwise(points.points(), points.count());
}
