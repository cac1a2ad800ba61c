// Moving a polyline sideways by a distance, with the overlaps and inversions
// of the moved segments cut away.
#pragma once

#include "geomkit/values/vectors.h"

// One moved segment of api_dw_offset_pts_new. A mark is −1 while that end is
// free and 1 once it has been joined to the neighbouring record.
struct Gk_Offset_Segment {
  Gk_Pt start;
  Gk_Pt end;
  int start_mark = -1;
  int end_mark = -1;

  bool joined() const { return start_mark != -1 || end_mark != -1; }
};

// Offsets the polyline pts[0..n−1] by d. A positive d moves it to the left of
// the path when the polyline turns counter-clockwise at its leftmost point
// and to the right when it turns clockwise, i.e. inwards for a closed
// contour (closed: first and last point coincide); a negative d the other way.
// The result starts at the usable corner nearest to ref (nearest ≠ 0) or
// farthest from it (nearest = 0). out must hold n points; out_n receives the
// count. Answers 1 when out was written, 0 when there was nothing to offset or
// no usable start corner (then nothing is written). The last two parameters
// are not used.
long api_dw_offset_pts_new(const Gk_Pt* pts, int n, bool closed, int nearest, Gk_Pt ref, double d,
                           Gk_Pt* out, int& out_n, long unused_long = 0,
                           double unused_double = 0.0);

// The older bisector-based offset: positive d to the left of the path for
// three points or more, to the right of pts[0] → pts[1] for exactly two. out
// must hold n points; out_n is set only when something was written.
void api_dw_offset_pts(const Gk_Pt* pts, int n, Gk_Pt* out, int& out_n, double d);
