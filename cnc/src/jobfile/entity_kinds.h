#pragma once
// How the job file stores an entity, and the slot and point access the
// writer and the reader share.
#include <cstdint>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object.h"

class Dw_Drawable;
class Dw_Image;

namespace jobfile {

// User-data slots the job file stores.
inline constexpr int kSlotCellGroup = 6;  // array cell group (> 0 for members)
inline constexpr int kSlotCellRow = 7;
inline constexpr int kSlotCellColumn = 8;
inline constexpr int kSlotPicture = 10;
inline constexpr int kSlotOrder = 12;  // position in the processing order

enum class StoredAs {
  kPicture,  // a picture with pixels, or a metafile picture (see picture_bytes.h)
  kGroup,    // a group (Dw_Group)
  kBlock,    // a block group
  kCurve,    // a curve with at least one point
  kEmpty,    // a curve without points: nothing to store, passed over
  kNothing,  // no record carries it (texts, empty pictures, ...)
};
StoredAs KindOf(Dw_Drawable* e);

// How many points a curve record carries: 1 for a point entity (its
// position), else the points of the curve's contour.
int CurvePointCount(Dw_Geom& curve);

// Slot i of a new object made while m_iUserCount held (nothing outside).
void SetSlot(Dw_Object& o, int i, std::int32_t value);

}  // namespace jobfile
