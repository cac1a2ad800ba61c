#include "pathprep/arrays/layout_grid.h"

#include <cmath>

namespace {

// The gap in front of line n (from 0): first gaps after odd lines, second
// gaps after even ones.
double layout_gaps_before(int n, double first, double second) {
  return (first + second) * (n / 2) + (n % 2 == 1 ? first : 0.0);
}

}  // namespace

LayoutCell LayoutGridCell(int j, int k, double w, double h, ArrayGaps const& gaps,
                          ArrayFlips const& flips) {
  LayoutCell cell;
  double const rowY = layout_gaps_before(j, gaps.firstRowGap, gaps.secondRowGap) + h * j;
  cell.x = layout_gaps_before(k, gaps.firstColGap, gaps.secondColGap) + w * k +
           (j % 2 == 1 ? gaps.rowStagger : 0.0);
  cell.y = rowY + (k % 2 == 1 ? gaps.colStagger : 0.0);
  bool flipH = j % 2 == 1 && flips.rowFlipH;
  bool flipV = j % 2 == 1 && flips.rowFlipV;
  if (k % 2 == 1) {
    flipH = flipH != flips.colFlipH;
    flipV = flipV != flips.colFlipV;
  }
  cell.flipH = flipH;
  cell.flipV = flipV;
  return cell;
}

Gk_Tran LayoutCellTransform(LayoutCell const& cell, Gk_Rect const& box) {
  double const w = box.width();
  double const h = box.heigh();
  if (!cell.flipH && !cell.flipV) {
    // Gk_Rect keeps its top in lt() and its bottom in rb().
    return translate_transf(Gk_Vec{cell.x - box.lt().x(), cell.y - box.rb().y(), 0.0});
  }
  Gk_Pt const c = box.center();
  Gk_Tran t = translate_transf(Gk_Vec{-c.x(), -c.y(), 0.0});
  if (cell.flipH) t = t * reflect_transf(Gk_Vec{0.0, 1.0, 0.0});
  if (cell.flipV) t = t * reflect_transf(Gk_Vec{1.0, 0.0, 0.0});
  return t * translate_transf(Gk_Vec{cell.x + w / 2.0, cell.y + h / 2.0, 0.0});
}

LayoutTotals LayoutGridTotals(int rows, int columns, double w, double h, ArrayGaps const& gaps) {
  LayoutTotals totals;
  totals.height = (gaps.firstRowGap + gaps.secondRowGap) * (rows / 2) + h * rows + gaps.colStagger;
  if (rows % 2 == 0) totals.height -= gaps.secondRowGap;
  totals.width =
      (gaps.firstColGap + gaps.secondColGap) * (columns / 2) + w * columns + gaps.rowStagger;
  if (columns % 2 == 0) totals.width -= gaps.secondColGap;
  return totals;
}

Gk_Vec LayoutCornerShift(int startCorner, bool xDir, bool yDir, Gk_Rect const& extents,
                         double tableWidth, double tableHeight) {
  bool const rightCorner = startCorner == 0 || startCorner == 1;
  bool const topCorner = startCorner == 0 || startCorner == 2;
  // The table's right side is the drawing's larger x unless x runs the
  // other way; its top is the drawing's larger y only when y runs reversed.
  bool const maxX = rightCorner == xDir;
  bool const maxY = topCorner == yDir;
  double const dx = maxX ? tableWidth - extents.rb().x() : -extents.lt().x();
  double const dy = maxY ? tableHeight - extents.lt().y() : -extents.rb().y();
  return {dx, dy, 0.0};
}
