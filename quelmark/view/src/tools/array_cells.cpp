/*
 * Gathers the array groups above zero that occur in an entity list, and appends every drawing
 * object whose group is in a given set to an output list.
 */
#include "view/tools/array_cells.h"

#include "cadcore/kernel/drawing.h"
#include "geomkit/lists/void_list.h"

std::set<int> ArrayGroupsOf(const Gk_Void_List& entities) {
  std::set<int> groups;
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next())
    if (const int g = ArrayGroup(*static_cast<Dw_Object*>(n->entity())); g > 0) groups.insert(g);
  return groups;
}

void EntitiesOfGroups(Dw_Drawing& drawing, const std::set<int>& groups, Gk_Void_List& out) {
  // An empty set returns at once. The output list is never cleared, so results are appended to
  // what it already holds.
  if (groups.empty()) return;
  for (Dw_Object* o = drawing.object_list().get_head(); o != nullptr; o = o->next())
    if (groups.count(ArrayGroup(*o)) != 0) out.add(o);
}
