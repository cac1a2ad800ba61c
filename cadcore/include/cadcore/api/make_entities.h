#pragma once
// Entities built detached from any drawing: the geometry the main program's
// tools, lead-ins, job builders and importers put together. Each takes a
// reference to an entity pointer: a null pointer gets a new entity, a set
// one is refilled (some leave it alone, as said). Nothing is built, added to
// a drawing or drawn; the caller owns the entity until a drawing takes it.
// Constructing records the creation in an open undo command, refilling
// records nothing.
//
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Arc;
class Dw_Bspline;
class Dw_Circle;
class Dw_Drawing;
class Dw_Image;
class Dw_Line;
class Dw_Lines;
class Dw_Object;
class Dw_Solid;
class Dw_Text;
class Gk_Pt_List;
class Gk_Void_List;

// Coincident ends make a zero-length line.
void api_dw_make_line(Dw_Line*& line, Gk_Pt start, Gk_Pt end);
// Contour and cutting path both become the points (the leads stay stored);
// false, nothing changed, for no points.
bool api_dw_make_lines(Dw_Lines*& lines, Gk_Pt_List& points);
bool api_dw_make_lines(Dw_Lines*& lines, Gk_Pt* points, int n);
// The corners become the list's points; false for an empty list.
bool api_dw_make_solid(Dw_Solid*& solid, Gk_Pt_List& points);
// A new spline (degree 3, fit tolerance 0) through the list's points; a
// spline already given stays as it is. False for an empty list.
bool api_dw_make_spline(Dw_Bspline*& spline, Gk_Pt_List& fit);
// False, nothing changed, for |r| < resabs; a negative radius is kept.
bool api_dw_make_circle(Dw_Circle*& circle, Gk_Pt centre, double r);
// The circle through three points; false when there is none.
bool api_dw_make_circle_3pt(Dw_Circle*& circle, Gk_Pt p1, Gk_Pt p2, Gk_Pt p3);
// A set arc gets centre, radius and angles; its end points follow at its
// next build_draw.
void api_dw_make_arc(Dw_Arc*& arc, Gk_Pt centre, double r, double start, double end);
// The angles of start and end about the centre; nothing for r = 0.
void api_dw_make_arc_cse(Dw_Arc*& arc, Gk_Pt centre, Gk_Pt start, Gk_Pt end, double r);
// The counter-clockwise arc through the three points (ends swapped when the
// path bends clockwise). Nothing for a set arc or points on one line.
void api_dw_make_arc_sme(Dw_Arc*& arc, Gk_Pt start, Gk_Pt mid, Gk_Pt end);
void api_dw_make_arc_sem(Dw_Arc*& arc, Gk_Pt start, Gk_Pt end, Gk_Pt mid);
// A picture from the file placed at the centre (metafiles at a hundredth of
// their size); a file that cannot be read leaves the picture empty. True.
bool api_dw_make_image(Dw_Image*& image, char* file, Gk_Pt centre);

// A new text at the position in a copy of the drawing's style of that name
// ("DEFAULT_STYLE" for none; the text's own defaults when the drawing has no
// such style), its height `height`. A text already given stays as it is.
// True.
bool api_dw_make_text(Dw_Text*& text, char const* s, Gk_Pt position, char const* style_name,
                      double height, Dw_Drawing& drawing);

// Moves every entity with its point sets and display (translate, mode 1);
// no rebuild, no undo record. False for an empty list.
bool api_dw_translate_list(Gk_Void_List& entities, Gk_Tran tran);
// Kept for callers: they delete nothing (the drawing deletes its entities).
bool api_dw_kill_object(Dw_Object* obj);
bool api_dw_kill_object_list(Gk_Void_List& list);
// One Gk_Segment (owned by the caller) per pair of consecutive contour points
// of every curve, the members of groups included.
void api_dw_geom_2_segments(Gk_Void_List& entities, Gk_Void_List& out);
