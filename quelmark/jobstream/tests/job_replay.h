// Replays a decoded job the way a controller would run it: head position in
// micrometres from a start point, laser states, laser-on runs, dots fired in
// place, and the running time recomputed from the speed instructions (the
// old protocol's ramps to each target speed, the new protocol's phases by
// the jerk-limited ramp model, dwells and clamp waits), and between 43 and
// 44 a second head that mirrors the first. It shares nothing with the
// library but the reference decoder.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geomkit/values/vectors.h"
#include "job_decoder.h"

namespace jobtest {

// Between 43 and 44 head 2 moves as head 1's mirror image about a vertical
// axis. The controller takes head 1 where it stands at 43 to be half the
// drawing's width less the instruction's offset left of that axis, so
// head 2 starts MinDis (the width less twice the offset) right of it.
struct ReplayMirror {
  Gk_Pt head1;           // where head 1 stood at 43
  std::int64_t width_um = 0;
  std::int64_t offset_um = 0;
  double axis = 0.0;     // mm
};

struct ReplayRun {
  std::vector<Gk_Pt> points;  // head 1: where the laser went on, then every vertex
  bool laser1 = false;        // the lasers that burned during the run
  bool laser2 = false;
  bool mirrored = false;      // inside 43 … 44: head 2 burns the mirror image
  double mirror_axis = 0.0;

  Gk_Pt Head2(const Gk_Pt& head1) const {
    return Gk_Pt(2.0 * mirror_axis - head1.x(), head1.y(), 0.0);
  }
};

struct ReplayDot {
  Gk_Pt at;
  std::int64_t dwell_ms = 0;
};

struct Replay {
  bool complete = true;  // decoded to an instruction boundary
  std::vector<ReplayRun> runs;
  std::vector<ReplayDot> dots;
  std::vector<Gk_Pt> run_starts_after_travel;
  std::vector<ReplayMirror> mirrors;  // one per 43
  bool mirror_open = false;           // a 43 without its 44
  Gk_Pt end;
  bool laser1 = false;
  bool laser2 = false;
  bool ends_on_0 = false;
  double time = 0.0;  // s, recomputed
  double dwell = 0.0;  // s of it spent in dwells and clamps
};

// Time and distance of a speed change from lo to hi with start acceleration
// a0, peak acceleration at most `peak` and jerk j.
inline void RampModel(double lo, double hi, double a0, double peak, double j, double& t,
                      double& d) {
  t = d = 0.0;
  const double dv = hi - lo;
  if (dv <= 1e-9 || j <= 0.0) return;
  const double pure_peak = std::sqrt(j * dv + a0 * a0);
  if (peak >= pure_peak || peak <= a0) {
    t = 2.0 * (pure_peak - a0) / j;
  } else {
    t = 2.0 * (peak - a0) / j + (dv - (peak * peak - a0 * a0) / j) / peak;
  }
  d = (lo + hi) * t / 2.0;
}

class Replayer {
 public:
  // `jerk` is the controller's own until the job sets one: raster-only
  // jobs write none, yet their travels run on planned phases.
  Replayer(Gk_Pt start, std::int16_t press_ms, double jerk = 0.0)
      : press_ms_(press_ms), jerk_(jerk) {
    x_ = std::llround(start.x() * 1000.0);
    y_ = std::llround(start.y() * 1000.0);
  }

  Replay Run(std::span<const std::uint8_t> bytes) {
    Decoded d = Decode(bytes);
    r_.complete = d.complete;
    for (const Instruction& i : d.instructions) Step(i);
    ClosePhase();
    r_.end = Here();
    r_.ends_on_0 = !d.instructions.empty() && d.instructions.back().op == 0;
    r_.laser1 = l1_;
    r_.laser2 = l2_;
    r_.mirror_open = mirror_;
    return r_;
  }

 private:
  Gk_Pt Here() const { return Gk_Pt(x_ * 0.001, y_ * 0.001, 0.0); }
  bool On() const { return l1_ || l2_; }

  void Move(std::int64_t dx, std::int64_t dy) {
    const double len = std::hypot(dx * 0.001, dy * 0.001);
    if (!scurve_) {
      // A ramp from the start speed to the target, the rest at the target.
      if (acc_ > 0.0 && len > 0.0) {
        double t = std::fabs(target_ - start_) / acc_;
        if (target_ > 0.001)
          t += std::fabs(len - std::fabs(target_ * target_ - start_ * start_) / (2 * acc_)) / target_;
        r_.time += t;
      }
      start_ = target_;
    } else {
      phase_dist_ += len;
    }
    x_ += dx;
    y_ += dy;
    moved_since_switch_ = true;
    if (On()) r_.runs.back().points.push_back(Here());
  }

  void ClosePhase() {
    if (!phase_open_) return;
    phase_open_ = false;
    const double lo = std::min(phase_from_, phase_to_);
    const double hi = std::max(phase_from_, phase_to_);
    double t = 0.0;
    double d = 0.0;
    RampModel(lo, hi, a0_, peak_, jerk_, t, d);
    if (hi > 0.0) t += std::max(0.0, phase_dist_ - d) / hi;
    r_.time += t;
    speed_ = phase_to_;
  }

  void LeavePhases() {
    if (!scurve_) return;
    ClosePhase();
    scurve_ = false;
    start_ = speed_;
  }

  void Laser(bool& which, bool on) {
    const bool was = On();
    which = on;
    if (!was && On()) {
      ReplayRun run;
      run.points.push_back(Here());
      run.mirrored = mirror_;
      run.mirror_axis = axis_;
      r_.runs.push_back(std::move(run));
      moved_since_switch_ = false;
      pending_dwell_ = 0;
    }
    if (On()) {
      r_.runs.back().laser1 = r_.runs.back().laser1 || l1_;
      r_.runs.back().laser2 = r_.runs.back().laser2 || l2_;
    } else if (was && !moved_since_switch_) {
      r_.dots.push_back({Here(), pending_dwell_});
      r_.runs.pop_back();
    }
  }

  void Step(const Instruction& i) {
    const auto& o = i.operands;
    switch (i.op) {
      case 17: layer_kind_ = static_cast<int>(o[1]); break;
      case 19:
        r_.time += o[0] * 0.001;
        r_.dwell += o[0] * 0.001;
        pending_dwell_ += o[0];
        break;
      case 20: case 42: scurve_ = false; start_ = o[0] * 0.1; break;
      // The older speed instructions take the head back from the phases
      // (raster lines after a planned travel) at the speed it has.
      case 21: LeavePhases(); acc_ = static_cast<double>(o[0]); break;
      case 22: LeavePhases(); target_ = o[0] * 0.1; break;
      case 23: case 24: case 45: Move(o[0], o[1]); break;
      case 25: case 26: case 46: Move(o[0], 0); break;
      case 27: case 28: case 47: Move(0, o[0]); break;
      case 29: Laser(l1_, true); break;
      case 30: Laser(l1_, false); break;
      case 31: Laser(l2_, true); break;
      case 32: Laser(l2_, false); break;
      case 43:
        mirror_ = true;
        axis_ = (x_ + o[0] / 2.0 - o[1]) * 0.001;
        r_.mirrors.push_back({Here(), o[0], o[1], axis_});
        break;
      case 44: mirror_ = false; break;
      case 52: jerk_ = o[0] * 0.001; break;
      case 53: ClosePhase(); scurve_ = true; speed_ = o[0] * 0.001; break;
      case 57:
        ClosePhase();
        scurve_ = true;
        a0_ = o[0] * 0.001;
        phase_open_ = true;
        phase_from_ = speed_;
        phase_to_ = speed_;
        peak_ = 0.0;
        phase_dist_ = 0.0;
        break;
      case 54: peak_ = o[0] * 0.001; break;
      case 55: phase_to_ = o[0] * 0.001; break;
      case 65: case 66:
        r_.time += press_ms_ * 0.001;
        r_.dwell += press_ms_ * 0.001;
        break;
      default: break;
    }
    (void)layer_kind_;
  }

  Replay r_;
  std::int16_t press_ms_;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  bool l1_ = false;
  bool l2_ = false;
  bool moved_since_switch_ = false;
  std::int64_t pending_dwell_ = 0;
  int layer_kind_ = 0;
  bool mirror_ = false;
  double axis_ = 0.0;
  // old protocol
  bool scurve_ = false;
  double start_ = 0.0, target_ = 0.0, acc_ = 0.0;
  // new protocol
  double speed_ = 0.0, jerk_ = 0.0, a0_ = 0.0, peak_ = 0.0;
  bool phase_open_ = false;
  double phase_from_ = 0.0, phase_to_ = 0.0, phase_dist_ = 0.0;
};

inline Replay ReplayJob(std::span<const std::uint8_t> bytes, Gk_Pt start, std::int16_t press_ms = 0,
                        double jerk = 0.0) {
  return Replayer(start, press_ms, jerk).Run(bytes);
}

}  // namespace jobtest
