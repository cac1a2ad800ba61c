#pragma once
#include "cadcore/group.h"

// Member list of a group or block group; null for any other object.
inline Gk_Void_List* container_members(Dw_Object* obj) {
  if (obj == nullptr) return nullptr;
  switch (obj->object_id()) {
    case Dw_Object::kGroup:
      return &static_cast<Dw_Group*>(obj)->object_list();
    case Dw_Object::kBlockNew:
      return &static_cast<Dw_BlockNew*>(obj)->object_list();
    default:
      return nullptr;
  }
}
