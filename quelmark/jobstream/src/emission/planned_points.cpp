// A planned path: speed announcements per point (trapezoid) or per phase
// (S-curve), the laser opened before the first real move and closed after
// the last cut move, relative moves from the path's first point.
#include <cmath>

#include "cnc/base/layer_info.h"
#include "jobstream/emission/job_emission.h"
#include "phase_block.h"

namespace {

// Writes a path as moves relative to its first point, opening the laser on the first real move and
// closing it where cutting ends; it holds references, so the context, layer record and points must
// outlive it.
class PathWriter {
 public:
  PathWriter(JobContext& ctx, const LayerInfo& layer, const std::vector<MyPoint>& points,
             int lasers, bool delays)
      : ctx_(ctx), layer_(layer), p_(points), lasers_(lasers), delays_(delays) {}

  // Needs j of at least 1, since the close test reads p_[j - 1].
  void Point(std::size_t j) {
    JobStream& out = ctx_.stream;
    out.ResetXYRemainders();
    // Subtracts what was already emitted in 0.001 steps so rounding does not build up: an offset
    // of 1.2345 after 1234 steps leaves 0.0005.
    const double dx = (p_[j].x - p_[0].x) - static_cast<double>(emitted_x_) * 0.001;
    const double dy = (p_[j].y - p_[0].y) - static_cast<double>(emitted_y_) * 0.001;
    // With no movement nothing is written, but a non-cut point still closes an open laser.
    if (dx == 0.0 && dy == 0.0) {
      if (open_ && p_[j].bCut == 0) Close();
      return;
    }
    if (!open_) Open();
    int ix = 0;
    int iy = 0;
    out.EmitMoveXY(dx, dy, ix, iy, true);
    emitted_x_ += ix;
    emitted_y_ += iy;
    if (open_ && p_[j].bCut == 0 && p_[j - 1].bCut != 0) Close();
  }

 private:
  bool Second() const { return ctx_.both_lasers && lasers_ == kLaserDefault; }
  int Laser() const { return lasers_ == kLaserTwo ? 2 : 1; }

  void Open() {
    JobStream& out = ctx_.stream;
    const double d = layer_.dLsOutDelay;
    // A negative delay dwells before switching on, a positive one after.
    if (d < 0.0 && delays_) out.WriteDwell(std::fabs(d));
    out.WriteLaser(Laser(), true);
    if (Second()) out.WriteLaser(2, true);
    open_ = true;
    if (d > 0.0001 && delays_) out.WriteDwell(d);
  }

  // The open flag stays set after a close: the moves that follow the cut
  // stretch are the look-ahead travel and never open the laser again.
  void Close() {
    JobStream& out = ctx_.stream;
    const double d = layer_.CloseDelay;
    if (d > 0.0001 && delays_) out.WriteDwell(d);
    out.WriteLaser(Laser(), false);
    if (Second()) out.WriteLaser(2, false);
    if (ctx_.settings.new_protocol && d < 0.0 && delays_) out.WriteDwell(std::fabs(d));
  }

  JobContext& ctx_;
  const LayerInfo& layer_;
  const std::vector<MyPoint>& p_;
  int lasers_;
  bool delays_;
  bool open_ = false;
  long long emitted_x_ = 0;
  long long emitted_y_ = 0;
};

}  // namespace

int EmitPlannedPoints(JobContext& ctx, int layer, const std::vector<MyPoint>& planned,
                      int lasers, bool delays) {
  if (planned.empty()) return job_emission::Result(ctx);
  static const LayerInfo kNoDelays{};
  const LayerInfo* record = ctx.VectorLayer(layer);
  JobStream& out = ctx.stream;
  // The stream's carried rounding is set aside while the path runs on its own counts, then added
  // back at the end.
  const double saved_x = out.remainder_x();
  const double saved_y = out.remainder_y();
  out.ResetXYRemainders();
  PathWriter writer(ctx, record != nullptr ? *record : kNoDelays, planned, lasers, delays);
  const std::size_t n = planned.size();
  if (ctx.settings.new_protocol) {
    out.Write(JobOpcode::kPathStartSpeed, {planned[0].dVel});
    std::size_t m = 1;
    while (m < n) {
      // A group runs over points marked -1 up to the next unmarked point or the last point, with
      // one phase block taken from its end: marks -1, 0, -1, -1 on points 1 to 4 give groups 1-2
      // and 3-4.
      std::size_t k = m;
      while (k < n - 1 && planned[k].nCounted == -1) ++k;
      job_emission::WritePhaseBlock(ctx, planned[k]);
      for (std::size_t j = m; j <= k; ++j) writer.Point(j);
      m = k + 1;
    }
  } else {
    out.Write(JobOpcode::kStartSpeed, {planned[0].dVel});
    double last_acc = 0.0;
    for (std::size_t j = 1; j < n; ++j) {
      out.Write(JobOpcode::kTargetSpeed, {planned[j].dVel});
      // Written only when it changes from the last written value, which starts at zero.
      if (planned[j].dAcc != last_acc) {
        out.Write(JobOpcode::kAcceleration, {planned[j].dAcc});
        last_acc = planned[j].dAcc;
      }
      writer.Point(j);
    }
  }
  out.AddXYRemainders(saved_x, saved_y);
  return job_emission::Result(ctx);
}
