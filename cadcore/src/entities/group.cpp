#include "cadcore/group.h"

#include "cadcore/drawing.h"
#include "cadcore/operation.h"

namespace {

// Deletes the members that the active drawing's entity list does not hold
// (members handed back to the drawing stay alive).
void delete_members_outside_drawing(Gk_Void_List& members) {
  Dw_Drawing* drawing = g_active_operation != nullptr ? g_active_operation->drawing() : nullptr;
  if (drawing == nullptr) return;
  Gk_Void_List doomed;
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* member = static_cast<Dw_Object*>(n->entity());
    if (member != nullptr && !drawing->object_list().contains(member)) doomed.addIfAbsent(member);
  }
  members.clear();
  for (Gk_Void_Node* n = doomed.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Object*>(n->entity());
}

}  // namespace

Dw_Group::Dw_Group(void* first, Dw_Object* owner) : Dw_Drawable(owner) {
  if (first == nullptr) return;
  auto* member = static_cast<Dw_Object*>(first);
  members_.add(member);
  SetColor(member->GetColor(), false);
}

Dw_Group::~Dw_Group() {
  delete_members_outside_drawing(members_);
}

Dw_BlockNew::~Dw_BlockNew() {
  delete_members_outside_drawing(members_);
}
