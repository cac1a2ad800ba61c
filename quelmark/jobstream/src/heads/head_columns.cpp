// The second head's place over a layout grid.
#include "jobstream/heads/head_columns.h"

#include <algorithm>
#include <cmath>

#include "cnc/base/array_layout.h"

double HeadGrid::Column(int k) const {
  return (k % 2) * col_spacing + (col_spacing + even_col_spacing) * (k / 2) + k * cell_width;
}

double HeadGrid::Width() const {
  double w = (col_spacing + even_col_spacing) * (columns / 2) + columns * cell_width + row_stagger;
  if (columns % 2 == 0) w -= even_col_spacing;
  return w;
}

bool HeadGrid::Irregular() const {
  if (columns == 1) return false;
  return std::fabs(col_stagger) > 0.01 || flipped ||
         (std::fabs(col_spacing - even_col_spacing) > 0.01 && columns != 2);
}

HeadGrid HeadGridOf(const ArrayLayout& layout, int rows, int columns, double cell_extents_width) {
  HeadGrid g;
  g.rows = std::max(rows, 0);
  g.columns = std::max(columns, 0);
  g.cell_width = layout.dCellWidth;
  g.col_spacing = layout.dColGap;
  g.even_col_spacing = layout.dEvenColGap;
  g.col_stagger = layout.dColShift;
  g.row_stagger = layout.dRowShift;
  g.flipped = layout.bMirrorYV || layout.bMirrorYH;
  if (cell_extents_width > 0.0 && (g.columns > 1 || g.rows > 1)) {
    // The cell may be narrower than the template box; the pitches stay.
    const double d = g.cell_width - cell_extents_width;
    g.cell_width = cell_extents_width;
    g.col_spacing += d;
    g.even_col_spacing += d;
  }
  return g;
}

namespace {

// The first column from the middle on that lies at least `min_dis` from
// column 0: head 2 starts there. An irregular grid pairs columns of the same
// parity, so an odd count is made even.
int HeadOneColumns(const HeadGrid& g, double min_dis, double table_width, bool& refused) {
  const int c = g.columns;
  int n = c;
  for (int k = c / 2; k <= c; ++k) {
    if (g.Column(k) >= min_dis) {
      n = k;
      break;
    }
  }
  if (g.Irregular() && n % 2 == 1) {
    const bool down = g.Column(n + 1) > table_width / 2.0 && n + 1 > 2 && c + 1 < 2 * (n + 1);
    n = down ? n - 1 : n + 1;
    n = std::min(n, c);
    if (g.Column(n) < min_dis) refused = true;
  }
  return n;
}

}  // namespace

HeadPlan PlanHeads(const HeadGrid& g, double min_dis, double table_width, double frame_width) {
  HeadPlan p;
  const int c = g.columns;
  if (c == 0) {
    p.distance = p.offset = p.width = min_dis;
    p.width = std::max(p.width, frame_width);
    return p;
  }
  p.head1_columns = HeadOneColumns(g, min_dis, table_width, p.refused);
  if (p.refused) return p;
  p.distance = std::max(g.Column(p.head1_columns), min_dis);
  p.offset = p.distance;
  if (p.head1_columns == c) {
    // The whole grid is head 1's: head 2 only rides along.
    p.distance = min_dis;
    p.offset = g.Column(c);
    p.width = ((c + 1) % 2) * g.col_spacing + c * g.cell_width + min_dis;
    if (std::max(p.width, frame_width) > table_width) {
      p.drop_grid = true;
      p.head1_columns = 0;
      p.offset = p.width = min_dis;
    }
  } else {
    p.width = 2.0 * p.distance + g.row_stagger - g.even_col_spacing;
    if (p.width > table_width) {
      // Head 2 cannot stay that far off: it moves closer within each row.
      p.offset = std::max(p.distance - g.cell_width - g.col_spacing, min_dis);
      p.adjusted = true;
      p.width -= p.distance - p.offset;
    }
  }
  p.width = std::max(p.width, frame_width);
  return p;
}
