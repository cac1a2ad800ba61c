/*
 * Turns an entity's cutting path into ctx.planned by choosing, from settings.new_protocol, between
 * the planner's old preprocessing and plan calls and its S-curve ones. PlanCut wraps PlanPath for
 * paths about to be cut, setting aside near-zero two-point paths and single-point plans, and shows
 * a message through RefusePath for refused ones. Small helpers give an entity's dot point and
 * centre, and Fire writes a laser pulse into ctx.stream.
 */
#include "path_planning.h"

#include <charconv>
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"

namespace job_output {

namespace {

// The planner passes over a point it cannot measure and plans the rest: a
// path with a coordinate that is not a number would be cut as another path.
bool PathOfNumbers(const Gk_Pt_Set& path) {
  // Only x and y are checked; z is not.
  for (int i = 0; i < path.count(); ++i)
    if (!std::isfinite(path[i].x()) || !std::isfinite(path[i].y())) return false;
  return true;
}

}  // namespace

PlanResult PlanPath(JobContext& ctx, Dw_Geom* entity, Dw_Drawable* next, const LayerInfo& layer,
                    double& time) {
  const JobSettings& s = ctx.settings;
  CSpeedplan& planner = ctx.planner;
  // The list is cleared first, so a refused path leaves ctx.planned empty.
  ctx.planned.clear();
  if (!PathOfNumbers(entity->edge_New())) return kPlanRefused;
  const long prepared =
      s.new_protocol ? planner.GetPreLinesVel_newone_p_s(entity, next, ctx.plan_input, layer.LEN,
                                                         s.arc_table(), s.vel_type)
                     : planner.GetPreLinesVel_one_p(entity, next, ctx.plan_input, s.arc_table(),
                                                    s.vel_type);
  // Preprocessing codes: 0 refuses, 3 means the path collapsed to one point, and 2 marks a
  // one-speed list; any other value plans normally.
  if (prepared == 0) return kPlanRefused;
  if (prepared == 3) return kPlanSinglePoint;
  // one_speed is only set here, never cleared.
  if (prepared == 2) ctx.one_speed = true;
  // The two planners report success oppositely: the S-curve one returns 0, the old one returns
  // nonzero.
  if (s.new_protocol) {
    // A path the S-curve planner could not plan leaves no plan to write.
    if (planner.GetLinesnewVel_S(ctx.plan_input, ctx.planned, time) != 0) return kPlanRefused;
  } else if (planner.GetLinesVel_1(ctx.plan_input, ctx.planned) == 0) {
    return kPlanRefused;
  }
  return ctx.planned.empty() ? kPlanRefused : kPlanned;
}

PlanResult PlanCut(JobContext& ctx, Dw_Geom* entity, Dw_Drawable* next, int layer,
                   const LayerInfo& record, double& time, Gk_Pt& position) {
  const Gk_Pt_Set& path = entity->edge_New();
  // Only two-point paths get the length test; longer paths go to the planner even if short.
  if (path.count() == 2 && (path[1] - path[0]).len() < ctx.settings.min_len) {
    position = path[0];
    return kNothingToCut;
  }
  const PlanResult planned = PlanPath(ctx, entity, next, record, time);
  // A refused path leaves position unchanged and passes kPlanRefused up after the message is
  // shown.
  if (planned == kPlanRefused) {
    RefusePath(ctx, layer, path[0]);
  } else if (planned == kPlanSinglePoint) {
    position = path[0];
    return kNothingToCut;
  }
  return planned;
}

namespace {

// Fixed with three decimals: 12.5 gives "12.500".
std::string Millimetres(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

}  // namespace

int RefusePath(JobContext& ctx, int layer, const Gk_Pt& start) {
  return ctx.Show(job_text::kPathPlanningFailed,
                  "layer " + std::to_string(layer) + ", path from (" + Millimetres(start.x()) +
                      ", " + Millimetres(start.y()) + ")");
}

Gk_Pt DotPoint(Dw_Geom& entity) {
  const Gk_Pt_Set& contour = entity.segment_set();
  if (contour.count() == 1) return contour[0];
  return entity.rect().center();
}

Gk_Pt ContourCentre(Dw_Geom& entity) {
  return entity.all_rect().center();
}

// Laser 1 always switches before laser 2. Without the dwell, on and off follow at once. Failures
// only latch in ctx.stream, so callers check ctx.stream.failed() afterwards.
void Fire(JobContext& ctx, double ms, bool dwell) {
  JobStream& out = ctx.stream;
  out.WriteLaser(1, true);
  if (ctx.both_lasers) out.WriteLaser(2, true);
  if (dwell) out.WriteDwell(ms);
  out.WriteLaser(1, false);
  if (ctx.both_lasers) out.WriteLaser(2, false);
}

}  // namespace job_output
