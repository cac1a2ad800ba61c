#pragma once
// Where the copies of an array grid stand: the direction the grid grows
// from its start corner and the move and flips of each cell. The array copy
// dialog places its copies with it; the compaction's settings mean what
// this placement makes of them.
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "pathprep/arrays/array_pitch.h"

// Start corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
struct ArrayCornerSigns {
  int sx = 1;
  int sy = 1;
};
// +1 or −1 along x and y: away from the corner, turned round by the
// machine's reversed axes.
ArrayCornerSigns ArrayCornerSignsOf(int startCorner, bool xReversed, bool yReversed);

struct ArrayFlips {
  bool rowFlipH = false;  // rows 2, 4, ... mirrored in the horizontal axis
  bool rowFlipV = false;  // ... in the vertical axis
  bool colFlipH = false;  // columns 2, 4, ... likewise
  bool colFlipV = false;
};

// The move of cell (row j, column i), both from 0, of a template w × h:
// whole parts and the gaps in front, the row stagger on odd rows and the
// column stagger on odd columns (as entered, whatever the corner).
Gk_Vec ArrayCellOffset(int j, int i, double w, double h, ArrayGaps const& gaps,
                       ArrayCornerSigns signs);
// Odd rows, then odd columns, reflected about the template centre c as
// their flips ask (both flips of one line: a turn by 180°), then moved.
Gk_Tran ArrayCellTransform(int j, int i, double w, double h, ArrayGaps const& gaps,
                           ArrayFlips const& flips, ArrayCornerSigns signs, Gk_Pt const& c);

// The move that puts a drawing into a corner of the work table for the
// controller's repeated job: startCorner (0 top left, 1 top right, 2 bottom
// left, 3 bottom right) is the table corner as the machine sees it; the
// table origin corner pos (0 x reversed, 1 none, 2 both, 3 y reversed)
// turns it into a corner of the drawing, and the same corner of the
// extents goes onto that corner of the table from (0, 0) to (w, h).
Gk_Vec ArrayWorkCornerShift(int pos, int startCorner, Gk_Rect const& extents, double tableWidth,
                            double tableHeight);
