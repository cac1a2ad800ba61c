#pragma once
// A block reference as the DXF reader makes it: the kernel's reference with
// what the file adds to it, its grid of rows and columns (a multiple
// insert) and whether it lies in a plane seen from below (extrusion −Z),
// where its x axis runs the other way.
#include <string>

#include "cadcore/entities/insert.h"

struct DxfInsertGrid {
  int columns = 1;
  int rows = 1;
  double column_spacing = 0.0;
  double row_spacing = 0.0;
};

class DxfInsertRef : public Dw_Insert {
 public:
  DxfInsertRef(Gk_Pt point, double degrees, double sx, double sy, double sz)
      : Dw_Insert(point, degrees, sx, sy, sz) {}

  DxfInsertGrid grid;
  bool mirrored = false;
  // The name of the block it refers to, as the file spells it.
  std::string block_name;
};
