// The two-head share of the job preparation: the grid's width, the head
// values, the division of the free entities between the heads and the
// record's widths and head distance.
#pragma once

#include "geomkit/lists/rect.h"

class JobContext;

struct TwoHeadFrameInput {
  Gk_Rect drawing;             // the drawing's overall extents
  Gk_Rect job;                 // the job frame
  double frame_x = 0.0;        // the frame's left edge as the record has it
  double frame_width = 0.0;    // the frame width so far
  double array_width = 0.0;    // the array of copies, or the drawing, width
};

// Writes the two-head values into ctx.two_heads and the record; 0 when the
// heads cannot be placed (message shown) or the division refused. On 0 the
// drawing is as it was.
int PrepareTwoHeadFrame(JobContext& ctx, const TwoHeadFrameInput& in);
