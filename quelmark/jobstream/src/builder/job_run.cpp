// A job built for the controller or a file: checked, ordered, built and
// estimated.
#include <algorithm>
#include <cmath>

#include "cadcore/kernel/object_list.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/cut_extents.h"
#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"
#include "jobstream/preparation/job_preparation.h"

namespace {

constexpr double kTableSlack = 0.01;  // mm

// Everything the job cuts lies on the table, and within the controller's
// travel when it is known: the entities with their leads and overcuts and,
// with array machining, every copy the controller makes.
bool DrawingOnTable(JobContext& ctx) {
  Gk_Rect overall;
  Gk_Rect cut;
  if (ctx.drawing == nullptr || !CutExtents(*ctx.drawing, cut, &overall)) return true;
  const JobSettings& s = ctx.settings;
  const Gk_Rect job = ArrayCutExtents(ctx, overall, cut);
  if (!RectOnTable(job, s.table_width, s.table_height, kTableSlack)) return false;
  const bool travel_known = s.travel_width > 0.0 && s.travel_height > 0.0;
  return !travel_known || RectOnTable(job, s.travel_width, s.travel_height, kTableSlack);
}

// Whether the job marks the material anywhere: every emitter writes its
// burns with a laser switched on, except the simulated dotted cutting of a
// dot layer, which only records the stretches the controller would burn.
bool MarksMaterial(const JobContext& ctx) {
  if (ctx.stream.fires_laser()) return true;
  return ctx.simulating && std::any_of(ctx.sim_points.begin(), ctx.sim_points.end(),
                                       [](const JobSimPoint& p) { return p.laser == 1; });
}

}  // namespace

int BuildAndEstimateJob(JobContext& ctx, double& laser_on_length, double& travel_length,
                        int& seconds) {
  seconds = 0;
  laser_on_length = travel_length = 0.0;
  if (ctx.drawing == nullptr || ctx.drawing->count() == 0) return ctx.Show(job_text::kNoData);
  if (ctx.settings.continuous_cut == 0 && !DrawingOnTable(ctx))
    return ctx.Show(job_text::kBeyondMachineRange);
  if (ctx.ensure_order && !ctx.ensure_order()) return 0;
  if (ctx.ordered->empty()) return ctx.Show(job_text::kNoData);
  if (BuildJob(ctx) != 1) {
    ctx.stream.Clear();
    return 0;
  }
  // A job that marks nothing cuts nothing: whatever it held was left out (a
  // picture too large for its step, say). It is no job to keep.
  if (!MarksMaterial(ctx)) {
    ctx.stream.Clear();
    return ctx.Show(job_text::kNoData);
  }
  RecordJobEstimate(ctx, laser_on_length, travel_length);
  seconds = ctx.info->estimatedSeconds;
  return 1;
}
