#pragma once
// The path-sort pane shows directions and corners as the user sees them on
// the screen; the options hold them in machine terms. The machine's axis
// direction flags (the program's g_x_dir and g_y_dir, passed in) decide how
// one maps to the other.

// Band direction between the pane's list (0 rows from the top, 1 rows from
// the bottom, 2 columns from the left, 3 columns from the right, as seen on
// the screen) and the options' direction. Each exchange undoes itself, so
// the same call maps both ways. Values outside 0..3 come back unchanged.
int MapBandDirection(int dir, bool xDir, bool yDir);

// The object start corner that the output ordering uses, from the pane's
// start point choice: 0 the machine origin, 1 left top, 2 left bottom,
// 3 right top, 4 right bottom, 5 centre. The result names a corner of the
// drawing's extents: 0 (min x, min y), 1 (min x, max y), 2 (max x, min y),
// 3 (max x, max y), 4 the centre.
int StartCornerFromChoice(int choice, bool xDir, bool yDir);
