/*
 * Turns a kernel rectangle into the closed point list of one dot outline. Rectangles and triangles
 * are built from corners and the centre; full and half ellipses are sampled by angle, with a
 * segment count that grows with the box size. AddDotOutlinePoints dispatches on mode. DotRect
 * converts a placement box into the kernel's left-top / right-bottom rectangle that every outline
 * reads back.
 */
#include "lightguide/placement/dot_outline.h"

#include <cmath>

#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"

namespace {

// The angles are taken at single precision, so the closing point of a full
// ellipse repeats the first only up to rounding.
constexpr double kTurnF = static_cast<double>(6.2831855f);
constexpr double kHalfTurnF = static_cast<double>(3.1415927f);
constexpr double kQuarterTurnF = static_cast<double>(1.5707964f);

// trunc(scale x (w + h)) held within [least, most].
int CurveSegments(double scale, double w, double h, int least, int most) {
  // For scale 20 and a 0.2 x 0.2 box, trunc(20 x 0.4) = 8, which lies within 6..200 and so gives
  // 8; a 0.1 x 0.1 box gives 4, which is raised to 6.
  const double s = std::trunc(scale * (w + h));
  if (!(s > least)) return least;  // NaN too
  if (s >= most) return most;
  return static_cast<int>(s);
}

struct BoxFrame {
  double cx, cy, w, h;
};

BoxFrame FrameOf(const Gk_Rect& box) {
  // The left-top corner holds the largest y, so the lower edge y1 is read from the right-bottom
  // corner.
  const double x1 = box.lt().x(), x2 = box.rb().x(), y1 = box.rb().y(), y2 = box.lt().y();
  return {(x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1};
}

}  // namespace

Gk_Rect DotRect(const DotBox& box) {
  Gk_Rect r;
  // Left-top is (x1, y2) and right-bottom is (x2, y1), the form FrameOf and AddDotOutlinePoints
  // read back.
  r.set_rect(Gk_Pt(box.x1, box.y2, 0), Gk_Pt(box.x2, box.y1, 0));
  return r;
}

void AddEllipsePoints(const Gk_Rect& box, Gk_Pt_List& points) {
  const BoxFrame f = FrameOf(box);
  const int s = CurveSegments(20, f.w, f.h, 6, 200);
  // Makes s + 1 points: k = s lands on the full turn and closes the ellipse.
  for (int k = 0; k <= s; ++k) {
    const double a = k * kTurnF / s;
    points.add_tail(Gk_Pt(f.cx + f.w / 2 * std::cos(a), f.cy + f.h / 2 * std::sin(a), 0));
  }
}

void AddHalfEllipsePoints(const Gk_Rect& box, int side, Gk_Pt_List& points) {
  // Side 0 starts at a half turn and sweeps through negative sine, giving an arc toward smaller y.
  // Side 1 starts at 0 and goes toward larger y. Side 2 starts at a quarter turn and sweeps
  // through negative cosine, toward smaller x. Side 3 goes toward larger x.
  static constexpr double kStart[4] = {kHalfTurnF, 0, kQuarterTurnF, -kQuarterTurnF};
  if (side < 0 || side > 3) return;
  const BoxFrame f = FrameOf(box);
  const int s = CurveSegments(10, f.w, f.h, 4, 200);
  const double a0 = kStart[side];
  auto at = [&f](double a) {
    return Gk_Pt(f.cx + f.w / 2 * std::cos(a), f.cy + f.h / 2 * std::sin(a), 0);
  };
  for (int k = 0; k <= s; ++k) points.add_tail(at(a0 + k * kHalfTurnF / s));
  // The arc ends opposite its start across the centre line; repeating the start point closes it
  // with the straight flat side.
  points.add_tail(at(a0));
}

void AddDotOutlinePoints(int mode, const Gk_Rect& box, Gk_Pt_List& points) {
  const double x1 = box.lt().x(), x2 = box.rb().x(), y1 = box.rb().y(), y2 = box.lt().y();
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  auto put = [&points](std::initializer_list<Gk_Pt> corners) {
    for (const Gk_Pt& p : corners) points.add_tail(p);
  };
  switch (mode) {
    case kDotRectangle:
      // Runs clockwise from the top-left corner and ends on that corner again.
      put({{x1, y2, 0}, {x2, y2, 0}, {x2, y1, 0}, {x1, y1, 0}, {x1, y2, 0}});
      break;
    case kDotEllipse:
      AddEllipsePoints(box, points);
      break;
    case kDotTriangleUp:
      put({{cx, y2, 0}, {x2, y1, 0}, {x1, y1, 0}, {cx, y2, 0}});
      break;
    case kDotTriangleDown:
      put({{cx, y1, 0}, {x1, y2, 0}, {x2, y2, 0}, {cx, y1, 0}});
      break;
    case kDotTriangleRight:
      put({{x2, cy, 0}, {x1, y2, 0}, {x1, y1, 0}, {x2, cy, 0}});
      break;
    case kDotTriangleLeft:
      put({{x1, cy, 0}, {x2, y2, 0}, {x2, y1, 0}, {x1, cy, 0}});
      break;
    case kDotHalfBelow:
    case kDotHalfAbove:
    case kDotHalfLeft:
    case kDotHalfRight:
      AddHalfEllipsePoints(box, mode - kDotHalfBelow, points);
      break;
    default:
      break;
  }
}
