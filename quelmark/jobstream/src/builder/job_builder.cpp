// The single-head builder: every entity of the ordered vector by its kind,
// a layer block whenever the layer changes, the feed and the end.
#include <algorithm>
#include <string>

#include "cadcore/curves/geom.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/layer_info.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/output/entity_output.h"
#include "jobstream/output/raster_output.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/twohead/dual_head_builder.h"
#include "jobstream/twohead/mirror_builder.h"

namespace {

constexpr int kToolVector = 0;
constexpr int kToolPen = 2;

// The entity the planner may look ahead to: the following one, when it is
// a curve on the same layer and the layer and settings allow look-ahead.
Dw_Drawable* LookAhead(const JobContext& ctx, std::size_t i, const LayerInfo& record) {
  const std::vector<Dw_Drawable*>& order = *ctx.ordered;
  if (record.CloseDelay >= 0.001 || i + 1 >= order.size() || ctx.settings.no_lookahead)
    return nullptr;
  Dw_Drawable* next = order[i + 1];
  if (next == nullptr || IsRasterEntity(*next) || next->GetColor() != order[i]->GetColor())
    return nullptr;
  return next;
}

void WriteLayerBlock(JobContext& ctx, const LayerInfo& r, int tool) {
  const JobSettings& s = ctx.settings;
  JobStream& out = ctx.stream;
  const double vs = std::min(s.start_vel, r.WORKSPEED);
  out.WriteLayerSelect(r.pause, tool);
  if (s.new_protocol) {
    out.Write(JobOpcode::kPathStartSpeed, {vs});
    out.Write(JobOpcode::kStartAcceleration, {s.start_acc});
    out.Write(JobOpcode::kJerk, {s.none_jerk});
  } else {
    out.Write(JobOpcode::kStartSpeed, {vs});
    out.Write(JobOpcode::kAcceleration, {r.WORKACC});
  }
  out.WriteLayerValues(r.WORKSPEED, r.LASERENERGY, r.MINLASERENERGY, r.LASERENERGY1,
                       r.MINLASERENERGY1);
}

void SetLayerMotion(JobContext& ctx, const LayerInfo& r) {
  const JobSettings& s = ctx.settings;
  const double v = r.WORKSPEED;
  ctx.planner.SetMotionParameter(std::min(s.start_vel, v), v, v, std::min(s.x_data, v),
                                 std::min(s.y_data, v), r.WORKACC, s.none_vel, s.none_acc,
                                 s.start_acc, s.none_jerk);
}

// The synchronous feed at the end of the job: the head presses the material
// down and drags it by the feed length in strokes of at most the drawing's
// height, returning between strokes. The moves are relative to `cur`, which
// they do not change.
void FeedByHead(JobContext& ctx, const Gk_Pt& cur) {
  const JobSettings& s = ctx.settings;
  Gk_Rect extents;
  Gk_Rect overall;
  double h = 0.0;
  if (ctx.drawing != nullptr && api_dw_get_entity_list_rect(*ctx.drawing, extents, overall))
    h = overall.heigh();
  double d = s.feed_length;
  const double sign = s.y_dir ? -1.0 : 1.0;
  const double top = s.y_dir ? ctx.origin.y() + h : ctx.origin.y();
  EmitTravel(ctx, cur, Gk_Pt(cur.x(), top, 0.0), s.none_vel, s.none_acc, true);
  const auto drag = [&](double length) {
    ctx.stream.Write(JobOpcode::kClampDown, {static_cast<double>(ctx.press_time)});
    EmitTravel(ctx, cur, Gk_Pt(cur.x(), cur.y() + sign * length, 0.0), s.z_speed, s.z_acc, true);
    ctx.stream.Write(JobOpcode::kClampUp, {static_cast<double>(ctx.press_time)});
  };
  // A drawing without height gives no stroke length: the feed is one drag.
  while (h > 0.0001 && d - h > 0.0001 && !ctx.stream.failed()) {
    drag(h);
    EmitTravel(ctx, cur, Gk_Pt(cur.x(), cur.y() - sign * h, 0.0), s.none_vel, s.none_acc, true);
    d -= h;
  }
  if (d > 0.001) drag(d);
}

int Failed(JobContext& ctx) {
  if (ctx.stream.failed()) return ctx.Show(job_text::kJobDataError, ctx.stream.error());
  return 0;
}

// One curve of a cut, engraving or dot layer; `last_layer` is the layer of
// the last layer block, −1 when the next curve needs a block of its own.
int EmitCurve(JobContext& ctx, std::size_t i, int& last_layer, Gk_Pt& cur, Gk_Pt& first,
              bool& started) {
  const JobSettings& s = ctx.settings;
  auto* e = static_cast<Dw_Geom*>((*ctx.ordered)[i]);
  const int m = ctx.LayerIndexOf(*e);
  const LayerInfo& r = *ctx.VectorLayer(m);  // the checks refused a missing record
  if (r.mode == kLayerModeDot) {
    ctx.stream.WriteLayerSelect(r.pause, kToolVector);
    last_layer = -1;
    return EmitDotLayerPath(ctx, e, m, cur, ctx.home, first, started);
  }
  Dw_Drawable* next = LookAhead(ctx, i, r);
  const bool on_pen_layer = e->GetColor() == kPenLayer;
  const int tool = on_pen_layer && s.pen == 1 ? kToolPen : kToolVector;
  if (last_layer == -1 || last_layer != m) {
    WriteLayerBlock(ctx, r, tool);
    last_layer = m;
  }
  SetLayerMotion(ctx, r);
  if (EmitVectorEntity(ctx, e, next, m, cur, ctx.home, first, started) != 1) return 0;
  // The pen and the second laser stand off laser 1: the head is where the
  // shifted path ended.
  if (tool == kToolPen || (on_pen_layer && s.red_laser2))
    cur -= Gk_Vec(s.pen_off_x, s.pen_off_y, 0.0);
  return 1;
}

// A picture or a filled group. Each writes its own layer block, so the next
// curve needs a new one. Only a group outline the planner refuses stops the
// job; a raster entity without scan data has shown its message.
int EmitRaster(JobContext& ctx, Dw_Drawable* e, int& last_layer, Gk_Pt& cur, Gk_Pt& first,
               bool& started) {
  const int m = ctx.LayerIndexOf(*e);
  last_layer = -1;
  if (e->object_id() == Dw_Object::kImage) {
    EmitBitmap(ctx, static_cast<Dw_Image*>(e), m, cur, ctx.home, first, started);
    return 1;
  }
  auto* group = static_cast<Dw_Group*>(e);
  const int result = group->flag1() != 0 ? EmitFillGroup(ctx, m, group, cur, ctx.home, first, started)
                                         : EmitFillEntity(ctx, m, group, cur, ctx.home, first, started);
  return result == kFillRefused ? 0 : 1;
}

// Room for the stream of the ordered curves, so that a large job is not
// copied again at every doubling of its vector: a planned cut takes roughly
// up to this many bytes per point of its path (speed phases, the rounded
// corners' arcs and their moves). An allocation this size is only address
// space until the stream reaches it; the cap keeps it modest for huge jobs,
// which then grow as usual.
constexpr std::size_t kExpectedBytesPerPoint = 128;
constexpr std::size_t kMostReserved = std::size_t{256} << 20;

std::size_t ExpectedStreamBytes(const JobContext& ctx) {
  std::size_t points = 0;
  for (Dw_Drawable* e : *ctx.ordered) {
    if (e == nullptr || e->object_type() != Dw_Object::kGeometry) continue;
    points += static_cast<std::size_t>(std::max(0, static_cast<Dw_Geom*>(e)->segment_set().count()));
    if (points >= kMostReserved / kExpectedBytesPerPoint) return kMostReserved;
  }
  return points * kExpectedBytesPerPoint;
}

}  // namespace

int BuildJobStream(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  JobStream& out = ctx.stream;
  out.ResetXYRemainders();
  Gk_Pt cur;
  Gk_Pt first;
  bool started = false;
  if (CheckJobValues(ctx) == 0 || PrepareJob(ctx) == 0) return 0;
  const bool continuous = s.continuous_cut != 0;
  if (!continuous) {
    ctx.planner_time = 0.0;
    out.Clear();
    out.Reserve(ExpectedStreamBytes(ctx));
    out.WriteJobHead();
  }
  if (s.new_protocol) out.Write(JobOpcode::kStartAcceleration, {s.start_acc});
  ctx.planner.SetAnalyParameter(s.min_len, s.cure, s.error_len);
  ctx.planner.SetMotionParameter(s.start_vel, 0, 0, s.x_data, s.y_data, 0, s.none_vel, s.none_acc,
                                 s.start_acc, s.none_jerk);
  ctx.plan_input.clear();
  ctx.planned.clear();

  int last_layer = -1;
  for (std::size_t i = 0; i < ctx.ordered->size(); ++i) {
    Dw_Drawable* e = (*ctx.ordered)[i];
    if (e != nullptr && IsRasterEntity(*e)) {
      if (EmitRaster(ctx, e, last_layer, cur, first, started) != 1 || out.failed())
        return Failed(ctx);
      ctx.position = cur;
      continue;
    }
    // Only curves reach here: the checks refuse what has no emitter, and
    // anything else (texts, blocks) has no cutting path of its own.
    if (e == nullptr || e->object_type() != Dw_Object::kGeometry) continue;
    if (EmitCurve(ctx, i, last_layer, cur, first, started) != 1) return Failed(ctx);
    ctx.position = cur;
  }
  if (continuous) return out.failed() ? Failed(ctx) : 1;
  if (s.feed_mode == kFeedByHead) FeedByHead(ctx, cur);
  out.WriteEnd();
  return out.failed() ? Failed(ctx) : 1;
}

int BuildJob(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  const bool mirror = s.mul_enable == 1 && s.work_style == 3;
  if (s.continuous_cut != 0 && !mirror) return BuildContinuousCutJob(ctx);
  if (s.two_head_smart()) return CheckJobValues(ctx) == 0 ? 0 : BuildDualHeadJob(ctx);
  if (s.mirror_heads()) return CheckJobValues(ctx) == 0 ? 0 : BuildMirrorHeadJob(ctx);
  return BuildJobStream(ctx);
}
