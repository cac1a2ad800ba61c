// A job built for the controller or a file: checked, ordered, built and
// estimated.
#include <cmath>

#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "jobstream/jobfile/job_file.h"

namespace {

bool DrawingOnTable(JobContext& ctx) {
  Gk_Rect extents;
  Gk_Rect overall;
  if (ctx.drawing == nullptr || !api_dw_get_entity_list_rect(*ctx.drawing, extents, overall))
    return true;
  const JobSettings& s = ctx.settings;
  return overall.lt().x() >= -0.01 && overall.rb().y() >= -0.01 &&
         overall.rb().x() <= s.table_width + 0.01 && overall.lt().y() <= s.table_height + 0.01;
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
  RecordJobEstimate(ctx, laser_on_length, travel_length);
  seconds = ctx.info->estimatedSeconds;
  return 1;
}
