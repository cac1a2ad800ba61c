#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/output/entity_output.h"

namespace {

// The offset of the job's first point from the job origin, converted as the
// moves are (the remainders take its fraction) but not written.
void RecordFirstPoint(JobContext& ctx, const Gk_Pt& s) {
  _WORK_INFO_V0& info = *ctx.info;
  if (s.x() == ctx.origin.x() && s.y() == ctx.origin.y()) {
    info.firstPointOffsetXUm = 0;
    info.firstPointOffsetYUm = 0;
    return;
  }
  int ix = 0;
  int iy = 0;
  ctx.stream.EmitMoveXY(s.x() - ctx.origin.x(), s.y() - ctx.origin.y(), ix, iy, false);
  info.firstPointOffsetXUm = ix;
  info.firstPointOffsetYUm = iy;
}

}  // namespace

Gk_Vec ReachStart(JobContext& ctx, const Gk_Pt& s, Gk_Pt& position, const Gk_Pt& home,
                  Gk_Pt& first_point, bool& started) {
  const bool continuous = ctx.info->continuousCut != 0;
  if ((!continuous && !started) || (continuous && !ctx.cc_started)) {
    position = home;
    first_point = s;
    if (continuous)
      ctx.cc_started = true;
    else
      started = true;
    if (!ctx.settings.mirror_heads()) {
      RecordFirstPoint(ctx, s);
      return Gk_Vec(0.0, 0.0, 0.0);
    }
    // The controller's mirror instruction expects head 1 where the builder
    // put home: a mirror job starts there and travels to its first output.
    RecordFirstPoint(ctx, home);
    if ((s - position).len() > 0.01) {
      EmitTravel(ctx, position, s, ctx.settings.none_vel, ctx.settings.none_acc, true);
      position = s;
    }
    return s - position;
  }
  if (continuous && !started) {
    // The first entity of a later section starts where the last one ended.
    started = true;
    position = ctx.position;
  }
  if ((s - position).len() > 0.01) {
    EmitTravel(ctx, position, s, ctx.settings.none_vel, ctx.settings.none_acc, true);
    if (ctx.simulating) ctx.sim_points.push_back({0, s, 0});
    return Gk_Vec(0.0, 0.0, 0.0);
  }
  return s - position;
}
