#pragma once
// The ceilings on what a DXF file can make the import hold or make: past
// them the import is refused with its limit exceeded, nothing added. They
// are process-wide so that test programs and fuzz targets can lower them
// (no file of theirs needs millions of entities to show a rule).
#include <cstddef>

struct DxfLimits {
  // Entities, blocks, layers and styles one read may hold.
  std::size_t objects = 4'000'000;
  // Entities the block references of one import may make.
  std::size_t expanded = 4'000'000;
};

DxfLimits& dxf_limits();
