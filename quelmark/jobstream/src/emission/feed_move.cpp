// One material feed: by the Z axis, or by the head dragging the material.
#include <cmath>

#include "cadcore/kernel/entity_extents.h"
#include "jobstream/emission/job_emission.h"
#include "phase_block.h"

namespace {


void ZFeed(JobContext& ctx, double d) {
  const JobSettings& s = ctx.settings;
  const double vs = s.start_vel;
  const double a = s.z_acc;
  double v = s.z_speed;
  // Too short to reach the Z speed: the speed the ramp reaches over |d|.
  if (std::fabs(d) < std::fabs((v * v - vs * vs) / a)) v = std::sqrt(vs * vs + a * std::fabs(d));
  ctx.stream.Write(JobOpcode::kZStartSpeed, {vs});
  ctx.stream.Write(JobOpcode::kZAcceleration, {a});
  ctx.stream.Write(JobOpcode::kZTargetSpeed, {v});
  int iz = 0;
  ctx.stream.EmitMoveZ(d, iz, true);
}

// The head presses the material down at its current X and drags it by d
// towards the machine's Y origin side.
void HeadFeed(JobContext& ctx, double d) {
  const JobSettings& s = ctx.settings;
  // With the Y axis flag the material moves towards smaller Y.
  const double sign = s.y_dir ? -1.0 : 1.0;
  Gk_Pt& cur = ctx.position;
  Gk_Rect extents;
  Gk_Rect overall;
  if (!ctx.ordered->empty() && api_dw_get_entity_list_rect(*ctx.ordered, extents, overall)) {
    const double edge = s.y_dir ? extents.rb().y() : extents.lt().y();
    if (s.y_dir ? edge > cur.y() : edge < cur.y()) {
      const Gk_Pt to(cur.x(), edge, 0.0);
      EmitTravel(ctx, cur, to, s.none_vel, s.none_acc, true);
      cur = to;
    }
  }
  const double limit = s.y_dir ? ctx.section_low_y : ctx.section_high_y;
  const double room = s.y_dir ? cur.y() - d - limit : limit - (cur.y() + d);
  if (room < 0.001) {
    const Gk_Pt to(cur.x(), limit - sign * d, 0.0);
    EmitTravel(ctx, cur, to, s.none_vel, s.none_acc, true);
    cur = Gk_Pt(cur.x(), limit, 0.0);
  } else {
    cur = Gk_Pt(cur.x(), cur.y() + sign * d, 0.0);
  }
  // The position already holds where the drag ends.
  ctx.stream.Write(JobOpcode::kClampDown, {static_cast<double>(ctx.press_time)});
  EmitTravel(ctx, Gk_Pt(cur.x(), cur.y() - sign * d, 0.0), cur, s.z_speed, s.z_acc, true);
  ctx.stream.Write(JobOpcode::kClampUp, {static_cast<double>(ctx.press_time)});
}

}  // namespace

int EmitFeedMove(JobContext& ctx, double length) {
  ctx.stream.WriteLaser(1, false);
  if (ctx.settings.feed_mode == kFeedByHead)
    HeadFeed(ctx, length);
  else
    ZFeed(ctx, length);
  return job_emission::Result(ctx);
}
