// Laser-off moves: the travel between paths on either road and the line
// change of fill scanning.
#include <algorithm>
#include <cmath>

#include "jobstream/emission/job_emission.h"
#include "phase_block.h"

namespace {

using job_emission::SamePlace;
using job_emission::WriteMove;

// A trapezoid from `from` to `to` starting and ending at vs, at most `top`:
// the planner gives the point where braking begins and the peak speed. A
// move it cannot shape (refused, or no room to accelerate) runs at vs.
void TrapezoidMove(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to, double vs, double acc,
                   double top) {
  MyPoint a;
  a.x = from.x();
  a.y = from.y();
  a.dVel = vs;
  a.dAcc = acc;
  MyPoint b;
  b.x = to.x();
  b.y = to.y();
  b.dVel = vs;
  Gk_Pt mid = from;
  double peak = vs;
  const long shaped = ctx.planner.GetNoneJianSuDian(a, b, mid, peak, acc, top);
  JobStream& out = ctx.stream;
  out.Write(JobOpcode::kStartSpeed, {vs});
  out.Write(JobOpcode::kAcceleration, {acc});
  if (shaped != 1) mid = from;
  if (!SamePlace(mid, from)) {
    out.Write(JobOpcode::kTargetSpeed, {peak});
    WriteMove(ctx, from, mid);
  }
  if (!SamePlace(to, mid)) {
    out.Write(JobOpcode::kTargetSpeed, {vs});
    WriteMove(ctx, mid, to);
  }
}

bool Near(const MyPoint& p, const Gk_Pt& q) {
  return std::fabs(p.x - q.x()) < 1e-9 && std::fabs(p.y - q.y()) < 1e-9;
}

void SCurveTravel(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to, double speed) {
  const JobSettings& s = ctx.settings;
  Lines_List list;
  MyPoint a;
  a.x = from.x();
  a.y = from.y();
  a.dVel = s.start_vel;
  MyPoint b;
  b.x = to.x();
  b.y = to.y();
  b.dVel = s.start_vel;
  b.dMaxVel = speed;
  b.dAcc = s.none_acc;
  list.in = {a, b};
  const long shaped = ctx.planner.GetNoneJianSuDian_S(list);
  ctx.stream.Write(JobOpcode::kPathStartSpeed, {s.start_vel});
  const std::vector<MyPoint>& p = list.out;
  if (shaped != 0 && p.size() >= 2 && Near(p.front(), from) && Near(p.back(), to)) {
    ctx.planner_time += list.dTime;
    for (std::size_t k = 1; k < p.size(); ++k) {
      job_emission::WritePhaseBlock(ctx, p[k]);
      WriteMove(ctx, Gk_Pt(p[k - 1].x, p[k - 1].y, 0.0), Gk_Pt(p[k].x, p[k].y, 0.0));
    }
    return;
  }
  // Not shaped: one phase that holds the start speed, timed as such.
  MyPoint hold;
  hold.dVel = s.start_vel;
  hold.dPeakAcc = s.start_acc;
  job_emission::WritePhaseBlock(ctx, hold);
  WriteMove(ctx, from, to);
  if (s.start_vel > 0.0) ctx.planner_time += (to - from).len() / s.start_vel;
}

}  // namespace

int EmitTravel(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to, double speed, double acc,
               bool planned) {
  if (ctx.settings.new_protocol && planned) {
    if ((to - from).len() < 0.0001) return job_emission::Result(ctx);
    SCurveTravel(ctx, from, to, speed);
  } else {
    TrapezoidMove(ctx, from, to, ctx.settings.start_vel, acc, speed);
  }
  return job_emission::Result(ctx);
}

int EmitSkipMove(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to) {
  const JobSettings& s = ctx.settings;
  const double v = std::max(s.skip_vel, 2.0);
  double vs = s.start_vel;
  if (vs + 1.0 > v) vs = std::max(v - 1.0, 1.0);
  TrapezoidMove(ctx, from, to, vs, s.skip_acc, v);
  return job_emission::Result(ctx);
}
