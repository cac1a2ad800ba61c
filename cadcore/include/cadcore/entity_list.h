#pragma once
// Queries over lists of entities: common extents, the resize handle under
// the cursor, filling a list by selector, a preview on any device context,
// type names, and deleting one entity through an editing context.
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Dw_Drawable;
class Dw_Object;
class Dw_Object_List;
class Dw_Operation;
class Gk_Void_List;

// `rect` becomes the union of the entities' extents and `all` that of their
// overall rectangles (an overall rectangle never set is first set to the
// extents, in the entity). False, with both untouched, for an empty list.
bool api_dw_get_entity_list_rect(Dw_Object_List& list, Gk_Rect& rect, Gk_Rect& all);
bool api_dw_get_entity_list_rect(Gk_Void_List& list, Gk_Rect& rect, Gk_Rect& all);
bool api_dw_get_entity_list_rect(std::vector<Dw_Drawable*> list, Gk_Rect& rect, Gk_Rect& all);
// Union of the loops' cached rectangles; false for an empty list.
bool api_dw_get_loop_list_rect(Gk_Void_List& loops, Gk_Rect& rect);
// Box of every point of every Gk_Pt_List of the list; an empty list leaves
// `rect` as it is. Always true.
bool api_dw_get_ptlist_list_rect(Gk_Void_List& lists, Gk_Rect& rect);
bool api_dw_delete_entity(Dw_Object* obj, Dw_Operation& op);
// The entities drawn in a solid red pen, fitted into the w × h area centred
// at (x, y) with a margin of 2 pixels, y up. False for no DC, no entities,
// an empty area or entities without any extent.
bool api_dw_draw_object_list_on_dc(HDC dc, Gk_Void_List& list, int x, int y, int w, int h);
// The type name of an object id (UTF-8), cut on a character boundary to fit
// `size` bytes with its terminating zero.
bool api_dw_get_object_type_name(long id, char* out, int size);
// Resize handle of the list's overall box, grown by 4 pixels, within `tol`
// of `pt`: 28 left-top, 31 right-bottom, 29 left-bottom, 30 right-top,
// 23 centre, 26 left, 27 right, 24 top, 25 bottom middle; -1 none.
int api_dw_get_entity_list_rect_relation(Gk_Void_List& list, Gk_Pt const& pt, double tol);
// -1 the entity list (less disabled entities of types 6 to 10), -2 the
// selection, -11 the layers, 0, -3, -4 nothing; any other value is one
// object's address.
void api_dw_get_entity_list_by_obj_id(Gk_Void_List& out, long selector, Dw_Operation& op);
