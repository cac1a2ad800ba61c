// Where the second head stands for a layout grid: the X offset of each grid
// column, how many columns head 1 cuts, the head distance and offset, and
// the width the two heads sweep together.
#pragma once

struct ArrayLayout;

// The grid as the two-head job reads it (mm).
struct HeadGrid {
  int rows = 0;
  int columns = 0;              // C
  double cell_width = 0.0;      // W
  double col_spacing = 0.0;     // cs: after even-numbered columns
  double even_col_spacing = 0.0;  // ecs: after odd-numbered columns
  double col_stagger = 0.0;
  double row_stagger = 0.0;
  bool flipped = false;         // some column is mirrored
  // The X offset of column k from column 0.
  double Column(int k) const;
  // The whole grid's width.
  double Width() const;
  // Flips, staggered columns or unequal spacings (never for one column).
  bool Irregular() const;
};

// The grid record of the layout dialog; `cell_extents_width` (> 0) replaces
// the template width with the cell's own extents, keeping the pitches.
HeadGrid HeadGridOf(const ArrayLayout& layout, int rows, int columns, double cell_extents_width);

struct HeadPlan {
  bool refused = false;   // a column nearer than MinDis had to be taken
  bool drop_grid = false; // both heads together do not fit the table
  int head1_columns = 0;  // N1
  double distance = 0.0;  // D
  double offset = 0.0;    // a
  bool adjusted = false;  // F
  double width = 0.0;     // f: the width both heads sweep
};

// N1, D, a, F and f for the grid on a table `table_width` wide with the
// heads at least `min_dis` apart; `frame_width` is the job frame's width.
HeadPlan PlanHeads(const HeadGrid& grid, double min_dis, double table_width, double frame_width);
