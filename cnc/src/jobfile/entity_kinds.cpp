/*
 * Sorts drawables into the kinds a job file stores, counts a curve's points and writes a user-data
 * slot only where one exists.
 */
#include "jobfile/entity_kinds.h"

#include "cadcore/entities/image.h"

namespace jobfile {

StoredAs KindOf(Dw_Drawable* e) {
  switch (e->object_id()) {
    case Dw_Object::kImage: {
      auto* image = static_cast<Dw_Image*>(e);
      const bool pixels = image->GetSize() > 0 && image->GetBmpData() != nullptr;
      // An image with neither pixel data nor an OLE picture is stored as nothing.
      return pixels || image->ole_picture() != nullptr ? StoredAs::kPicture : StoredAs::kNothing;
    }
    case Dw_Object::kGroup:
      return StoredAs::kGroup;
    case Dw_Object::kBlockNew:
      return StoredAs::kBlock;
    default:
      break;
  }
  // Other geometry is a curve when it has points, else empty; anything else is nothing.
  auto* curve = dynamic_cast<Dw_Geom*>(e);
  if (curve == nullptr) return StoredAs::kNothing;
  return CurvePointCount(*curve) > 0 ? StoredAs::kCurve : StoredAs::kEmpty;
}

int CurvePointCount(Dw_Geom& curve) {
  // A point counts as one point; other curves count their segment set.
  if (curve.object_id() == Dw_Object::kPoint) return 1;
  return curve.segment_set().count();
}

void SetSlot(Dw_Object& o, int i, std::int32_t value) {
  // With no user data, or a slot outside 0..m_iUserCount-1, the value is dropped.
  if (o.user_data() != nullptr && i >= 0 && i < m_iUserCount) o.user_data()[i] = value;
}

}  // namespace jobfile
