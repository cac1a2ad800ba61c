/*
 * A straight segment held as its two end points. build_draw copies them into the contour, the box
 * and the display node, and each edit of the points ends in UpEdgeNew so the cutting path follows.
 * Parameters along the line are distances from the start point, so get_param and
 * get_point_by_param undo each other for points on the segment, and build_by_param cuts a
 * sub-segment between two such distances.
 */
#include "cadcore/curves/line.h"

#include <cmath>
#include <utility>

#include "curves/curve_math.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"

Dw_Line::Dw_Line(Gk_Pt start, Gk_Pt end) : points_{start, end} {}

Dw_Line::Dw_Line(double const* start, double const* end) : points_{Gk_Pt(start), Gk_Pt(end)} {}

// A null target gets a new line, and another line takes the two points. Any other kind is refused
// and nothing is written. The base then copies the shared state, and the target's path is rebuilt
// from its new points.
bool Dw_Line::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Line(points_[0], points_[1]);
  } else if (auto* line = dynamic_cast<Dw_Line*>(target)) {
    line->points_[0] = points_[0];
    line->points_[1] = points_[1];
  } else {
    return false;
  }
  Dw_Drawable::copy_to(target);
  static_cast<Dw_Line*>(target)->UpEdgeNew();
  return true;
}

Gk_Pt Dw_Line::get_point(int key) {
  switch (key) {
    case 0:
    case -1:
      return points_[0];
    case 1:
    case -2:
      return points_[1];
    case -4:
      // Key -4 is the midpoint: ends (0,0) and (4,2) give (2,1).
      return points_[0] + (points_[1] - points_[0]) / 2.0;
    default:
      // Other indexes are past the two points: the base's neutral answer.
      return Dw_Geom::get_point(key);
  }
}

double Dw_Line::get_real(int key) {
  switch (key) {
    case -100:
      return curve_math::dist(points_[0], points_[1]);
    case -102:
      return curve_math::direction_angle(points_[1] - points_[0]);
    case -114:
      return 0.0;
    default:
      return Dw_Geom::get_real(key);
  }
}

long Dw_Line::get_int(int key) {
  return key == -204 ? 2 : Dw_Geom::get_int(key);
}

void Dw_Line::set_real(long key, double value) {
  modify_real(static_cast<int>(key), value);
  Gk_Vec const d = points_[1] - points_[0];
  // The length key keeps the start and the direction and moves the end: start (0,0), end (3,4) and
  // value 10 give end (6,8). The angle key keeps the start and the length, so value π/2 gives end
  // (0,5).
  if (key == -100) {
    points_[1] = points_[0] + normalise(d) * value;
  } else if (key == -102) {
    points_[1] = points_[0] + Gk_Vec(std::cos(value), std::sin(value), 0.0) * d.len();
  } else {
    Dw_Geom::set_real(key, value);
  }
  UpEdgeNew();
}

void Dw_Line::set_point(long key, Gk_Pt const& value) {
  modify_point(static_cast<int>(key), value);
  if (key == -1)
    points_[0] = value;
  else if (key == -2)
    points_[1] = value;
  UpEdgeNew();
}

bool Dw_Line::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                   int&) {
  using curve_math::dist;
  Gk_Pt const& a = points_[0];
  Gk_Pt const& b = points_[1];
  Gk_Pt const mid = a + (b - a) / 2.0;
  // The ends and the midpoint are tried first, in that order, so a cursor near both ends of a very
  // short line takes the start.
  for (auto [p, c] : {std::pair{a, 13}, std::pair{b, 14}, std::pair{mid, 15}}) {
    if (dist(cursor, p) < tolerance) {
      hit = p;
      code = c;
      return true;
    }
  }
  // The grown box keeps a foot far out on the line's extension from passing the distance test.
  if (!curve_math::in_grown_box(cursor, a, b, tolerance)) return false;
  Gk_Pt const foot = curve_math::foot_on_line(cursor, a, a - b);
  if (dist(cursor, foot) >= tolerance) return false;
  hit = foot;
  code = 51;
  return true;
}

void Dw_Line::build_draw() {
  segment_set().init(2, points_);
  rect() = Gk_Rect(points_[0], points_[1]);
  all_rect() = rect();
  build_draw_node_with_ltype(segment_set());
  UpEdgeNew();
}

void Dw_Line::draw_key_point(HDC, Gk_Qdc& qdc, Gk_Tran const& t) {
  HDC const dc = qdc.GetDC();
  if (dc == nullptr) return;
  for (Gk_Pt const& p : points_) api_dw_draw_point(dc, p * t, 1, 2, 1);
}

void Dw_Line::translate(Gk_Tran const& t, short mode) {
  points_[0] = points_[0] * t;
  points_[1] = points_[1] * t;
  Dw_Geom::translate(t, mode);
}

// The distance from the start: (3,4) on a line from the origin gives 5.
double Dw_Line::get_param(Gk_Pt const& p) {
  return curve_math::dist(p, points_[0]);
}

Gk_Pt Dw_Line::get_point_by_param(double t) {
  return points_[0] + normalise(points_[1] - points_[0]) * t;
}

bool Dw_Line::build_by_param(Dw_Geom*& out, double t1, double t2) {
  // Only a null out or a line can be filled. A null out gets a new line, which the caller then
  // holds through out.
  if (out != nullptr && dynamic_cast<Dw_Line*>(out) == nullptr) return false;
  auto* line = out != nullptr ? static_cast<Dw_Line*>(out) : new Dw_Line;
  out = line;
  line->start(get_point_by_param(t1));
  line->end(get_point_by_param(t2));
  return true;
}
