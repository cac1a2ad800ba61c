#pragma once
// Common extents of lists of entities, loops and point lists.
#include <vector>

#include "geomkit/lists/rect.h"

class Dw_Drawable;
class Dw_Object_List;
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
