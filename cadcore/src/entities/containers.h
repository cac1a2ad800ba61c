#pragma once
#include "cadcore/entities/group.h"

// Containers are never nested deeper than this; a walk stops there, so that
// a container that holds itself cannot hang it.
inline constexpr int kMostContainerDepth = 64;

// Member list of a group, block group, embedded group or group of all; null
// for any other object.
inline Gk_Void_List* container_members(Dw_Object* obj) {
  if (obj == nullptr) return nullptr;
  switch (obj->object_id()) {
    case Dw_Object::kGroup:
      return &static_cast<Dw_Group*>(obj)->object_list();
    case Dw_Object::kBlockNew:
      return &static_cast<Dw_BlockNew*>(obj)->object_list();
    case Dw_Object::kEmbed:
      return &static_cast<Dw_Embed*>(obj)->object_list();
    case Dw_Object::kGroupAll:
      return &static_cast<Dw_GroupAll*>(obj)->object_list();
    default:
      return nullptr;
  }
}
