/*
 * Places the copies of an array: each cell's offset from its row and column with alternating gaps
 * and staggers, the flips of odd rows and columns about a centre, and the shift that brings the
 * drawing's start corner onto the table's corner.
 */
#include "pathprep/arrays/array_cells.h"

namespace {

// The gaps in front of lines 1..n: the first gap before odd lines, the
// second before even ones.
double gaps_before(int n, double first, double second) {
  int const odd = (n + 1) / 2;
  int const even = n / 2;
  return odd * first + even * second;
}

// Reflection about c: y mirrored for the horizontal axis, x for the
// vertical one.
Gk_Tran flip_about(Gk_Pt const& c, bool horizontal, bool vertical) {
  Gk_Tran t = translate_transf(Gk_Vec{-c.x(), -c.y(), 0.0});
  if (horizontal) t = t * reflect_transf(Gk_Vec{0.0, 1.0, 0.0});
  if (vertical) t = t * reflect_transf(Gk_Vec{1.0, 0.0, 0.0});
  return t * translate_transf(Gk_Vec{c.x(), c.y(), 0.0});
}

}  // namespace

ArrayCornerSigns ArrayCornerSignsOf(int startCorner, bool xReversed, bool yReversed) {
  // Corners are 0 left top, 1 right top, 2 left bottom and 3 right bottom. A right or top start
  // counts down (-1), and a reversed axis flips the sign again.
  bool const right = startCorner == 1 || startCorner == 3;
  bool const top = startCorner == 0 || startCorner == 1;
  int sx = right ? -1 : 1;
  int sy = top ? -1 : 1;
  if (xReversed) sx = -sx;
  if (yReversed) sy = -sy;
  return {sx, sy};
}

Gk_Vec ArrayCellOffset(int j, int i, double w, double h, ArrayGaps const& gaps,
                       ArrayCornerSigns signs) {
  // Column i lies past i widths and the gaps before it: i = 2 gives 2w + firstColGap +
  // secondColGap, times the sign.
  double x = signs.sx * (i * w + gaps_before(i, gaps.firstColGap, gaps.secondColGap));
  double y = signs.sy * (j * h + gaps_before(j, gaps.firstRowGap, gaps.secondRowGap));
  // The staggers are added after the sign, so they shift the same way from any corner.
  if (j % 2 == 1) x += gaps.rowStagger;
  if (i % 2 == 1) y += gaps.colStagger;
  return {x, y, 0.0};
}

Gk_Tran ArrayCellTransform(int j, int i, double w, double h, ArrayGaps const& gaps,
                           ArrayFlips const& flips, ArrayCornerSigns signs, Gk_Pt const& c) {
  Gk_Tran t;
  if (j % 2 == 1 && (flips.rowFlipH || flips.rowFlipV))
    t = t * flip_about(c, flips.rowFlipH, flips.rowFlipV);
  if (i % 2 == 1 && (flips.colFlipH || flips.colFlipV))
    t = t * flip_about(c, flips.colFlipH, flips.colFlipV);
  return t * translate_transf(ArrayCellOffset(j, i, w, h, gaps, signs));
}

Gk_Vec ArrayWorkCornerShift(int pos, int startCorner, Gk_Rect const& extents, double tableWidth,
                            double tableHeight) {
  // Positions 0 and 2 reverse x, and 2 and 3 reverse y. For example, corner 2 at position 1 moves
  // (lt.x, rb.y) to (0, 0).
  bool const xReversed = pos == 0 || pos == 2;
  bool const yReversed = pos == 2 || pos == 3;
  bool right = startCorner == 1 || startCorner == 3;
  bool top = startCorner == 0 || startCorner == 1;
  if (xReversed) right = !right;
  if (yReversed) top = !top;
  double const fromX = right ? extents.rb().x() : extents.lt().x();
  double const fromY = top ? extents.lt().y() : extents.rb().y();
  double const toX = right ? tableWidth : 0.0;
  double const toY = top ? tableHeight : 0.0;
  return {toX - fromX, toY - fromY, 0.0};
}
