// The pen of a job simulation walking the recorded path: every tick it
// moves on by the simulation step, over as many records as that takes, and
// hands back the strokes it drew, red where the laser burns and green where
// the head travels.
#pragma once

#include <cstddef>
#include <vector>

#include "geomkit/values/vectors.h"
#include "jobstream/context/job_context.h"

struct SimulationStroke {
  Gk_Pt from;
  Gk_Pt to;
  bool laser = false;
  bool head2 = false;  // head 2 of a two-head job burns magenta
};

class SimulationWalker {
 public:
  explicit SimulationWalker(std::vector<JobSimPoint> path);

  // Nothing left to walk (a path of one record has nothing from the start).
  bool Done() const { return next_ + 1 >= path_.size(); }
  const Gk_Pt& Position() const { return pen_; }

  // Moves the pen `step` mm on (at least 1) and appends what it drew. The
  // answer is the extra pause in ms the records passed whole ask for:
  // their wait × 4 / step each.
  double Tick(double step, std::vector<SimulationStroke>& strokes);

 private:
  std::vector<JobSimPoint> path_;
  std::size_t next_ = 0;  // the segment path_[next_] → path_[next_ + 1] runs
  Gk_Pt pen_;
};
