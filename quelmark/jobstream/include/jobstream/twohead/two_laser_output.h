// Writing geometry for two heads on one beam, each with its laser: a free
// entity is cut by the laser of its head, a grid cell by both lasers at once
// where head 2's twin cell exists. Positions are head 1's, in drawing mm.
// The layer of the last layer block and the first-point mark live in
// ctx.two_heads for the whole job.
#pragma once

#include <vector>

#include "geomkit/values/vectors.h"
#include "speedplan/path/speedplan_records.h"

class Dw_Drawable;
class Dw_Geom;
class JobContext;
struct JobSettings;
struct LayerInfo;

// The layer block of a two-head job, written when `layer` differs from
// the last one.
void WriteTwoHeadLayerBlock(JobContext& ctx, int layer);

// The cutting acceleration of an entity of `layer`: lowered for a small
// contour of more than 2 path points on a wide beam, by the size of the
// rectangle it is measured on.
double TwoHeadAcceleration(const JobSettings& s, const LayerInfo& layer, int path_points,
                           double rect_width, double rect_height);

// The planner's motion values for an entity of `layer` cut at `acceleration`.
void SetTwoHeadMotion(JobContext& ctx, const LayerInfo& layer, double acceleration);

// The motion values of a grid cell's geometry: the small-contour rule on its
// extents applies only when the planner favours quality (iVelType 1).
void SetCellMotion(JobContext& ctx, int layer, Dw_Geom& geom);

// One planned path with the selected lasers switched on wherever it cuts.
int EmitPlannedPathTwoLasers(JobContext& ctx, int layer, const std::vector<MyPoint>& plan,
                             bool laser1, bool laser2, bool delays);

// One geometry: drilled when it is a single point or a hole no wider than
// HOLEDIA on a small-hole layer, else planned on its own and written. 1, or 0
// when the path cannot be planned (message shown) or the stream failed.
int EmitGeometryTwoLasers(JobContext& ctx, Dw_Geom& geom, Gk_Pt& position, int layer,
                          bool laser1, bool laser2, bool delays);

// An entity of a dot layer: a dot at its centre, dotted cutting along its
// path, dots every dSpacLen, or a dot for a hole up to HOLEDIA wide.
int EmitDotLayerEntityTwoLasers(JobContext& ctx, Dw_Geom& entity, Gk_Pt& position, int layer,
                                bool laser1, bool laser2);

// Whether the drawing holds an entity of the template `index` in the cell.
bool GridCellExists(const JobContext& ctx, int index, int row, int column);

// A small hole of a grid cell, drilled with the lasers of the cell's heads.
int EmitCellDot(JobContext& ctx, Dw_Geom& entity, int layer, Gk_Pt& position, bool laser1,
                bool laser2, int row, int column, int column_offset);

// One geometry of grid cell (row, column): laser 1 fires when the cell
// exists and head 1 may cut, laser 2 when the twin cell column + N1 exists.
int EmitCellGeometry(JobContext& ctx, Dw_Geom& geom, int layer, Gk_Pt& position,
                     bool head1_allowed, int row, int column, int n1);

// The ordered vector, cut by one head's laser. Head 2's entities lie a
// (or MinDis with `use_min_dis`) to the right of where head 1 stands. 1
// written, 0 for an empty vector, −1 when an entity cannot be planned or the
// stream failed (message shown for the planning).
int EmitOrderedForHead(JobContext& ctx, Gk_Pt& position, int head, bool use_min_dis);
