#include "scurve/list_planner.h"

#include <algorithm>
#include <cmath>

#include "platform/base/memory_hints.h"
#include "shared/plan_geometry.h"

namespace speedplan_detail {

namespace {

// Positions closer than this along a stretch coincide; a phase shorter than
// it is empty.
constexpr double kTiny = 1e-9;

// Below this length a stretch whose end speed differs little runs at
// constant speed.
double ShortStretch(double v) {
  return std::min(0.05 * v + 0.5, 5.0);
}

// The record of the phase that ends at p.
void Carry(MyPoint& p, const RampPhase& rec, int code) {
  p.dPeakAcc = rec.apeak;
  p.dBoundVel = rec.vmid;
  p.dTime = rec.time;
  p.nCounted = code;
}

struct Split {
  bool placed = false;        // a boundary point carries the record
  bool at_end = false;        // ... and it is the stretch's end point
  std::ptrdiff_t added = -1;  // ... or a new point, at this index of dst
};

// Walks a stretch from `start` over pts[0..n) (the last one its end point)
// and puts the boundary of a two-phase plan at distance b from the start: an
// existing point there, else a new point on the segment that holds b. The
// boundary gets `rec` (cruise and acceleration from `fields`); the other
// points pass through into dst, except the end point, which is copied into
// `end` (with the part of its segment after a new boundary as dLen).
Split PlaceBoundary(const MyPoint& start, const MyPoint* pts, std::size_t n, double b,
                    const MyPoint& fields, const RampPhase& rec, int code,
                    std::vector<MyPoint>& dst, MyPoint& end) {
  double total = 0.0;
  for (std::size_t j = 0; j < n; ++j) total += pts[j].dLen;
  const double tol = kTiny * std::max(1.0, total);
  Split split;
  const auto boundary = [&](MyPoint& p) {
    p.dVel = rec.vend;
    p.dMaxVel = fields.dMaxVel;
    p.dAcc = fields.dAcc;
    Carry(p, rec, code);
    split.placed = true;
  };
  double cum = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    MyPoint p = pts[j];
    const bool is_end = j + 1 == n;
    const double before = cum;
    cum += p.dLen;
    if (!split.placed && b > tol) {
      if (std::fabs(cum - b) <= tol) {
        boundary(p);
        split.at_end = is_end;
        if (is_end) {
          end = p;
        } else {
          dst.push_back(p);
        }
        continue;
      }
      if (cum > b) {
        const MyPoint& from = j == 0 ? start : pts[j - 1];
        const dpoint2D at = Toward(At(p), At(from), cum - b);
        MyPoint inserted;
        inserted.x = at.x;
        inserted.y = at.y;
        inserted.bCut = from.bCut;
        inserted.bReserved = p.bReserved;
        inserted.dLen = b - before;
        boundary(inserted);
        split.added = static_cast<std::ptrdiff_t>(dst.size());
        dst.push_back(inserted);
        p.dLen = cum - b;
      }
    }
    if (is_end) {
      end = p;
    } else {
      p.nCounted = -1;
      dst.push_back(p);
    }
  }
  return split;
}

// The exported call's input: full records, read and changed in place.
class RecordInput {
 public:
  explicit RecordInput(std::vector<MyPoint>& in) : in_(in) {}
  std::size_t size() const { return in_.size(); }
  MyPoint& operator[](std::size_t i) { return in_[i]; }
  void Load(std::size_t) {}
  void Release(std::size_t) {}

 private:
  std::vector<MyPoint>& in_;
};

// The compact list of the job builders' road. The points the forward pass
// may still read or change (the current segment's, and those of a run of
// segments being joined) are held in full in a window, one after the other
// as the records would be.
class CompactInput {
 public:
  CompactInput(const SpeedplanPoints& in, std::vector<MyPoint>& window) : in_(in), window_(window) {
    window_.clear();
  }
  std::size_t size() const { return in_.size(); }
  MyPoint& operator[](std::size_t i) { return window_[i - first_]; }
  // Makes the points up to i readable.
  void Load(std::size_t i) {
    while (first_ + window_.size() <= i) window_.push_back(in_[first_ + window_.size()]);
  }
  // The points before `first` are not read again. They leave the window once
  // they are as many as those still in it, so each point moves at most once
  // on average.
  void Release(std::size_t first) {
    const std::size_t dead = first - first_;
    if (dead < 32 || dead < window_.size() - dead) return;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(dead));
    first_ = first;
  }

 private:
  const SpeedplanPoints& in_;
  std::vector<MyPoint>& window_;
  std::size_t first_ = 0;  // input index of window_[0]
};

}  // namespace

SCurveListPlanner::Result SCurveListPlanner::Plan(std::vector<MyPoint>& in,
                                                  std::vector<MyPoint>& out, double& time) {
  RecordInput input(in);
  return PlanFrom(input, out, time);
}

SCurveListPlanner::Result SCurveListPlanner::Plan(const SpeedplanPoints& in,
                                                  std::vector<MyPoint>& out, double& time) {
  CompactInput input(in, window_);
  const Result r = PlanFrom(input, out, time);
  window_.clear();
  return r;
}

template <typename Input>
SCurveListPlanner::Result SCurveListPlanner::PlanFrom(Input& in, std::vector<MyPoint>& out,
                                                      double& time) {
  out.clear();
  if (in.size() < 2) return kPlanned;
  // The forward plan is made in out's storage and corrected into the plan
  // there: the path is held in full once, not in a work list and a plan.
  w_.swap(out);
  const Result r = Forward(in);
  if (r == kPlanned) {
    Backward(time);
  } else {
    w_.clear();
  }
  w_.swap(out);
  if (r != kPlanned) report_(r == kSegmentFailed ? "1error" : "2error");
  return r;
}

template <typename Input>
SCurveListPlanner::Result SCurveListPlanner::Forward(Input& in) {
  platform::ReserveLarge(w_, in.size() + in.size() / 4 + 16);
  targets_.clear();
  run_ = Run{};
  constant_ = false;
  in.Load(0);
  in[0].nCounted = 0;
  in[0].dTime = 0.0;
  w_.push_back(in[0]);
  for (std::size_t i = 0; i + 1 < in.size(); ++i) {
    in.Release(run_.pending ? run_.first : i);
    in.Load(i + 1);
    double L = Distance(in[i], in[i + 1]);
    in[i + 1].dLen = L;
    double v = in[i].dVel;
    std::size_t run_first = i + 1;
    if (run_.pending) {
      L += run_.length;
      v = run_.entry;
      run_first = run_.first;
    }
    const double dv = in[i + 1].dVel - v;
    const bool still = !(L > 0.0);
    if (still || (v > 0.0 && L < ShortStretch(v) && dv > -1.0 && dv < 2.0)) {
      // Run at the entry speed without a profile (a repeated point takes no time).
      in[i + 1].dTime = still ? 0.0 : L / v;
      MyPoint end = in[i + 1];
      if (constant_ && !still) {
        w_.back().nCounted = -1;
        end.dTime += w_.back().dTime;
        w_.back().dTime = 0.0;
      }
      w_.back().dMaxVel = v;
      if (run_.pending) PassThrough(in, run_first, i);
      end.dVel = v;
      end.nCounted = 0;
      end.dPeakAcc = 0.0;
      end.dBoundVel = 0.0;
      w_.push_back(end);
      run_.pending = false;
      constant_ = !still;
      in[i + 1].dVel = v;
      continue;
    }
    constant_ = false;
    if (!Segment(in, i, L, v, run_first)) return kSegmentFailed;
  }
  return run_.pending ? kPathEndedJoining : kPlanned;
}

// Plans the segment (or the run ending) at in[i + 1]; false when it cannot.
template <typename Input>
bool SCurveListPlanner::Segment(Input& in, std::size_t i, double L, double v,
                                std::size_t run_first) {
  const MyPoint& a = in[i];
  RampPhase first, second;
  const int code = GetSegmentVel_S(v, in[i + 1].dVel, a.dMaxVel, a0_, a.dAcc, jerk_, L, high_,
                                   first, second, false, true);
  const auto one_phase = [&](const RampPhase& rec) {
    w_.back().dMaxVel = rec.vend;
    PassThrough(in, run_first, i);
    MyPoint end = in[i + 1];
    end.dVel = rec.vend;
    Carry(end, rec, 3);
    w_.push_back(end);
    in[i + 1].dVel = rec.vend;
  };
  switch (code) {
    case 1:
    case 6: {
      const RampPhase& opening = code == 1 ? first : second;
      const RampPhase& closing = code == 1 ? second : first;
      MyPoint end = in[i + 1];
      const Split s = PlaceBoundary(w_.back(), &in[run_first], i + 2 - run_first, L - closing.dist,
                                    a, opening, code, w_, end);
      if (!s.at_end) Carry(end, closing, code);
      w_.push_back(end);
      break;
    }
    case 2:
      if (in[i + 1].nPos == 3) {  // the end of a lead-out: accelerate as far as it goes
        if (GetRiseVel_S(v, in[i + 1].dVel, a0_, a.dAcc, jerk_, L, first) < 0) return false;
        one_phase(first);
        break;
      }
      if (!run_.pending) run_ = Run{true, run_first, v, 0.0};
      run_.length = L;
      return true;
    case 3:
      one_phase(first);
      break;
    case 7: {
      PassThrough(in, run_first, i);
      MyPoint end = in[i + 1];
      end.bSpeedMin = 1;
      end.nCounted = 7;
      w_.push_back(end);
      targets_.push_back(w_.size() - 1);
      break;
    }
    case 8: {
      // Only a lower entry speed allows the slow-down: lower it and plan the
      // stretch before it backwards.
      w_.back().dVel = first.vend;
      targets_.push_back(w_.size() - 1);
      PassThrough(in, run_first, i);
      MyPoint end = in[i + 1];
      Carry(end, first, 8);
      end.bSpeedMin = 0;
      w_.push_back(end);
      break;
    }
    default:
      return false;
  }
  run_.pending = false;
  return true;
}

template <typename Input>
void SCurveListPlanner::PassThrough(Input& in, std::size_t from, std::size_t to) {
  for (std::size_t j = from; j <= to && j < in.size(); ++j) {
    w_.push_back(in[j]);
    w_.back().nCounted = -1;
  }
}

// The plan is the forward plan with the stretches before its unreachable
// slow-downs planned again, from the last such point back to the first. A
// planned stretch takes the place of the points it was planned from, once
// the walk back no longer reads them, and adds at most one boundary point,
// which is noted and made at the end: each point of the plan is written once,
// and only where a stretch changed it or a point was added before it.
// Durations are added to `time` in the order of the walk back.
void SCurveListPlanner::Backward(double& time) {
  added_.clear();
  const auto count = [&](std::size_t j) {
    if (w_[j].nCounted != -1) time += w_[j].dTime;
  };
  std::size_t f = w_.size() - 1;  // the plan continues from here
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    const std::size_t k = *it;
    if (k > f) continue;  // inside a stretch already planned
    for (std::size_t j = f; j > k; --j) count(j);
    f = BackCalculate(k, time);
  }
  for (std::size_t j = f + 1; j-- > 0;) count(j);
  MakeAdditions();
  w_.front().nCounted = -1;
}

// Makes the noted boundary points, moving each point behind one once.
void SCurveListPlanner::MakeAdditions() {
  if (added_.empty()) return;
  const std::size_t n = w_.size();
  w_.resize(n + added_.size());
  std::size_t put = w_.size();
  auto next = added_.begin();
  for (std::size_t i = n; i-- > 0 && next != added_.end();) {
    if (--put != i) w_[put] = w_[i];
    for (; next != added_.end() && next->before == i; ++next) w_[--put] = next->point;
  }
}

std::size_t SCurveListPlanner::BackCalculate(std::size_t target, double& time) {
  std::size_t r = target;
  double dist = 0.0;
  std::ptrdiff_t remembered = -1;
  double remembered_dist = 0.0;
  for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(r) - 1; j >= 0; --j) {
    dist += w_[j + 1].dLen;
    MyPoint& p = w_[j];
    if (p.nCounted == -1) continue;
    const double rv = w_[r].dVel;
    if (rv > 0.0 && dist < ShortStretch(rv) && p.dVel - rv >= 0.0 && p.dVel - rv < 2.0) {
      remembered = j;  // run the stretch from here at constant speed
      remembered_dist = dist;
      continue;
    }
    if (remembered >= 0) {
      WriteConstant(static_cast<std::size_t>(remembered), r, time);
      r = static_cast<std::size_t>(remembered);
      dist -= remembered_dist;
      remembered = -1;
    }
    RampPhase first, second;
    const int code = GetSegmentVel_S(w_[r].dVel, p.dVel, p.dMaxVel, a0_, p.dAcc, jerk_, dist, high_,
                                     first, second, true, true);
    if (code == 1 || code == 6) {
      const RampPhase& opening = code == 1 ? first : second;
      const RampPhase& closing = code == 1 ? second : first;
      w2_.clear();
      MyPoint end = w_[r];
      const Split s =
          PlaceBoundary(p, &w_[j + 1], r - j, dist - closing.dist, p, opening, code, w2_, end);
      if (s.placed) time += opening.time;
      if (!s.at_end) {
        Carry(end, closing, code);
        time += closing.time;
      }
      w2_.push_back(end);
      Flush(static_cast<std::size_t>(j), s.added);
      return static_cast<std::size_t>(j);
    }
    if (code == 8 || code == 3) {
      // 8: one slow-down phase from a lower speed at p, which becomes the
      // next target. 3: p is slower than the target; the target gets the
      // speed p reaches (lowered when that is less) and the stretch ends.
      const bool reached = std::fabs(w_[r].dVel - first.vend) < 0.0001;
      if (code == 3 && !reached) report_("反推3error");
      for (std::size_t q = static_cast<std::size_t>(j) + 1; q < r; ++q) w_[q].nCounted = -1;
      MyPoint& end = w_[r];
      if (code == 3) end.dVel = first.vend;
      Carry(end, first, code == 8 ? 8 : (reached ? 3 : 2));
      end.bSpeedMin = 0;
      time += first.time;
      if (code == 3) return static_cast<std::size_t>(j);
      p.dVel = first.vend;
      r = static_cast<std::size_t>(j);
      dist = 0.0;
      continue;
    }
    if (code == 2) report_("反推2error");
  }
  if (remembered >= 0) {
    WriteConstant(static_cast<std::size_t>(remembered), r, time);
    r = static_cast<std::size_t>(remembered);
  }
  if (r == 0) return 0;
  report_("反推减速error");
  WriteFallback(r, time);
  return 0;
}

// The stretch after w_[from] up to w_[to] run at the speed of w_[to].
void SCurveListPlanner::WriteConstant(std::size_t from, std::size_t to, double& time) {
  double d = 0.0;
  for (std::size_t q = from + 1; q <= to; ++q) d += w_[q].dLen;
  for (std::size_t q = from + 1; q < to; ++q) w_[q].nCounted = -1;
  MyPoint& end = w_[to];
  end.dTime = d / end.dVel;
  end.nCounted = 0;
  end.dPeakAcc = 0.0;
  end.dBoundVel = 0.0;
  end.bSpeedMin = 0;
  time += end.dTime;
  w_[from].dVel = end.dVel;
}

// No slow-down into w_[to] could be planned: everything after the path's
// first point up to it runs at the path's start speed.
void SCurveListPlanner::WriteFallback(std::size_t to, double& time) {
  const double u = w_[0].dVel;
  for (std::size_t q = to; q >= 1; --q) {
    MyPoint& p = w_[q];
    p.dVel = u;
    p.dTime = u > 0.0 ? p.dLen / u : 0.0;
    p.nCounted = 0;
    p.dPeakAcc = 0.0;
    p.dBoundVel = 0.0;
    time += p.dTime;
  }
}

void SCurveListPlanner::Flush(std::size_t from, std::ptrdiff_t added) {
  std::size_t at = from + 1;
  for (std::size_t k = 0; k < w2_.size(); ++k) {
    if (static_cast<std::ptrdiff_t>(k) == added) {
      added_.push_back({at, w2_[k]});
    } else {
      w_[at++] = w2_[k];
    }
  }
  w2_.clear();
}

}  // namespace speedplan_detail
