// What pictures and fills share: the ramp length, the lead compensation, the raster layer block and the picture's orientation.
#include <algorithm>
#include <cmath>

#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/raster/raster_scan.h"

double ScanLead(const JobSettings& s, const LayerInfo& r) {
  return s.bmp_table_on ? ScanLeadCompensation(s, r.BMPVEL, r.BMPACC) : 0.0;
}

double ScanRampLength(const JobSettings& s, const LayerInfo& r) {
  const double vs = s.dk_start_vel;
  // The checks at job start refuse a raster layer without acceleration.
  return r.BMPACC > 0.0 ? (r.BMPVEL * r.BMPVEL - vs * vs) / (2.0 * r.BMPACC) : 0.0;
}

bool WriteRasterLayerBlock(JobContext& ctx, const LayerInfo& r) {
  JobStream& out = ctx.stream;
  constexpr int kToolRaster = 1;
  out.WriteLayerSelect(r.pause, kToolRaster);
  out.Write(JobOpcode::kRasterStartSpeed, {ctx.settings.dk_start_vel});
  out.Write(JobOpcode::kAcceleration, {r.BMPACC});
  // Raster powers go in whole percent.
  const double p1 = std::trunc(r.LASERBMPENERGY);
  const double p2 = std::trunc(r.LASERBMPENERGY1);
  out.WriteLayerValues(r.BMPVEL, p1, p1, p2, p2);
  const bool ramp1 = r.dPoLen1 >= 0.1;
  const bool ramp2 = r.dPoLen2 >= 0.1;
  if (!ramp1 && !ramp2) return false;
  const double depth1 = r.LASERBMPENERGY - r.dStLaser1;
  const double depth2 = r.LASERBMPENERGY1 - r.dStLaser2;
  out.Write(JobOpcode::kPowerRampDepth, {depth1, depth2});
  out.Write(JobOpcode::kPowerRampRate, {ramp1 ? depth1 / r.dPoLen1 * r.BMPVEL : 0.0,
                                        ramp2 ? depth2 / r.dPoLen2 * r.BMPVEL : 0.0});
  return true;
}

void CloseRasterRamp(JobContext& ctx) {
  ctx.stream.Write(JobOpcode::kPowerRampDepth, {0.0, 0.0});
  ctx.stream.Write(JobOpcode::kPowerRampRate, {0.0, 0.0});
}

ScanOrientation::ScanOrientation(CxImage* picture, const JobSettings& s)
    : picture_(picture),
      mirrored_(picture != nullptr && !s.x_dir),
      flipped_(picture != nullptr && s.y_dir) {
  if (mirrored_) picture_->Mirror();
  if (flipped_) picture_->Flip();
}

ScanOrientation::~ScanOrientation() {
  if (flipped_) picture_->Flip();
  if (mirrored_) picture_->Mirror();
}
