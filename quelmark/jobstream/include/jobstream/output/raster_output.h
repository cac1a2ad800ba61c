// Output of the raster entities of a job: a picture on a bitmap layer and a
// filled group on an engraving layer, each with its raster layer block.
// `layer` is the entity's layer index (bitmap table for pictures, vector
// table for fills); position, first point and started are the builder's.
#pragma once

#include "geomkit/values/vectors.h"

class Dw_Group;
class Dw_Image;
class JobContext;

// Fill results: the fill was written (or cut short by the simulation size
// limit), it had no scan data (message 32924 shown, the job goes on), or a
// member outline could not be planned (message 33066 shown, the job stops).
enum FillResult : int { kFillNoData = 0, kFillDone = 1, kFillRefused = -1 };

// One picture: the layer block, then its scan lines one or two ways by the
// layer's SCANMODE; a metafile picture is scanned from pixels drawn at the
// layer's STEP (MetafileScanPixels). A picture without a black pixel on any
// scan line shows 32924, one too large to draw at that step its own
// message, and each writes the layer block only. Always 1.
int EmitBitmap(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& position, const Gk_Pt& home,
               Gk_Pt& first_point, bool& started);

// A filled group: its members' outlines scanned at the layer's STEP.
int EmitFillEntity(JobContext& ctx, int layer, Dw_Group* group, Gk_Pt& position,
                   const Gk_Pt& home, Gk_Pt& first_point, bool& started);
// A filled group whose outline flag is set: the fill, then every member's
// outline cut with the layer's cutting values.
int EmitFillGroup(JobContext& ctx, int layer, Dw_Group* group, Gk_Pt& position,
                  const Gk_Pt& home, Gk_Pt& first_point, bool& started);
