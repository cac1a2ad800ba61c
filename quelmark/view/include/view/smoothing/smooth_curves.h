#pragma once
// The smoothing of the preview dialog: jagged lines and polylines are
// thinned, their runs between corners are resampled and replaced by
// B-spline curves, and the result takes its source's place and size. The
// preview can instead make each contour a circle of its mean radius.
// Everything here works on copies and makes detached polylines; the
// drawing is not touched.
// (The import's clean-up has a smoothing of its own with other constants.)
#include <vector>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Lines;

// 180 minus the turn at b from a-b to b-c in degrees: 180 for a straight
// continuation, 0 for a full reversal.
double VertexAngle(Gk_Pt a, Gk_Pt b, Gk_Pt c);

// One run between corners (more than 4 points) resampled and replaced by
// B-spline samples appended to out; a run too short or without length is
// appended as it is. Returns 1.
int SmoothRun(const std::vector<Gk_Pt>& run, Gk_Pt_List& out, double a);

// The points split at corners (vertex angle below 125 - 40a), each run
// smoothed; corners stay sharp. Always true.
bool SmoothPoints(const Gk_Pt_List& in, Gk_Pt_List& out, double a);

// The smoothed outline of a contour with the given extents; false when the
// contour gives no result (too small, or thinned to one short segment).
bool SmoothContour(const Gk_Pt* points, int n, const Gk_Rect& extents, double a,
                   std::vector<Gk_Pt>& result);

// The circle of a contour: centred on its extents, with its vertices' mean
// distance as radius, through trunc(62.8 r) points and the first again.
// False when the radius gives fewer than 3 points.
bool RestoredCircle(const Gk_Pt* points, int n, const Gk_Rect& extents, std::vector<Gk_Pt>& result);

// Whether the preview smooths this kind (lines and polylines).
bool IsSmoothedKind(const Dw_Drawable& e);

// A detached polyline made of the smoothed line or polyline, with the
// source's colours and array cell; null when it gives no result. Not
// recorded for undo.
Dw_Lines* MakeSmoothedCurve(Dw_Drawable& source, double a);
// The same for the circle of a line or polyline (without the array cell).
Dw_Lines* MakeRestoredCircle(Dw_Drawable& source);
