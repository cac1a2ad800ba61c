#pragma once
// The ceilings on what a DXF file can make the import hold or make: past
// them the import is refused with its limit exceeded, nothing added. They
// are process-wide so that test programs and fuzz targets can lower them
// (no file of theirs needs millions of entities to show a rule).
#include <cstddef>

#include "cnc/base/import_budget.h"

struct DxfLimits {
  // Entities, blocks, layers and styles one read may hold.
  std::size_t objects = 4'000'000;
  // What one import may make in all, counted as it is made. The largest
  // drawing the import is measured with, a million lines, circles, arcs and
  // polylines in 178 MB, makes a million polylines of 33 million points.
  ImportBudget made{4'000'000, 64'000'000};
  // Below that, what a file may make for its size: `made_floor` whatever
  // its size and `made_per_mb` more for every million bytes of it. A record
  // of a few bytes can make hundreds of points or polylines (a circle of
  // any radius, a text of a long string), so a file of one MB could
  // otherwise ask for a drawing of gigabytes. Drawings make far less: the
  // densest of the libraries the tests read make 0.025 polylines and 2.6
  // points a byte (the latter in 36 kB, within the floor), the benchmark's
  // 150 MB drawing 0.007 and 0.22. The floor holds two texts of the longest
  // string a record carries (about 50,000 glyph runs each); a file of one
  // MB may make 200,000 polylines and 5 million points, which the import
  // makes (or refuses past) in about a second and under 200 MB.
  ImportBudget made_floor{100'000, 1'000'000};
  ImportBudget made_per_mb{100'000, 4'000'000};
  // Of that, what block references may make, counted before anything is
  // made (cells times what a block makes, through nested blocks). Here a
  // few bytes multiply: the drawings of the libraries the tests read make
  // at most a hundred thousand points with their references expanded.
  ImportBudget expanded{500'000, 5'000'000};
  // The entities of blocks visited while references are placed, one per
  // entity of the block in every cell, and one per cell: what makes
  // nothing (points, references that lead nowhere) costs its visit too.
  std::size_t placements = 16'000'000;
};

DxfLimits& dxf_limits();

// What an import of a file of `bytes` bytes may make: the floor and the
// allowance for its size, never more than dxf_limits().made.
ImportBudget DxfMadeBudget(std::size_t bytes);
