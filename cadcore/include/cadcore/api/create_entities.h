#pragma once
// Creating entities in the drawing of the active editing context
// (g_active_operation) with one call each; table records and blocks have
// creators of their own (create_records.h, create_blocks.h).
//
// An entity creator constructs the entity, stores the values, builds its
// display (build_draw) and hands it to the drawing by the add rule: the open
// group, else the open temporary block, else the end of the entity list and
// g_temp_list. The value forms answer the entity's address as a long (0 when
// nothing was made), the reference forms store it and answer a bool. None of
// them opens an undo command: callers bracket a creation in a command of
// their own. Without an editing context (and its drawing) nothing is made.
//
// Texts, dimensions, tolerances and dimension styles come with their
// classes.
#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"

class Dw_Bspline;
class Dw_Line;
class Dw_Lines;
class Dw_Point;
class Dw_Polyline;
class Dw_Solid;
class Gk_Loop;

// A solid whose corners 0 to 3 are the four point arrays (x, y, z each); not
// built. False, nothing made, for n < 4 or a missing corner.
bool api_dw_create_solid(Dw_Solid*& out, double const* c1, double const* c2, double const* c3,
                         double const* c4, int n);
// A solid through the n points (x[i], y[i], 0), repeats of the previous
// point dropped.
long api_dw_create_solid(double* x, double* y, int n);
// A solid with one corner per node of the loop, in ring order.
long api_dw_create_solid(Gk_Loop* loop);
// A point entity at xyz (marker style 1, size 1).
bool api_dw_create_point(Dw_Point*& out, double const* xyz);
long api_dw_create_point(Gk_Pt const& p, unsigned short style, double size);
// False, nothing made and the last-error text set, when the ends coincide.
bool api_dw_create_line(Dw_Line*& out, Gk_Pt const& start, Gk_Pt const& end);
// Any two ends, coincident ones too; not built.
bool api_dw_create_line(Dw_Line*& out, double const* start, double const* end);
// A point-list polyline through (x[i], y[i], 0).
long api_dw_create_lines(double* x, double* y, long n);
// n vertices at the origin; not built.
bool api_dw_create_lines(Dw_Lines*& out, int n);
long api_dw_create_arc(double const* centre, double radius, double start, double end);
long api_dw_create_circle(double x, double y, double radius);
long api_dw_create_ellipse(Gk_Pt& centre, double major, double minor, double angle);
long api_dw_create_ellipse_arc(Gk_Pt& centre, double major, double minor, double angle,
                               double start, double end, Gk_Pt begin, Gk_Pt finish);
// A spline through n fit points with its end tangents; 0 for n <= 1 or no points.
long api_dw_create_bspline(Gk_Pt const* fit, int n, double sx, double sy, double sz, double ex,
                           double ey, double ez);
// A spline of n control points with k knots (copied); 0 for n <= 1 or no points.
long api_dw_create_bspline(short degree, Gk_Pt const* ctrl, int n, double* knots, int k, double sx,
                           double sy, double sz, double ex, double ey, double ez);
// The closed rectangle from (x1, y1), first along x; contour and cutting path
// both hold its five points.
long api_dw_create_rect(double x1, double y1, double x2, double y2);
// n zero vertices.
bool api_dw_create_polyline(Dw_Polyline*& out, int n, bool closed);
// Vertex i at pts[i] with start width a[i], end width b[i] and bulge c[i]
// (a missing array counts as zeros); closed only when `closed` is 1.
long api_dw_create_polyline(int n, Gk_Pt* pts, double* a, double* b, double* c, int closed);
// A group of the entities (taken out of the drawing's entity list), its base
// point the centre of their extents; the name is not used.
long api_dw_create_group(char* name, Gk_Void_List& entities);
// A regular polygon: `sides` is stored as its point count (the closing point
// included), the radius is the circumscribed one.
long api_dw_create_polygon(Gk_Pt const& centre, double radius, int sides);
// A magenta hatch over copies of the loops (Gk_Loop*, each closed) with the
// default pattern of a new hatch: the pattern, scale, angle and flag are not
// used. 0, nothing made, without loops.
long api_dw_create_hatch(Gk_Void_List& loops, char const* pattern, double scale, double angle,
                         int flag);
// A magenta hatch over copies of the loops (each closed as its source is)
// whose pattern is named `name`, holds the definition lines `lines` (char*
// each: angle, x0, y0, dx, dy[, dashes]) and has the scale and the angle in
// degrees. 0, nothing made, without loops.
long api_dw_create_hatch(Gk_Void_List& loops, Gk_Void_List& lines, char const* name, double scale,
                         double angle);
