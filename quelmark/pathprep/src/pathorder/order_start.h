#pragma once
// Where an ordering puts the head first.
#include "geomkit/values/vectors.h"
#include "pathorder/box_tree.h"
#include "pathprep/options/path_sort_param.h"

namespace pathorder {

// The given start point, else the end of the previous layer, else a corner
// of the layer extents chosen by the band direction and the start corner.
inline Gk_Pt order_start(Box const& ext, PathSortParam const& o, int dir, Gk_Pt const& last_end) {
  if (o.bUseStartPt == 1) return {o.dStartX, o.dStartY, 0.0};
  if (o.bFromLastEnd) return last_end;
  double const side_y = o.iStartCorner == 1 ? ext.miny : o.iStartCorner == 0 ? ext.maxy : o.dStartY;
  switch (dir) {
    case 0:
      return {o.iStartCorner == 2 ? ext.minx : o.iStartCorner == 3 ? ext.maxx : 0.0, ext.maxy, 0.0};
    case 1:
      return {ext.minx, ext.miny, 0.0};
    case 2:
      return {ext.minx, side_y, 0.0};
    default:
      return {ext.maxx, side_y, 0.0};
  }
}

}  // namespace pathorder
