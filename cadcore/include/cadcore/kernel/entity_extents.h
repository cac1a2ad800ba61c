#pragma once
// Common extents of lists of entities, loops and point lists.
#include <vector>

#include "geomkit/lists/rect.h"

class Dw_Drawable;
class Dw_Object_List;
class Gk_Void_List;

// The union of rectangles as the extents below take it: the first one as it
// is, then each side widened (left-top keeps the smaller x and larger y,
// right-bottom the larger x and smaller y), without normalising. For walks
// that visit the entities anyway and want the same numbers.
class Dw_Rect_Union {
 public:
  void add(Gk_Rect const& r);
  // The entity's extents, as the list extents below take them: its overall
  // rectangle is set first when it never was.
  void add_extents(Dw_Drawable& e);
  bool any() const { return !first_; }
  Gk_Rect const& rect() const { return rect_; }

 private:
  Gk_Rect rect_;
  bool first_ = true;
};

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
