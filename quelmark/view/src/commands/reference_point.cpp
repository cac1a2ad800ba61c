/*
 * Picks one point of a box by a position code. The box's corners are first sorted into minimum and
 * maximum, then g_x_dir and g_y_dir decide which sides count as the screen's right and top.
 */
#include "view/commands/reference_point.h"

#include <algorithm>

#include "geomkit/values/axis_flags.h"

Gk_Pt ReferencePoint(const Gk_Rect& box, int select_pos) {
  const double l = std::min(box.lt().x(), box.rb().x()), r = std::max(box.lt().x(), box.rb().x());
  const double b = std::min(box.lt().y(), box.rb().y()), t = std::max(box.lt().y(), box.rb().y());
  const double right = g_x_dir ? r : l, left = g_x_dir ? l : r;
  const double top = g_y_dir ? t : b, bottom = g_y_dir ? b : t;
  const double mx = l + (r - l) / 2, my = b + (t - b) / 2;
  // Codes not listed, 0 among them, give the centre. Example: a box of 0..10 by 0..4 with both
  // flags true, code 2, gives (10, 4).
  switch (select_pos) {
    case 12:
      return Gk_Pt(mx, top, 0);
    case 2:
      return Gk_Pt(right, top, 0);
    case 3:
      return Gk_Pt(right, my, 0);
    case 5:
      return Gk_Pt(right, bottom, 0);
    case 6:
      return Gk_Pt(mx, bottom, 0);
    case 8:
      return Gk_Pt(left, bottom, 0);
    case 9:
      return Gk_Pt(left, my, 0);
    case 11:
      return Gk_Pt(left, top, 0);
    default:
      return Gk_Pt(mx, my, 0);
  }
}
