#pragma once
// Filling a sheet with copies of one part: how close the copies may stand.
//
// The plain answer is a grid of the part's box with a fixed gap; most cut
// parts are not boxes, so copies may reach into each other's boxes. The
// compactor measures, along horizontal and vertical scan lines through the
// outline vertices, how far copies can close up and still keep a minimum
// gap, for straight, paired (every second copy turned), staggered and
// staggered-mirrored or -turned arrangements. It keeps the arrangement that
// saves the most sheet per part and hands it back as the gap, stagger and
// flip settings the array and layout dialogs place copies with, together
// with the rows and columns of it that fit on the sheet.
#include <cstdint>

#include "geomkit/lists/void_list.h"

// Gaps and staggers of a grid (mm). Rows and columns are counted from 1 at
// the start corner: the first gaps stand between rows (columns) 1 and 2,
// 3 and 4, ..., the second gaps between 2 and 3, 4 and 5, ...; the row
// stagger moves rows 2, 4, ... along x, the column stagger columns 2, 4, ...
// along y. A gap may be negative: the boxes then overlap.
struct ArrayGaps {
  double firstRowGap = 0.0;
  double secondRowGap = 0.0;
  double firstColGap = 0.0;
  double secondColGap = 0.0;
  double rowStagger = 0.0;
  double colStagger = 0.0;
};

// Rows and columns of a part W × H that fit on the sheet with these gaps;
// returns rows × columns. Gaps so negative that two rows (columns) would
// span less than 0.001 mm are raised so that two span 0.2 mm. Never a grid
// larger than the sheet, never below 0.
unsigned FitCount(double sheetWidth, double sheetHeight, double W, double H, ArrayGaps const& gaps,
                  unsigned& rows, unsigned& columns);

class ArrayPitchCompactor {
 public:
  ArrayPitchCompactor() = default;
  ArrayPitchCompactor(ArrayPitchCompactor const&) = delete;
  ArrayPitchCompactor& operator=(ArrayPitchCompactor const&) = delete;
  virtual ~ArrayPitchCompactor();

  // With autoNest set: measures the arrangements, writes the gaps, staggers
  // and flips of the best one and its rows and columns; false, with every
  // gap minGap, no stagger, no flip and 1 × 1, when the part holds anything
  // but curves and block groups of curves. With autoNest clear the gaps,
  // staggers and flips are inputs and only rows and columns are written.
  bool ComputeArrayPitch(double minGap, double sheetWidth, double sheetHeight, double& firstRowGap,
                         double& secondRowGap, double& firstColGap, double& secondColGap,
                         double& rowStagger, double& colStagger, int& rowFlipH, int& rowFlipV,
                         int& colFlipH, int& colFlipV, unsigned& rows, unsigned& columns);

  // The part (drawable entity pointers, not owned), filled by the dialog.
  // A computation replaces it by the curves it measured: block groups
  // opened, outlines inside another dropped (with three outlines or more).
  Gk_Void_List outlines;
  // 0: no compaction, only rows and columns are counted.
  std::uint8_t autoNest = 1;
  // 1: staggered arrangements may mirror every second row or column;
  // 0: they turn it by 180° instead.
  std::uint8_t singleMirrorAllowed = 1;
};
