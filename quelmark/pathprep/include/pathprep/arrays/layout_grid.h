#pragma once
// Where the cells of a two-head layout grid stand. Unlike an array copy the
// grid is measured in absolute coordinates from its cell (0, 0) at the
// origin, every second row and column may be mirrored with the two mirrors
// cancelling in a cell that is both, and the finished grid is then moved
// as a whole onto a corner of the work table.
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "pathprep/arrays/array_cells.h"
#include "pathprep/arrays/array_pitch.h"

struct LayoutCell {
  double x = 0.0;  // lower left corner of the cell's box
  double y = 0.0;
  bool flipH = false;  // y mirrored
  bool flipV = false;  // x mirrored
};

// Cell (row j, column k), both from 0, of a template w × h: the first gaps
// follow odd lines, the second gaps even ones; odd rows move by the row
// stagger along x and odd columns by the column stagger along y.
LayoutCell LayoutGridCell(int j, int k, double w, double h, ArrayGaps const& gaps,
                          ArrayFlips const& flips);

// The move that puts a template whose extents are `box` into the cell:
// mirrored about the centre of its box when the cell is flipped.
Gk_Tran LayoutCellTransform(LayoutCell const& cell, Gk_Rect const& box);

struct LayoutTotals {
  double width = 0.0;
  double height = 0.0;
};
// The size the grid's fields report: the staggers are counted once, and
// the gap after the last line is not.
LayoutTotals LayoutGridTotals(int rows, int columns, double w, double h, ArrayGaps const& gaps);

// The move that puts the grid's extents onto a corner of the table from
// (0, 0) to (tableWidth, tableHeight). startCorner: 0 top right, 1 bottom
// right, 2 top left, 3 bottom left, as the operator sees the table; the
// machine's axis directions decide which side of the drawing that is.
Gk_Vec LayoutCornerShift(int startCorner, bool xDir, bool yDir, Gk_Rect const& extents,
                         double tableWidth, double tableHeight);
