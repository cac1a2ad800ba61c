#pragma once
// The reference point of a selection box as the position edits show it, by
// the "SelectPos" setting numbered like a clock face as seen on screen: 0
// centre, 12 top middle, 2 top right, 3 right middle, 5 bottom right, 6
// bottom middle, 8 bottom left, 9 left middle, 11 top left; anything else
// is the centre. The screen's right side is the maximum x when g_x_dir is
// true, its top the minimum y when g_y_dir is false.
#include "geomkit/lists/rect.h"

Gk_Pt ReferencePoint(const Gk_Rect& box, int select_pos);
