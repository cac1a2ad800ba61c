#pragma once
// The ceilings on what an Illustrator file may make the reader hold and
// make. A small file can inflate to any size, so decoding stops (and the
// file is refused) once the content would pass its ceiling; content can
// make far more than its own size (a curve of a few bytes flattens into
// hundreds of points), so the walk counts what it makes and refuses the
// file past its budget. Tests and the fuzzer lower them; whoever changes
// them restores them.
#include <cstddef>

#include "cnc/base/import_budget.h"

struct IllustratorLimits {
  // Decoded content of one file. Raster data is the large part of real
  // content; paths run into the budget below long before.
  std::size_t max_body_bytes = std::size_t{64} << 20;
  // Paths, points and pictures one file may make: whole sheets of outlined
  // text and traced artwork stay well inside it.
  ImportBudget made{150'000, 2'000'000};
};
IllustratorLimits& illustrator_limits();
