/*
 * Carries out the container rules declared in the header. It clears a member list by deleting only
 * the members that the active operation's drawing no longer lists, and picks a member's pen
 * colour. It also outlines an entity's extents and puts members back into the drawing's entity
 * list. Both list functions find the drawing through g_active_operation, so they act on whichever
 * operation is active when they are called.
 */
#include "entities/container_rules.h"

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"

void delete_members_outside_drawing(Gk_Void_List& members) {
  Dw_Drawing* drawing = g_active_operation != nullptr ? g_active_operation->drawing() : nullptr;
  if (drawing == nullptr) return;
  // Members are gathered first and deleted only after the list is cleared, so no member is deleted
  // while the list still holds it. addIfAbsent keeps a member that is listed twice from being
  // deleted twice.
  Gk_Void_List doomed;
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Object*>(n->entity());
    if (member != nullptr && !drawing->object_list().contains(member)) doomed.addIfAbsent(member);
  }
  members.clear();
  for (Gk_Void_Node* n = doomed.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Object*>(n->entity());
}

void dw_set_member_colour(Dw_Drawable& container, Dw_Drawable& member, Gk_Qdc& qdc) {
  if (container.general().layer() == nullptr && container.flag() == Dw_Drawable::kSelected) return;
  qdc.SetColor(static_cast<COLORREF>(member.general().display_color()), true);
}

void draw_extents_outline(Dw_Drawable& e, HDC dc, Gk_Tran const& t, long colour) {
  if (dc == nullptr) return;
  api_dw_draw_rect(dc, e.rect().lt() * t, e.rect().rb() * t, 0.0, 0, colour);
}

void hand_back_to_drawing(Gk_Void_List& members) {
  Dw_Drawing* drawing = g_active_operation != nullptr ? g_active_operation->drawing() : nullptr;
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr) continue;
    // The shown flag is set even when there is no drawing; only the re-linking needs one.
    if (m->is_drawable()) static_cast<Dw_Drawable*>(m)->flag(Dw_Drawable::kShown);
    // An object is in at most one list: one that is linked already stays.
    if (drawing != nullptr && !m->is_linked()) drawing->object_list().add_tail(m);
  }
}
