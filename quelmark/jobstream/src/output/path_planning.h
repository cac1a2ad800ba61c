// The planning step the vector and dot emitters share, and the points of an
// entity they work from.
#pragma once

#include "geomkit/values/vectors.h"

class Dw_Drawable;
class Dw_Geom;
class JobContext;
struct LayerInfo;

namespace job_output {

enum PlanResult { kPlanRefused = 0, kPlanned = 1, kPlanSinglePoint = 3, kNothingToCut = 4 };

// Preprocesses the entity's cutting path (with `next` as look-ahead, none
// when null) on the job's road and plans it into ctx.planned; the planned
// duration is added to `time`, not to the job's total, so that a plan that
// is not written is not timed either. A list the preprocessing gives at one
// speed sets the one-speed flag. A path with a coordinate that is not a
// finite number is refused before the planner sees it.
PlanResult PlanPath(JobContext& ctx, Dw_Geom* entity, Dw_Drawable* next, const LayerInfo& layer,
                    double& time);

// The same for a path about to be cut: a path of two points nearer than
// MIN_LEN, or one the planner merges into a point, is not cut and leaves the
// head at its first point (kNothingToCut); a refused path has its message
// shown (kPlanRefused).
PlanResult PlanCut(JobContext& ctx, Dw_Geom* entity, Dw_Drawable* next, int layer,
                   const LayerInfo& record, double& time, Gk_Pt& position);

// Shows that the path starting at `start` on `layer` could not be planned;
// answers 0.
int RefusePath(JobContext& ctx, int layer, const Gk_Pt& start);

// The entity's dot: its only contour point, else the centre of its extents.
Gk_Pt DotPoint(Dw_Geom& entity);
// The centre of its overall rectangle (the extents when it has none).
Gk_Pt ContourCentre(Dw_Geom& entity);

// Laser 1 (and 2 while both fire) on, a dwell of `ms`, off again.
void Fire(JobContext& ctx, double ms, bool dwell);

}  // namespace job_output
