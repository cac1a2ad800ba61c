/*
 * Checks that numbers, point arrays and drawing entities hold only finite coordinates. Point
 * arrays are counted as flat x, y, z runs, so the index of the first bad coordinate can be given.
 */
#include "cnc/base/finite_values.h"

#include <cmath>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/kernel/drawable.h"

namespace {

bool Finite(const Gk_Pt& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

}  // namespace

std::size_t FirstNotFinite(std::initializer_list<double> values) {
  std::size_t i = 0;
  for (double v : values) {
    if (!std::isfinite(v)) return i;
    ++i;
  }
  return i;
}

std::size_t FirstNotFinite(std::span<const Gk_Pt> points) {
  std::size_t i = 0;
  for (const Gk_Pt& p : points) {
    // Three for each earlier point plus the bad axis: a bad y in the second point gives 3 + 1 = 4.
    if (!Finite(p)) return i + FirstNotFinite({p.x(), p.y(), p.z()});
    i += 3;
  }
  return i;
}

bool EntityFinite(Dw_Drawable& entity) {
  if (entity.object_id() == Dw_Object::kPoint && !Finite(static_cast<Dw_Point&>(entity).point()))
    return false;
  if (entity.object_type() == Dw_Object::kGeometry) {
    const Gk_Pt_Set& contour = static_cast<Dw_Geom&>(entity).segment_set();
    const std::span<const Gk_Pt> points(contour.points(), static_cast<std::size_t>(contour.count()));
    // Any result below three per point names a coordinate that is not finite.
    if (FirstNotFinite(points) < 3 * points.size()) return false;
  }
  return Finite(entity.rect().lt()) && Finite(entity.rect().rb());
}
