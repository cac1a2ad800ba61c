// Pieces the planned-path and travel writers share.
#pragma once

#include "geomkit/values/vectors.h"
#include "jobstream/context/job_context.h"

namespace job_emission {

// The announcement of one S-curve phase ending at `end`: start
// acceleration, peak acceleration (the travel acceleration when the peak
// hardly exceeds the start acceleration), end speed and, when there is one,
// the speed at which the final jerk stretch begins.
inline void WritePhaseBlock(JobContext& ctx, const MyPoint& end) {
  const JobSettings& s = ctx.settings;
  ctx.stream.Write(JobOpcode::kStartAcceleration, {s.start_acc});
  const double peak = end.dPeakAcc - s.start_acc < 0.1 ? s.none_acc : end.dPeakAcc;
  ctx.stream.Write(JobOpcode::kPhaseAcceleration, {peak});
  ctx.stream.Write(JobOpcode::kPhaseEndSpeed, {end.dVel});
  if (end.dBoundVel > 0.0001) ctx.stream.Write(JobOpcode::kPhaseBoundSpeed, {end.dBoundVel});
}

// The move from `from` to `to` with the stream's remainders.
inline void WriteMove(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to) {
  int ix = 0;
  int iy = 0;
  ctx.stream.EmitMoveXY(to.x() - from.x(), to.y() - from.y(), ix, iy, true);
}

inline bool SamePlace(const Gk_Pt& a, const Gk_Pt& b) {
  return a.x() == b.x() && a.y() == b.y();
}

inline int Result(const JobContext& ctx) {
  return ctx.stream.failed() ? 0 : 1;
}

}  // namespace job_emission
