/*
 * Turns a drawing entity into a SpeedplanPath. Only geometry entities are read: their combined
 * path, lead-in, lead-out and contour point sets are copied into 2D point vectors, together with
 * the bounding box and closed flag. Any other entity yields a path with geometry cleared.
 * StoreClosed writes the flag back, so callers read, work on the path, then store.
 */
#include "speedplan/path/speedplan_path.h"

#include "cadcore/curves/geom.h"

namespace {

std::vector<dpoint2D> Points(const Gk_Pt_Set& set) {
  // A non-positive count gives an empty vector, and each point's z is dropped.
  std::vector<dpoint2D> out(static_cast<std::size_t>(set.count() > 0 ? set.count() : 0));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {set[int(i)].x(), set[int(i)].y()};
  return out;
}

Dw_Geom* AsCurve(Dw_Drawable* entity) {
  // The static_cast depends on this type check; null and non-geometry entities give nullptr.
  if (entity == nullptr || entity->object_type() != Dw_Object::kGeometry) return nullptr;
  return static_cast<Dw_Geom*>(entity);
}

}  // namespace

SpeedplanPath SpeedplanPath::Read(Dw_Drawable& entity) {
  SpeedplanPath p;
  Dw_Geom* geom = AsCurve(&entity);
  if (geom == nullptr) {
    p.geometry = false;
    return p;
  }
  p.path = Points(geom->edge_New());
  p.lead_in = Points(geom->start_edge());
  p.lead_out = Points(geom->end_edge());
  p.contour = Points(geom->segment_set());
  const Gk_Rect& r = geom->rect();
  // The lt corner supplies the smallest x and the largest y, and rb the largest x and the smallest
  // y.
  p.min_x = r.lt().x();
  p.max_x = r.rb().x();
  p.min_y = r.rb().y();
  p.max_y = r.lt().y();
  p.closed = geom->IsClosed();
  return p;
}

// Returns false for a null or non-geometry entity or an empty path, and then leaves first
// untouched.
bool SpeedplanPath::FirstPathPoint(Dw_Drawable* entity, dpoint2D& first) {
  Dw_Geom* geom = AsCurve(entity);
  if (geom == nullptr) return false;
  const Gk_Pt_Set& path = geom->edge_New();
  if (path.count() < 1) return false;
  first = {path[0].x(), path[0].y()};
  return true;
}

void SpeedplanPath::StoreClosed(Dw_Drawable& entity) const {
  // Entities other than geometry are left alone.
  if (Dw_Geom* geom = AsCurve(&entity)) static_cast<Dw_Drawable*>(geom)->closed(closed ? 1 : 0);
}
