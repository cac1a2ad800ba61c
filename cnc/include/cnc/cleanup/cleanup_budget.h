#pragma once
// What the import of a file of its size may hold and do, its reading and
// its clean-up (the filter of repeated lines, closing, then smoothing)
// against one allowance. Smoothing makes up to about five points of each
// point of a curve whose points lie apart, and closing copies every piece
// it joins, so a small file read within its reader's budget could be made
// to hold gigabytes after it. The clean-up counts, before it takes the
// memory, the points it holds (the geometry's, what the read held beyond
// it, and its own buffers') and its work (the points it reads and makes,
// and the ends and vertices its searches look at); past either allowance
// it stops, and what it has not reached stays as read.
#include <cstddef>

#include "cnc/base/import_budget.h"

namespace cleanup {

struct CleanupAllowance {
  std::size_t points = ~std::size_t{0};  // held at once
  std::size_t work = ~std::size_t{0};    // points read and made, ends looked at
};

// Process-wide, so that tests can lower them; whoever changes them puts
// them back.
struct CleanupLimits {
  // A file may make some 14 million points per MB when read, with each
  // polyline's object counted as kEntityPoints (a circle of 60 bytes makes
  // 800: the densest ordinary drawing, a plate of holes);
  // smoothing makes 942 points of each such hole. So the import of a file
  // may hold a fifth more than that, per MB of the file and at least what
  // a file of `least_bytes` may hold, never more than `points`: about
  // 400 MB for a file of a megabyte, the peak of its whole road.
  std::size_t points_per_mb = 17'000'000;
  std::size_t least_bytes = 1'000'000;
  std::size_t points = 77'000'000;
  // The work, in points, for each point the clean-up may hold: the
  // densest ordinary drawings take under half of it (a plate of holes reads
  // each point twice and makes 1.2 of each), about a second a megabyte.
  std::size_t work_per_point = 6;
};
CleanupLimits& cleanup_limits();

// The allowance of the clean-up of a file of `bytes` bytes.
CleanupAllowance CleanupAllowanceFor(std::size_t bytes);

class CleanupBudget {
 public:
  CleanupBudget() = default;  // without limits
  explicit CleanupBudget(const CleanupAllowance& allowance) : allowance_(allowance) {}

  // Points already there when the clean-up starts: counted, never refused.
  void Hold(std::size_t points);
  // `points` more held: false, with nothing counted and passed() from then
  // on, when that passes the allowance. Refused after the budget passed.
  bool Take(std::size_t points);
  // Whether `points` more would still fit; counts nothing.
  bool Fits(std::size_t points) const;
  // Points let go.
  void Give(std::size_t points);
  // `units` more work: false, and passed() from then on, past the work
  // allowance (the work is counted all the same: it was done).
  bool Work(std::size_t units);

  bool passed() const { return passed_; }
  std::size_t held() const { return held_; }
  std::size_t peak() const { return peak_; }
  std::size_t work() const { return work_; }
  const CleanupAllowance& allowance() const { return allowance_; }

 private:
  CleanupAllowance allowance_;
  std::size_t held_ = 0;
  std::size_t peak_ = 0;
  std::size_t work_ = 0;
  bool passed_ = false;
};

// What each entity holds beside its points, and bytes in points: counted
// as the import's reader counts them.
using ::kEntityPoints;
using ::PointsOfBytes;

}  // namespace cleanup
