/*
 * Walks a pen along a recorded path a given distance per tick, keeping the pen position and the
 * next record between ticks. Each tick appends the strokes it covered and returns the wait that
 * the records passed whole ask for.
 */
#include "view/simulation/simulation_walker.h"

#include <algorithm>
#include <utility>

SimulationWalker::SimulationWalker(std::vector<JobSimPoint> path) : path_(std::move(path)) {
  if (!path_.empty()) pen_ = path_.front().point;
}

double SimulationWalker::Tick(double step, std::vector<SimulationStroke>& strokes) {
  // Steps below 1 are raised to 1, so each tick advances the pen.
  step = std::max(step, 1.0);
  double left = step;
  double pause = 0.0;
  while (left > 0.0 && next_ + 1 < path_.size()) {
    const JobSimPoint& from = path_[next_];
    const Gk_Pt& end = path_[next_ + 1].point;
    const Gk_Vec rest = end - pen_;
    const double length = rest.len();
    const bool laser = from.laser != 0;
    if (length <= left) {
      // The segment is passed whole: the pen goes to its end and the
      // record's wait follows.
      if (length > 0.0) strokes.push_back({pen_, end, laser});
      pen_ = end;
      left -= length;
      // The wait shrinks as the step grows. A wait of 30 at step 5 adds 30 × 4 / 5 = 24 to the
      // pause.
      pause += static_cast<double>(from.wait) * 4.0 / step;
      ++next_;
      continue;
    }
    const Gk_Pt to = pen_ + rest * (left / length);
    strokes.push_back({pen_, to, laser});
    pen_ = to;
    left = 0.0;
  }
  return pause;
}
