#include "jobstream/context/cut_extents.h"

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/lists/void_list.h"

namespace {

// Widens `u` by the cutting path of `o` when it is a curve with leads, or
// by those of its members. A curve without leads is cut along its contour
// (an overcut or a notch stays on it), which its overall rectangle holds.
void AddLeadPaths(Dw_Object* o, Dw_Rect_Union& u, int depth) {
  if (o == nullptr || depth > kMostContainerDepth) return;
  if (auto* curve = dynamic_cast<Dw_Geom*>(o); curve != nullptr) {
    if (curve->GetLineInfo() == 0) return;
    const Gk_Pt_Set& path = curve->edge_New();
    if (path.count() > 0) u.add(Gk_Rect(path.points(), path.count()));
    return;
  }
  if (Gk_Void_List* members = dw_container_members(o)) {
    for (Gk_Void_Node* n = members->head(); n != nullptr; n = n->next())
      AddLeadPaths(static_cast<Dw_Object*>(n->entity()), u, depth + 1);
  }
}

}  // namespace

bool CutExtents(Dw_Object_List& entities, Gk_Rect& out, Gk_Rect* overall) {
  Dw_Rect_Union u;
  Dw_Rect_Union shown;
  for (Dw_Object* o = entities.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    const Gk_Rect& r = static_cast<Dw_Drawable*>(o)->all_rect();
    u.add(r);
    shown.add(r);
    AddLeadPaths(o, u, 0);
  }
  if (!u.any()) return false;
  out = u.rect();
  if (overall != nullptr) *overall = shown.rect();
  return true;
}

bool RectOnTable(const Gk_Rect& r, double width, double height, double slack) {
  return r.lt().x() >= -slack && r.rb().y() >= -slack && r.rb().x() <= width + slack &&
         r.lt().y() <= height + slack;
}
