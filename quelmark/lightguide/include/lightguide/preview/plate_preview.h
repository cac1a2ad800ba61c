#pragma once
// The picture of a dot pattern in the dialog's preview area: black ground,
// the plate outline in a 3-pixel green pen, every dot in white in the shape
// of its mode, and the scale written in the top-left corner. Plate y grows
// downward on screen.
#include "lightguide/placement/dot_placement.h"
#include "platform/base/win_types.h"

// Scale and margins of the picture: `zoom` hundredths of a millimetre per
// pixel, the plate centred in a width x height area.
struct PreviewScale {
  double pixels_per_mm;
  double left;  // margin
  double top;
};
PreviewScale PreviewScaleOf(const LightPlateValues& v, int zoom, int width, int height);

// One dot's pixel box in the shape of `mode` (nothing for another mode)
// with the DC's pen and brush. The half ellipses fill the whole box; the
// triangles point to the box's top on screen.
void DrawDotShape(HDC dc, int mode, int left, int top, int right, int bottom);

// The whole picture into `dc` (a memory DC holding a width x height bitmap).
// Unusable values draw no dots, a pattern over the dot limit its first
// dots only. Answers the number of dots drawn; `result` gets how the
// placement ended.
long RenderPlatePreview(HDC dc, int width, int height, const LightPlateValues& values,
                        const LightPlateChoices& choices, int mode, int zoom,
                        PlacementResult* result = nullptr);
