#pragma once
// Creating entities, table records and blocks in the drawing of the active
// editing context (g_active_operation) with one call each.
//
// An entity creator constructs the entity, stores the values, builds its
// display (build_draw) and hands it to the drawing by the add rule: the open
// group, else the open temporary block, else the end of the entity list and
// g_temp_list. The value forms answer the entity's address as a long (0 when
// nothing was made), the reference forms store it and answer a bool. None of
// them opens an undo command: callers bracket a creation in a command of
// their own. Without an editing context (and its drawing) nothing is made.
//
// Texts, dimensions, tolerances, dimension styles, hatches and B-splines
// come with their classes.
#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"

class Dw_Arc;
class Dw_Block;
class Dw_Bspline;
class Dw_Drawable;
class Dw_Drawing;
class Dw_Insert;
class Dw_Layer;
class Dw_Line;
class Dw_Line_Type;
class Dw_Lines;
class Dw_Named_View;
class Dw_Point;
class Dw_Polyline;
class Dw_Solid;
class Dw_Text_Style;
class Gk_Loop;
struct Dw_Pline_Pos;

// ---- areas, points, curves --------------------------------------------------------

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

// ---- setters beside the creators --------------------------------------------------

// Vertex i of the polyline; false for no polyline or an index outside it.
bool api_dw_set_pline_pos(Dw_Polyline*& pl, int i, double x, double y, double z);
// Contour point i of a point-list polyline (true, nothing changed, for any
// other entity); false for no entity or an index outside the points.
bool api_dw_set_ptset_pos(Dw_Drawable*& e, int i, double x, double y, double z);
// The colour and the layer at that position of the active drawing (none past
// the end); the second value is not used.
bool api_set_drawable_prop(Dw_Drawable*& e, long color, long extra, long layer);
// 0x00BBGGRR of a CAD colour index 0..256; -1 and 256 (by layer) answer the
// colour of the layer at position `layer` when there is one. Indices outside
// -1..256, and -1 without that layer, answer black.
long api_dw_get_color_byindex(short index, short layer);
// Appends the bulge arc from vertex a to vertex b as 49 points (b is left for
// the next segment); a straight segment (no bulge to speak of) appends a only.
void convert_arc_2_lines(Dw_Pline_Pos& a, Dw_Pline_Pos& b, Gk_Loop* loop);

// ---- table records ---------------------------------------------------------------

// A text style that the resource's text-style list owns; it becomes the
// default style g_text_style and `out`.
bool api_dw_create_text_style(Dw_Text_Style*& out, char* name, char* font, char* big_font,
                              double height, double width_scale, double oblique, double angle,
                              long l1, long l2);
// A layer at the end of the layer list. False for no name, and for a name
// the drawing has already (any case; `out` is then that layer).
bool api_dw_create_layer(Dw_Layer*& out, char const* name, long color, unsigned short extra,
                         bool visible, bool locked, bool frozen);
// Fills `lt` (made when null) with the name, description (255 characters at
// most each), pattern length and n dashes, and appends it to the drawing's
// line types. Answers its address.
long api_dw_create_line_type(Dw_Line_Type*& lt, char* name, char* desc, double length, int n,
                             double* len, double* scale, double* rot, double* x, double* y,
                             short* f1, short* f2);
// Names `v` (made when null) and appends it to the drawing's named views.
long api_dw_create_viewport(Dw_Named_View*& v, char* name);

// A record passed in is appended to the list only when the list does not
// hold it already.

// ---- blocks ------------------------------------------------------------------------

// A new block that becomes the drawing's temporary block: the creators put
// what they make into it until api_dw_end_block.
bool api_dw_create_block(Dw_Block*& out, char const* name, double const* base);
// Closes the temporary block and appends `blk` to the block list.
bool api_dw_end_block(Dw_Block*& blk);
// A block of the entities (copies with `copy`, else the entities themselves,
// which the caller has taken out of their lists), moved so that `base` is
// its origin. In no block list; 0 for no entities.
long api_dw_create_block(char const* name, char const* desc, Gk_Pt const& base,
                         Gk_Void_List& entities, bool copy);
// A reference to the block of that name (an empty block of that name is made
// when there is none).
bool api_dw_create_insert(Dw_Insert*& out, double const* pos, double sx, double sy, double sz,
                          double angle, char const* block);
// The same; without `add` the reference is the caller's and no drawing holds it.
long api_dw_create_insert(char const* block, Gk_Pt const& pos, double sx, double sy, double sz,
                          double angle, bool add);
// Moves the whole source drawing into the target as one block named after
// the source's file name, with a reference to it at the end of the target's
// entity list. Blocks move along; names that clash with the target's get a
// "_n" suffix, and layers and line types the moved entities use become the
// target's (its records of the same name, else the records moved over).
Dw_Insert* api_dw_create_block_by_drawing(Dw_Drawing& source, Dw_Drawing& target);
