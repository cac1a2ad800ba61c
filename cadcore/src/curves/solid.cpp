/*
 * Dw_Solid is a filled polygon kept as a point set of corners. It can be built from a corner
 * count, from the nodes of a loop, or from four points. Keyed queries read and write corners
 * (non-negative keys index them), report perimeter, area, first-side angle and corner count, and
 * pass unknown keys to Dw_Geom. build_draw refreshes the segment set and bounding box from the
 * corners and then hands a Dw_Draw_Solid node to draw_node. Picking and offsetting work straight
 * on the corner array.
 */
#include "cadcore/curves/solid.h"

#include <vector>

#include "cadcore/display/draw_nodes.h"
#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/draw_helpers.h"

Dw_Solid::Dw_Solid(int n) : Gk_Pt_Set(n) {}

Dw_Solid::Dw_Solid(Gk_Loop& loop) {
  std::vector<Gk_Pt> corners;
  Gk_Loop_Node* head = loop.head();
  Gk_Loop_Node* node = head;
  // Takes at most loop.count() nodes and stops at a null link, so a loop whose count exceeds its
  // ring cannot make the walk run on.
  for (long i = 0; node != nullptr && i < loop.count(); ++i, node = node->next()) {
    corners.push_back(node->point());
    // Stops after the node whose successor is the head, so a circular list gives each corner once.
    if (node->next() == head) break;
  }
  init(static_cast<int>(corners.size()), corners.data());
}

Dw_Solid::Dw_Solid(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3, Gk_Pt const& p4) {
  Gk_Pt const corners[4] = {p1, p2, p3, p4};
  init(4, corners);
}

bool Dw_Solid::copy_to(Dw_Object*& target) {
  // A null target gets a fresh solid, while a target of any other type is refused with false and
  // left untouched.
  if (target == nullptr) {
    target = new Dw_Solid;
  } else if (dynamic_cast<Dw_Solid*>(target) == nullptr) {
    return false;
  }
  auto* s = static_cast<Dw_Solid*>(target);
  if (s->count() < count()) {
    // A target with fewer corners grows to hold them all.
    s->init(count(), points());
  } else {
    // A target with at least as many corners keeps its own count, and only its first count()
    // corners are overwritten.
    std::copy_n(points(), count(), s->points());
  }
  // Base-class state is copied only after the corners are in place.
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Solid::get_point(int key) {
  int const n = count();
  // An index past the last corner gives a default-built point rather than reading out of range.
  if (key >= 0) return key < n ? points()[key] : Gk_Pt();
  if (key == -1) return start_pos();
  if (key == -2) return end_pos();
  return Dw_Geom::get_point(key);
}

// Keys that match no case are ignored. With four corners, key -2 writes corner 3 and key -1 writes
// corner 0.
void Dw_Solid::set_point(long key, Gk_Pt const& value) {
  int const n = count();
  if (key >= 0 && key < n)
    points()[key] = value;
  else if (key == -1 && n > 0)
    points()[0] = value;
  else if (key == -2 && n > 0)
    points()[n - 1] = value;
}

double Dw_Solid::get_real(int key) {
  Gk_Pt const* c = points();
  int const n = count();
  switch (key) {
    case -100: {
      double perimeter = 0.0;
      // The modulo adds the closing side from the last corner to the first. A unit square gives 4,
      // and a single corner gives 0.
      for (int i = 0; i < n; ++i) perimeter += curve_math::dist(c[i], c[(i + 1) % n]);
      return perimeter;
    }
    case -101:
      return cal_pts_area(c, n);
    case -102:
      // Fewer than two corners have no first side, so the angle is 0.
      return n >= 2 ? curve_math::direction_angle(c[1] - c[0]) : 0.0;
    default:
      return Dw_Geom::get_real(key);
  }
}

long Dw_Solid::get_int(int key) {
  return key == -204 ? count() : Dw_Geom::get_int(key);
}

bool Dw_Solid::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                    int&) {
  // Corners are tried before the interior, so a cursor near a corner reports code 22 with the
  // exact corner as the hit.
  for (int i = 0; i < count(); ++i) {
    if (curve_math::dist(cursor, points()[i]) < tolerance) {
      hit = points()[i];
      code = 22;
      return true;
    }
  }
  // An interior hit reports code 80 and returns the cursor itself, since there is no nearer
  // feature.
  if (count() == 0 || !is_pos_in_region(cursor, points(), count())) return false;
  hit = cursor;
  code = 80;
  return true;
}

void Dw_Solid::build_draw() {
  // With no corners, nothing is rebuilt and no draw node is added.
  if (count() == 0) return;
  segment_set().init(count(), points());
  rect() = curve_math::box_of(points(), count());
  draw_node(new Dw_Draw_Solid(points(), count(), general().display_color(), this));
}

void Dw_Solid::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  for (int i = 0; i < count(); ++i) api_dw_draw_point(dc, points()[i] * t, 0, 3, 0);
}

void Dw_Solid::translate(Gk_Tran const& t, short mode) {
  Gk_Pt_Set::translate(t);
  // Mode 1 moves what was built from the corners, and with the contour the
  // leads and the cutting path: a moved solid is never cut where it was.
  if (mode == 1) Dw_Geom::translate(t, 1);
}

void Dw_Solid::offset(double d) {
  int const n = count();
  // Fewer than two corners have no side to move.
  if (n < 2) return;
  Gk_Pt* c = points();
  Gk_Uvec const up(0.0, 0.0, 1.0);
  // Side i runs from corner i to corner i+1, moved to its left by d.
  std::vector<Gk_Pt> from(static_cast<size_t>(n)), to(static_cast<size_t>(n));
  std::vector<Gk_Uvec> dir(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Gk_Pt const& a = c[i];
    Gk_Pt const& b = c[(i + 1) % n];
    // The side direction crossed with +z is its right normal, and negating it turns it left. For
    // side (0,0)→(1,0) with d = 1, the cross gives (0,-1,0), so the side moves to y = 1. On a
    // counter-clockwise outline a positive d therefore moves inward.
    Gk_Vec const shift = -(normalise((b - a) * up) * d);
    from[i] = a + shift;
    to[i] = b + shift;
    dir[i] = normalise(b - a);
  }
  // Every shifted side is computed before any corner is overwritten, because each new corner needs
  // both neighbouring sides.
  for (int i = 0; i < n; ++i) {
    int const arriving = (i + n - 1) % n;  // the side that ends at corner i
    Gk_Pt meet = to[arriving];
    // When the two shifted sides do not meet, as with parallel sides, the corner falls back to the
    // end of the arriving side.
    if (!api_dw_lines_intersection(from[arriving], dir[arriving], from[i], dir[i], meet))
      meet = to[arriving];
    c[i] = meet;
  }
}

Gk_Loop* Dw_Solid::create_loop() const {
  // The loop is heap-allocated and returned to the caller.
  auto* loop = new Gk_Loop(points(), count());
  loop->closed(true);
  return loop;
}
