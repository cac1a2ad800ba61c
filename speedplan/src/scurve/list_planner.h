// The S-curve list planner: a forward pass plans segment by segment (joining
// segments whose end speed cannot be reached), marks the points before which
// a slow-down must begin earlier, and a backward pass plans those stretches
// back from the point that needs the slow-down.
//
// Every phase ends at a point with nCounted ≠ −1 that carries the complete
// record of the phase: end speed (dVel), peak acceleration, boundary speed
// and duration; points with nCounted −1 are passed through.
#pragma once

#include <cstddef>
#include <vector>

#include "speedplan/path/speedplan_points.h"
#include "speedplan/path/speedplan_records.h"
#include "speedplan/scurve/scurve.h"

namespace speedplan_detail {

class SCurveListPlanner {
 public:
  // 0 planned; 1 a segment could not be planned ("1error"); 2 the path
  // ended while segments were still being joined ("2error").
  enum Result { kPlanned = 0, kSegmentFailed = 1, kPathEndedJoining = 2 };

  // The planner keeps its work lists between calls; set the motion values
  // before each.
  void Configure(double a0, double jerk, double high_speed, SpeedplanReport report) {
    a0_ = a0;
    jerk_ = jerk;
    high_ = high_speed;
    report_ = std::move(report);
  }

  // `in` gets each point's dLen, and the speeds the forward pass changes.
  Result Plan(std::vector<MyPoint>& in, std::vector<MyPoint>& out, double& time);
  Result Plan(const SpeedplanPoints& in, std::vector<MyPoint>& out, double& time);

 private:
  struct Run {
    bool pending = false;
    std::size_t first = 0;  // input index of the run's first point
    double entry = 0.0;     // speed at the run's start
    double length = 0.0;
  };

  template <typename Input>
  Result PlanFrom(Input& in, std::vector<MyPoint>& out, double& time);
  template <typename Input>
  Result Forward(Input& in);
  template <typename Input>
  bool Segment(Input& in, std::size_t i, double L, double v, std::size_t run_first);
  template <typename Input>
  void PassThrough(Input& in, std::size_t from, std::size_t to);
  // Corrects the forward plan in w_ into the plan (see the definition).
  void Backward(double& time);
  // Plans back from w_[target]; answers the index output continues from.
  std::size_t BackCalculate(std::size_t target, double& time);
  void WriteConstant(std::size_t from, std::size_t to, double& time);
  void WriteFallback(std::size_t to, double& time);
  // Writes the stretch in w2_ over w_[from + 1 ..]; w2_[added], when not −1,
  // is a new point, noted to be made by MakeAdditions.
  void Flush(std::size_t from, std::ptrdiff_t added);
  void MakeAdditions();

  double a0_ = 0.0, jerk_ = 0.0, high_ = 0.0;
  SpeedplanReport report_;
  // The forward plan, made in the caller's output list and corrected into
  // the plan there; between calls it is empty and holds no storage.
  std::vector<MyPoint> w_;
  std::vector<MyPoint> w2_;  // a back-calculated stretch in path order
  // A boundary point a back-calculated stretch adds, before w_[before].
  struct Addition {
    std::size_t before = 0;
    MyPoint point;
  };
  std::vector<Addition> added_;  // falling `before`
  // The compact input's points that the forward pass may still read, in full.
  std::vector<MyPoint> window_;
  std::vector<std::size_t> targets_;
  Run run_;
  bool constant_ = false;
};

}  // namespace speedplan_detail
