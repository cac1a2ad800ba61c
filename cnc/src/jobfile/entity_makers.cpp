/*
 * Builds the detached entities a job file read produces: each maker allocates the entity with new,
 * sets its fields, calls build_draw last and returns the raw pointer, so the caller holds it until
 * a drawing or group takes it. PutOnLayer and SetIdentity then apply a record's layer, colour, id
 * and slots to any object made here.
 */
#include "jobfile/entity_makers.h"

#include <utility>

#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/entities/image.h"
#include "jobfile/entity_kinds.h"

namespace jobfile {

Dw_Geom* MakePolyline(std::vector<Gk_Pt>&& points, std::uint8_t flag) {
  auto* lines = new Dw_Lines();
  lines->init_contour(std::move(points));
  lines->obj_flag(flag);
  // The flag byte picks the width: flag 0 gives width 0, any other value, say 1, gives 2.
  lines->general().display_width(flag != 0 ? 2 : 0);
  lines->build_draw();
  return lines;
}

Dw_Geom* MakePoint(const Gk_Pt& at, unsigned short style, double size) {
  auto* point = new Dw_Point(at);
  point->point_type(style);
  point->size(size);
  point->build_draw();
  return point;
}

Dw_Image* MakePicture(std::unique_ptr<CxImage> image, double x, double y, double width,
                      double height, std::uint8_t flag) {
  auto* picture = new Dw_Image();
  // release() hands the raw pointer over; the unique_ptr no longer deletes the image.
  picture->image(image.release());
  picture->center(Gk_Pt(x, y, 0.0));
  picture->width(width);
  picture->height(height);
  picture->obj_flag(flag);
  // Built last, after every field it is drawn from is set.
  picture->build_draw();
  return picture;
}

void PutOnLayer(Dw_Drawable& e, int layer, long colour) {
  e.SetColor(layer, false);
  e.general().display_color(colour);
}

void SetIdentity(Dw_Object& o, std::int32_t id, std::int32_t slot0, std::int32_t slot2) {
  o.obj_tag(id);
  // SetSlot holds only for a new object made while m_iUserCount held, as every maker's result is.
  SetSlot(o, 0, slot0);
  SetSlot(o, 2, slot2);
}

}  // namespace jobfile
