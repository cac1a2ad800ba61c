// Creators of the curve, area and point entities, groups and polygons.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "api/creation.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/create_records.h"
#include "cadcore/api/create_setters.h"
#include "cadcore/api/entity_list.h"
#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/curves/polygon.h"
#include "cadcore/curves/polyline.h"
#include "cadcore/curves/solid.h"
#include "cadcore/entities/group.h"
#include "geomkit/library/library_utils.h"
#include "geomkit/planar/loop.h"

bool api_dw_create_solid(Dw_Solid*& out, double const* c1, double const* c2, double const* c3,
                         double const* c4, int n) {
  Dw_Drawing* d = dw_active_drawing();
  // Needs n of at least 4 and all four corners; only the first four of the n points are set from
  // them.
  if (d == nullptr || n < 4 || c1 == nullptr || c2 == nullptr || c3 == nullptr || c4 == nullptr)
    return false;
  auto* solid = new Dw_Solid(n);
  double const* corners[4] = {c1, c2, c3, c4};
  for (int i = 0; i < 4; ++i) solid->points()[i] = Gk_Pt(corners[i]);
  out = dw_add_entity(*d, solid, false);
  return true;
}

long api_dw_create_solid(double* x, double* y, int n) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || x == nullptr || y == nullptr || n < 1) return 0;
  Gk_Loop loop;
  // Points are taken from x and y in step, with z at 0, and the solid is made from the loop.
  for (int i = 0; i < n; ++i) loop.add(Gk_Pt(x[i], y[i], 0.0));
  return dw_as_value(dw_add_entity(*d, new Dw_Solid(loop)));
}

long api_dw_create_solid(Gk_Loop* loop) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || loop == nullptr) return 0;
  return dw_as_value(dw_add_entity(*d, new Dw_Solid(*loop)));
}

bool api_dw_create_point(Dw_Point*& out, double const* xyz) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || xyz == nullptr) return false;
  out = dw_add_entity(*d, new Dw_Point(Gk_Pt(xyz)));
  return true;
}

long api_dw_create_point(Gk_Pt const& p, unsigned short style, double size) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  auto* point = new Dw_Point(p);
  // Style and size are set before the point is added.
  point->point_type(style);
  point->size(size);
  return dw_as_value(dw_add_entity(*d, point));
}

bool api_dw_create_line(Dw_Line*& out, Gk_Pt const& start, Gk_Pt const& end) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return false;
  // Ends that coincide within resabs are refused: an error message is set, false is returned and
  // out is left as it was.
  if (same_point(start, end, resabs)) {
    set_last_error_msg("创建Dw_Line,起点终点相等!");
    return false;
  }
  out = dw_add_entity(*d, new Dw_Line(start, end));
  return true;
}

bool api_dw_create_line(Dw_Line*& out, double const* start, double const* end) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || start == nullptr || end == nullptr) return false;
  // This overload does no coincidence check.
  out = dw_add_entity(*d, new Dw_Line(start, end), false);
  return true;
}

long api_dw_create_lines(double* x, double* y, long n) {
  Dw_Drawing* d = dw_active_drawing();
  // n must fit in the int that Dw_Lines takes.
  if (d == nullptr || x == nullptr || y == nullptr || n < 1 || n > INT32_MAX) return 0;
  auto* lines = new Dw_Lines(static_cast<int>(n));
  for (long i = 0; i < n; ++i) lines->points()[i] = Gk_Pt(x[i], y[i], 0.0);
  return dw_as_value(dw_add_entity(*d, lines));
}

bool api_dw_create_lines(Dw_Lines*& out, int n) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || n < 0) return false;
  // Made with a count of n, where 0 is allowed.
  out = dw_add_entity(*d, new Dw_Lines(n), false);
  return true;
}

long api_dw_create_arc(double const* centre, double radius, double start, double end) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || centre == nullptr) return 0;
  return dw_as_value(dw_add_entity(*d, new Dw_Arc(Gk_Pt(centre), radius, start, end)));
}

long api_dw_create_circle(double x, double y, double radius) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  // The centre lies at z 0.
  return dw_as_value(dw_add_entity(*d, new Dw_Circle(Gk_Pt(x, y, 0.0), radius)));
}

long api_dw_create_bspline(Gk_Pt const* fit, int n, double sx, double sy, double sz, double ex,
                           double ey, double ez) {
  Dw_Drawing* d = dw_active_drawing();
  // At least two fit points are needed; the start and end tangents are set with them.
  if (d == nullptr || fit == nullptr || n <= 1) return 0;
  auto* spline = new Dw_Bspline();
  spline->starttangent(sx, sy, sz);
  spline->endtangent(ex, ey, ez);
  spline->fitpts().init(n, fit);
  return dw_as_value(dw_add_entity(*d, spline));
}

long api_dw_create_bspline(short degree, Gk_Pt const* ctrl, int n, double* knots, int k, double sx,
                           double sy, double sz, double ex, double ey, double ez) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || ctrl == nullptr || n <= 1) return 0;
  auto* spline = new Dw_Bspline();
  spline->degree(degree);
  spline->starttangent(sx, sy, sz);
  spline->endtangent(ex, ey, ez);
  spline->ctlpts().init(n, ctrl);
  // A knot array of k entries is made; values are copied into it only when knots is given and the
  // array exists.
  if (k > 0) {
    spline->create_kont_array(static_cast<unsigned long>(k));
    if (knots != nullptr && spline->knot() != nullptr) std::copy(knots, knots + k, spline->knot());
  }
  return dw_as_value(dw_add_entity(*d, spline));
}

long api_dw_create_ellipse(Gk_Pt& centre, double major, double minor, double angle) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  return dw_as_value(dw_add_entity(*d, new Dw_Ellipse(centre, major, minor, angle)));
}

long api_dw_create_ellipse_arc(Gk_Pt& centre, double major, double minor, double angle,
                               double start, double end, Gk_Pt begin, Gk_Pt finish) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  return dw_as_value(dw_add_entity(
      *d, new Dw_Ellipse_Arc(centre, major, minor, angle, start, end, begin, finish)));
}

long api_dw_create_rect(double x1, double y1, double x2, double y2) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  // Closed outline: the fifth corner repeats the first, so x1=0, y1=0, x2=2, y2=1 give
  // (0,0),(2,0),(2,1),(0,1),(0,0).
  Gk_Pt const corners[5] = {
      {x1, y1, 0.0}, {x2, y1, 0.0}, {x2, y2, 0.0}, {x1, y2, 0.0}, {x1, y1, 0.0}};
  auto* rect = new Dw_Lines(5);
  rect->init(5, corners);
  return dw_as_value(dw_add_entity(*d, rect));
}

bool api_dw_create_polyline(Dw_Polyline*& out, int n, bool closed) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || n < 0) return false;
  // The n vertices are value-initialised; the polyline gets no fit and a zero global width.
  auto* pl = new Dw_Polyline(closed, static_cast<unsigned long>(n), new Dw_Pline_Pos[n]());
  pl->fittype(0);
  pl->global_width(0.0);
  out = dw_add_entity(*d, pl);
  return true;
}

long api_dw_create_polyline(int n, Gk_Pt* pts, double* a, double* b, double* c, int closed) {
  Dw_Drawing* d = dw_active_drawing();
  // pts is needed only when n is above 0.
  if (d == nullptr || n < 0 || (n > 0 && pts == nullptr)) return 0;
  auto* vertices = new Dw_Pline_Pos[n]();
  for (int i = 0; i < n; ++i) {
    vertices[i].pt = pts[i];
    // A missing width or bulge array gives 0 for every vertex.
    vertices[i].start_width = a != nullptr ? a[i] : 0.0;
    vertices[i].end_width = b != nullptr ? b[i] : 0.0;
    vertices[i].bulge = c != nullptr ? c[i] : 0.0;
  }
  // Only closed == 1 closes the polyline; other non-zero values do not.
  auto* pl = new Dw_Polyline(closed == 1, static_cast<unsigned long>(n), vertices);
  return dw_as_value(dw_add_entity(*d, pl));
}

long api_dw_create_group(char*, Gk_Void_List& entities) {
  Dw_Drawing* d = dw_active_drawing();
  // The group name argument is ignored; an empty list gives 0.
  if (d == nullptr || entities.is_empty()) return 0;
  Gk_Rect extents, overall;
  api_dw_get_entity_list_rect(entities, extents, overall);
  // The group starts with the first entity and takes the rest in order.
  auto* group = new Dw_Group(entities.first());
  for (Gk_Void_Node* n = entities.head()->next(); n != nullptr; n = n->next())
    group->object_list().add(n->entity());
  // The base is the centre of the extents: lt (0,10) and rb (4,2) give (2,6).
  Gk_Pt base = extents.lt() + (extents.rb() - extents.lt()) / 2.0;
  group->base_pt(base);
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Object*>(n->entity());
    // Members leave the drawing's top-level list, so they are reached only through the group.
    if (d->object_list().contains(member)) d->object_list().remove(member);
  }
  dw_add_entity(*d, group);
  dw_redraw_created(group);
  return dw_as_value(group);
}

long api_dw_create_polygon(Gk_Pt const& centre, double radius, int sides) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  auto* polygon = new Dw_Polygon;
  // The backup is taken before the keys are set; radius, side count and centre are set through the
  // entity's key setters.
  polygon->bakup();
  polygon->set_real(-103, radius);
  polygon->set_int(-204, sides);
  polygon->set_point(-3, centre);
  dw_add_entity(*d, polygon);
  dw_redraw_created(polygon);
  return dw_as_value(polygon);
}
