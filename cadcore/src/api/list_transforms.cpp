// Mirroring, rotating and scaling lists of entities by the rules of their
// kinds.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "api/creation.h"
#include "cadcore/api/list_transform_rules.h"
#include "cadcore/api/list_transforms.h"

namespace {

// Used with the rotation and mirror maps so that every map acts in the xy plane about the z axis.
constexpr double kPi = std::numbers::pi;
Gk_Vec const kListZ(0.0, 0.0, 1.0);

// The map about `p`: move p to the origin, apply `t`, move back.
Gk_Tran about(Gk_Pt const& p, Gk_Tran const& t) {
  return translate_transf(Gk_Pt() - p) * t * translate_transf(p - Gk_Pt());
}

// A list node may hold null or a non-drawable object; both are skipped by the list operations.
bool is_entity(void* p) {
  return p != nullptr && static_cast<Dw_Object*>(p)->is_drawable();
}

}  // namespace

// Returns false for an empty list or when there is no active drawing. Each entity gets a new copy,
// and the copies are mirrored in the line through p along u.
bool api_dw_mirror_entity_list(Gk_Void_List& list, Gk_Pt const& p, Gk_Uvec const& u,
                               Gk_Void_List& out) {
  Dw_Drawing* d = active_drawing();
  if (list.is_empty() || d == nullptr) return false;
  Dw_List_Map m;
  m.base = p;
  m.axis = u;
  m.map = about(p, reflect_transf(u * kListZ));
  // The line's angle, taken between π and 2π.
  double const across = std::acos(std::clamp(u.x(), -1.0, 1.0));
  // Both directions of a line give the same angle. u = (1,0) gives π, (0,1) and (0,−1) give 3π/2,
  // and (−1,0) gives 2π, which is folded back to π on the next line.
  m.mirror_angle = u.y() >= 0.0 ? across + kPi : 2.0 * kPi - across;
  if (m.mirror_angle == 2.0 * kPi) m.mirror_angle = kPi;
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    if (!is_entity(n->entity())) continue;
    Dw_Object* copy = nullptr;
    if (!static_cast<Dw_Object*>(n->entity())->copy_to(copy) || copy == nullptr) continue;
    // The copy goes into out before its rule runs. A copy whose kind has no mirror rule, or whose
    // rule fails, is still in out but is not added to the drawing or drawn.
    out.add(copy);
    auto* c = static_cast<Dw_Drawable*>(copy);
    Dw_List_Transform_Rule const& rule = dw_list_transform_rule(c->object_id());
    if (rule.mirror == nullptr || !rule.mirror(*c, m)) continue;
    d->add_object(c);
    g_active_operation->draw_object(c);
  }
  return true;
}

// Rotates the entities in place about p by a. Kinds without a rotate rule stay unchanged. Returns
// false only for an empty list.
bool api_dw_rotate_entity_list(Gk_Void_List& list, Gk_Pt const& p, double a) {
  if (list.is_empty()) return false;
  Dw_List_Map m;
  m.base = p;
  m.angle = a;
  m.map = about(p, rotate_transf(a, kListZ));
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    if (!is_entity(n->entity())) continue;
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (auto rotate = dw_list_transform_rule(e->object_id()).rotate) rotate(*e, m);
  }
  return true;
}

// Scales the entities in place about p by sx along x and sy along y, keeping z. Kinds without a
// scale rule stay unchanged.
bool api_dw_scale_entity_list(Gk_Void_List& list, Gk_Pt const& p, double sx, double sy) {
  if (list.is_empty()) return false;
  Dw_List_Map m;
  m.base = p;
  m.sx = sx;
  m.sy = sy;
  m.map = about(p, scale_transf(sx, sy, 1.0));
  for (Gk_Void_Node* n = list.head(); n != nullptr; n = n->next()) {
    if (!is_entity(n->entity())) continue;
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (auto scale = dw_list_transform_rule(e->object_id()).scale) scale(*e, m);
  }
  return true;
}
