// A cut or engraving entity, and the single dot of a point or a small hole.
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/output/entity_output.h"
#include "path_planning.h"

namespace {


Gk_Pt PointOf(const MyPoint& p) {
  return Gk_Pt(p.x, p.y, 0.0);
}

// The laser burns from the path's start until the cut stretch ends; the
// planned points after it are the look-ahead travel towards the next
// entity, which the writer never opens the laser for again.
void RecordPlan(JobContext& ctx) {
  const std::vector<MyPoint>& p = ctx.planned;
  bool cut_over = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i > 0 && p[i].bCut == 0 && p[i - 1].bCut != 0) cut_over = true;
    const bool burns = i + 1 < p.size() && !cut_over && (i == 0 || p[i].bCut != 0);
    ctx.sim_points.push_back({static_cast<std::uint8_t>(burns ? 1 : 0), PointOf(p[i]), 0});
  }
}

}  // namespace

int EmitDot(JobContext& ctx, int layer, Dw_Geom* entity, Gk_Pt& position, bool laser1,
            bool laser2) {
  const Gk_Pt p = job_output::DotPoint(*entity);
  EmitTravel(ctx, position, p, ctx.settings.none_vel, ctx.settings.none_acc, true);
  const LayerInfo* record = ctx.VectorLayer(layer);
  const int hole_time = record != nullptr ? record->HOLETIME : 0;
  JobStream& out = ctx.stream;
  if (ctx.settings.two_head_smart()) {
    if (laser1) out.WriteLaser(1, true);
    if (laser2) out.WriteLaser(2, true);
    if (hole_time >= 1) out.WriteDwell(hole_time);
    if (laser1) out.WriteLaser(1, false);
    if (laser2) out.WriteLaser(2, false);
  } else {
    job_output::Fire(ctx, hole_time, hole_time >= 1);
  }
  position = p;
  return out.failed() ? 0 : 1;
}

int EmitVectorEntity(JobContext& ctx, Dw_Geom* entity, Dw_Drawable* next, int layer,
                     Gk_Pt& position, const Gk_Pt& home, Gk_Pt& first_point, bool& started) {
  static const LayerInfo kNoRecord{};
  const LayerInfo* found = ctx.VectorLayer(layer);
  const LayerInfo& record = found != nullptr ? *found : kNoRecord;
  const JobSettings& s = ctx.settings;
  const Gk_Pt_Set& path = entity->edge_New();
  if (path.count() < 1) return job_output::RefusePath(ctx, layer, Gk_Pt());

  // Layer 2 may be drawn by the pen or cut by the second laser, which sit at
  // an offset from laser 1: the path is written from the shifted start.
  Gk_Pt start = path[0];
  int lasers = kLaserDefault;
  if (entity->GetColor() == kPenLayer && (s.pen == 1 || s.red_laser2)) {
    start -= Gk_Vec(s.pen_off_x, s.pen_off_y, 0.0);
    lasers = s.red_laser2 ? kLaserTwo : kLaserOne;
  }
  const Gk_Vec gap = ReachStart(ctx, start, position, home, first_point, started);
  ctx.one_speed = false;

  if (path.count() == 1) {
    position = start;
    if (ctx.simulating) ctx.sim_points.push_back({0, start, 0});
    return EmitDot(ctx, layer, entity, position, true, false);
  }
  double time = 0.0;
  const job_output::PlanResult planned =
      job_output::PlanCut(ctx, entity, next, layer, record, time, position);
  if (planned != job_output::kPlanned) return planned == job_output::kPlanRefused ? 0 : 1;
  if (ctx.simulating) RecordPlan(ctx);
  const Gk_Rect& extents = entity->rect();
  if (record.SmallHole != 0 && extents.width() < record.HOLEDIA &&
      extents.heigh() < record.HOLEDIA) {
    position = start;
    return EmitDot(ctx, layer, entity, position, true, false);
  }
  ctx.planner_time += time;
  EmitPlannedPoints(ctx, layer, ctx.planned, lasers, true);
  position = PointOf(ctx.planned.back()) - gap;
  return ctx.stream.failed() ? 0 : 1;
}
