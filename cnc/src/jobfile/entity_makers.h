#pragma once
// The entities a job file makes, detached (no drawing holds them yet).
#include <cstdint>
#include <memory>
#include <vector>

#include "geomkit/values/vectors.h"

class CxImage;
class Dw_Drawable;
class Dw_Geom;
class Dw_Image;
class Dw_Object;

namespace jobfile {

// A polyline through the points (at least one), with the flag byte and the
// display width it implies (2 when the byte is set, else 0), built. It
// takes the points over: a large curve read from a file is held once, and
// its cutting path is made from it only when a job asks for it.
Dw_Geom* MakePolyline(std::vector<Gk_Pt>&& points, std::uint8_t flag);
// A point entity with its marker style and size, built.
Dw_Geom* MakePoint(const Gk_Pt& at, unsigned short style, double size);
// A picture of `image` centred at (x, y), `width` × `height` drawing units,
// with its flag byte, built.
Dw_Image* MakePicture(std::unique_ptr<CxImage> image, double x, double y, double width,
                      double height, std::uint8_t flag);
// The layer (colour index, not recorded) and the colour it is shown in.
void PutOnLayer(Dw_Drawable& e, int layer, long colour);
// Object id and slots 0 and 2 as a record stores them.
void SetIdentity(Dw_Object& o, std::int32_t id, std::int32_t slot0, std::int32_t slot2);

}  // namespace jobfile
