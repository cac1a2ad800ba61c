// An entity of a dot layer: one dot at its centre, dotted cutting that the
// controller times along the planned path, or dots the builder places every
// dSpacLen along the path.
#include <charconv>
#include <cmath>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/output/entity_output.h"
#include "path_planning.h"

namespace {

// Walks a polyline from its first point by given distances. A step that
// ends within 0.00001 mm of a vertex stops on the segment before it.
class PathWalker {
 public:
  explicit PathWalker(const Gk_Pt_Set& path) : path_(path), at_(path[0]) {}

  const Gk_Pt& at() const { return at_; }

  // Moves on by d; false when the path ends first.
  bool Advance(double d) {
    const int n = path_.count();
    while (segment_ + 1 < n) {
      const Gk_Pt next = path_[segment_ + 1];
      const double left = (next - at_).len();
      if (d - left > 0.00001) {
        d -= left;
        at_ = next;
        ++segment_;
        continue;
      }
      if (left > 0.0) at_ = at_ + (next - at_) * (d / left);
      return true;
    }
    return false;
  }

  // The point d further on, or the path's end.
  Gk_Pt Ahead(double d) const {
    PathWalker copy = *this;
    if (!copy.Advance(d)) return path_[path_.count() - 1];
    return copy.at_;
  }

 private:
  const Gk_Pt_Set& path_;
  int segment_ = 0;
  Gk_Pt at_;
};

// Dots every dSpacLen along the path, travelling between them at the
// layer's speed and acceleration.
int PlaceDots(JobContext& ctx, const Gk_Pt_Set& path, const LayerInfo& record, double dot_ms,
              Gk_Pt& position) {
  PathWalker walker(path);
  Gk_Pt dot = walker.at();
  for (;;) {
    if (ctx.simulating) {
      ctx.sim_points.push_back({0, dot, 0});
      ctx.sim_points.push_back({1, dot, static_cast<std::int32_t>(dot_ms)});
    }
    job_output::Fire(ctx, dot_ms, true);
    if (!walker.Advance(record.dSpacLen)) break;
    EmitTravel(ctx, dot, walker.at(), record.WORKSPEED, record.WORKACC, true);
    dot = walker.at();
  }
  position = dot;
  return ctx.stream.failed() ? 0 : 1;
}

// The burn stretches the controller will cut, for the simulation only.
void RecordStretches(JobContext& ctx, const Gk_Pt_Set& path, const LayerInfo& record,
                     Gk_Pt& position) {
  PathWalker walker(path);
  do {
    const Gk_Pt end = walker.Ahead(record.dHolelen);
    ctx.sim_points.push_back({1, walker.at(), 0});
    ctx.sim_points.push_back({0, end, 0});
    position = end;
  } while (record.dSpacLen > 0.0 && walker.Advance(record.dSpacLen));
}

int DottedCut(JobContext& ctx, Dw_Geom* entity, int layer, const LayerInfo& record,
              Gk_Pt& position) {
  const JobSettings& s = ctx.settings;
  const Gk_Pt_Set& path = entity->edge_New();
  ctx.planner.SetMotionParameter(s.start_vel, record.WORKSPEED, record.WORKSPEED, s.x_data,
                                 s.y_data, record.WORKACC, s.none_vel, s.none_acc, s.start_acc,
                                 s.none_jerk);
  ctx.one_speed = false;
  if (path.count() < 2) {
    position = path[0];
    return 1;
  }
  double time = 0.0;
  const job_output::PlanResult planned =
      job_output::PlanCut(ctx, entity, nullptr, layer, record, time, position);
  if (planned != job_output::kPlanned) return planned == job_output::kPlanRefused ? 0 : 1;
  ctx.planner_time += time;
  ctx.stream.Write(JobOpcode::kDotBegin, {record.dHolelen, record.dSpacLen});
  EmitPlannedPoints(ctx, layer, ctx.planned, kLaserDefault, false);
  ctx.stream.Write(JobOpcode::kDotEnd, {});
  const MyPoint& last = ctx.planned.back();
  position = Gk_Pt(last.x, last.y, 0.0);
  return ctx.stream.failed() ? 0 : 1;
}

}  // namespace

int EmitDotLayerPath(JobContext& ctx, Dw_Geom* entity, int layer, Gk_Pt& position,
                     const Gk_Pt& home, Gk_Pt& first_point, bool& started) {
  static const LayerInfo kNoRecord{};
  const LayerInfo* found = ctx.VectorLayer(layer);
  const LayerInfo& record = found != nullptr ? *found : kNoRecord;
  const JobSettings& s = ctx.settings;
  const Gk_Pt_Set& path = entity->edge_New();
  const bool centre = record.bHoleCeter != 0;
  const bool dotted_cut = record.dHolelen > s.min_len;
  if (!centre && path.count() < 1) return job_output::RefusePath(ctx, layer, Gk_Pt());
  if (!centre && !dotted_cut && !(record.dSpacLen > 0.0)) {
    // Dots placed every dSpacLen need a spacing to move on by.
    return ctx.Show(job_text::kWrongSetting,
                    "dSpacLen = " + JobNumberText(record.dSpacLen) + " (layer " + std::to_string(layer) + ")");
  }
  const Gk_Pt p = centre ? job_output::ContourCentre(*entity) : path[0];
  const double dot_ms = std::trunc(record.dHoleTime);
  JobStream& out = ctx.stream;
  out.Write(JobOpcode::kStartSpeed, {s.start_vel});
  ReachStart(ctx, p, position, home, first_point, started);
  const double p1 = std::trunc(record.LASERENERGY);
  const double p2 = std::trunc(record.LASERENERGY1);
  out.WriteLayerValues(record.WORKSPEED, p1, p1, p2, p2);
  if (centre) {
    job_output::Fire(ctx, dot_ms, true);
    position = p;
    if (ctx.simulating) ctx.sim_points.push_back({1, p, static_cast<std::int32_t>(dot_ms)});
    return out.failed() ? 0 : 1;
  }
  if (dotted_cut) {
    if (ctx.simulating) {
      RecordStretches(ctx, path, record, position);
      return 1;
    }
    return DottedCut(ctx, entity, layer, record, position);
  }
  return PlaceDots(ctx, path, record, dot_ms, position);
}
