// The drawing tool's rubber bands: what the next click would make, drawn
// from the collected points to the cursor.
#include <cmath>

#include "cadcore/operation/operation.h"
#include "cadcore/tools/rubber.h"
#include "geomkit/planar/planar_algorithms.h"
#include "shell/document/document.h"
#include "view/tools/create_tool.h"

namespace {

constexpr long kRed = RGB(255, 0, 0);
constexpr long kGreen = RGB(0, 255, 0);
constexpr double kTwoPi = 6.283185307179586;

// The counter-clockwise angle about +Z from a to b, in [0, 2π).
double AngleBetween(const Gk_Vec& a, const Gk_Vec& b) {
  double angle = std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

}  // namespace

void CCreateTool::mousemove(int) {
  if (operation_ == nullptr || pos_list_.is_empty()) return;
  const int n = pos_list_.count();
  const Gk_Pt p1 = Point(0);
  rubber_.draw_begin();
  switch (Tag()) {
    case kCreateRectTag:
      if (n == 1) rubber_.draw_rect(p1, cur_pos_);
      break;
    case kCreateLinesTag:
      rubber_.draw_lines(pos_list_, cur_pos_, false);
      break;
    case kCreateSplineTag:
    case kCreateClosedSplineTag:
      // The spline node keeps pixels, so it takes the view's mapping now.
      rubber_.draw_spline(pos_list_, cur_pos_, operation_->drawing_to_screen());
      break;
    case kCreateCircleTag:
      if (n == 1) rubber_.draw_circle(p1, (snap_pos_ - p1).len());
      break;
    case kCreateArcCseTag: {
      const long previous = rubber_.set_color(kRed);
      rubber_.draw_line(p1, snap_pos_);
      if (n == 2) {
        rubber_.draw_line(p1, Point(1));
        rubber_.set_color(kGreen);
        rubber_.draw_arc(p1, Point(1), snap_pos_);
      }
      rubber_.set_color(previous);
      break;
    }
    case kCreateArc3ptTag:
      if (n == 1)
        rubber_.draw_line(p1, snap_pos_);
      else if (n == 2)
        DrawArcThroughCursor();
      break;
    case kCreateEllipseTag:
      if (n == 1) {
        rubber_.draw_circle(p1, (snap_pos_ - p1).len());
        rubber_.draw_point(p1, 0, 4);
        rubber_.draw_line(p1, cur_pos_);
      } else if (n == 2) {
        rubber_.draw_ellipse(p1, Point(1), snap_pos_);
        rubber_.draw_point(p1, 0, 4);
      }
      break;
    default:
      break;
  }
  rubber_.draw_end();
}

// The arc from the first to the second click through the cursor; its way
// round follows the bend of the three points and the origin corner.
void CCreateTool::DrawArcThroughCursor() {
  const Gk_Pt p1 = Point(0);
  const Gk_Pt p2 = Point(1);
  const Gk_Pt s = snap_pos_;
  Gk_Pt centre;
  double radius = 0.0;
  if (!api_dw_get_3ptcircle(p1, p2, s, centre, radius)) return;
  const double a = AngleBetween(p1 - s, s - p2);
  const bool corner0 = GetOriginCorner() == 0;
  if ((a > kTwoPi / 2 && corner0) || (a <= kTwoPi / 2 && !corner0))
    rubber_.draw_arc(centre, p1, p2);
  else
    rubber_.draw_arc(centre, p2, p1);
}
