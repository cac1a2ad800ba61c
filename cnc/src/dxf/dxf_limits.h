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
  // What one import may make in all, counted as it is made: the points it
  // makes with each entity's own object (kEntityPoints: half a million
  // polylines of a few points hold more in their objects than in their
  // points), and the texts and splines the reader built until each is
  // converted. The largest drawing the import is measured with, a million
  // lines, circles, arcs and polylines in 178 MB, makes a million
  // polylines of 33 million points, 49 million with their objects.
  ImportBudget made{4'000'000, 64'000'000};
  // Below that, what a file may make for its size, by what the densest
  // drawings a workshop sends make per byte: a circle of 60 bytes makes 800
  // points (about 13 a byte; a plate of 17,400 holes defined as a block
  // takes 542 KB and makes 14.2 million points with their objects), a line
  // of text about 1.4 glyph polylines a character (a file of cable labels
  // 0.44 a byte). A file of less than `least_bytes` may make what a file of
  // that size makes: a few bytes of block references stand for many
  // entities, and a small file's drawing is small at any density. A
  // megabyte's worth costs about two seconds and 400 MB at most.
  ImportBudget made_per_mb{500'000, 14'300'000};
  std::size_t least_bytes = 1'000'000;
  // Placing block references costs work whether it makes anything or not,
  // counted in visits: one for every entity of a block in every cell
  // placed, kDxfCellVisits for the transform of a cell and of a reference
  // in it. A file may spend
  // `placements_per_mb` of them for its size (reckoned as above), about a
  // second of work, and never more than `placements`.
  std::size_t placements_per_mb = 128'000'000;
  std::size_t placements = 1'024'000'000;
};

DxfLimits& dxf_limits();

// What an import of a file of `bytes` bytes may make, and the visits its
// block references may cost: the allowance for its size (at least
// least_bytes), never more than the ceiling of any file.
ImportBudget DxfMadeBudget(std::size_t bytes);
std::size_t DxfVisitBudget(std::size_t bytes);
