/*
 * Fills, reads and assigns slots in the layer colour table, and paints entities with a layer's
 * colour. Every method works on Colours(), which is the private table if there is one and the
 * shared table otherwise. With no table, or with a layer outside the table, a method does nothing
 * or answers 0.
 */
#include <cstdint>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/object.h"
#include "cnc/module/file_module.h"
#include "colour_presets.h"

namespace {

// Colours are 32-bit COLORREF values whatever a long holds: a value that
// came in sign-extended compares and stores as its low 32 bits.
long Colour32(long c) {
  // For example, -1 sign-extended in a 64-bit long becomes 0xFFFFFFFF.
  return static_cast<long>(static_cast<std::uint32_t>(c));
}

bool InTable(const long* table, int layer) {
  return table != nullptr && layer >= 0 && layer < kColorTableSize;
}

}  // namespace

void CFileModule::Init_Color_list() {
  long* const table = Colours();
  if (table == nullptr) return;
  // Slots past the presets start at 0.
  for (int i = 0; i < kColorTableSize; ++i)
    table[i] = i < static_cast<int>(kPresetColours.size()) ? kPresetColours[i] : 0;
}

long CFileModule::GetColor_Index(int layer) const {
  const long* const table = Colours();
  return InTable(table, layer) ? table[layer] : 0;
}

// Black or white, compared on the low 24 bits, goes to slot 0. A preset match returns its slot,
// which keeps the full value only up to kLastStoringPreset: if the low bits equal
// kPresetColours[3], then table[3] = c and the answer is 3. Any other colour takes the first slot
// from kFirstFreeSlot that holds it or is free.
long CFileModule::GetiColor(long colour) {
  const long c = Colour32(colour);
  const long rgb = c & 0xFFFFFF;
  long* const table = Colours();
  if (table == nullptr) return 0;
  if (rgb == 0x000000 || rgb == 0xFFFFFF) {
    table[0] = 0;
    return 0;
  }
  for (int slot = 1; slot < static_cast<int>(kPresetColours.size()); ++slot) {
    if (rgb != kPresetColours[slot]) continue;
    if (slot <= kLastStoringPreset) table[slot] = c;
    return slot;
  }
  for (int slot = kFirstFreeSlot; slot < kColorTableSize; ++slot) {
    // This compares all 32 bits rather than the masked RGB, so colours that differ only in the
    // high byte take different slots.
    if (Colour32(table[slot]) == c) return slot;
    if (table[slot] == kFreeColourSlot) {
      table[slot] = c;
      return slot;
    }
  }
  // Every free slot is taken, so the colour shares the last slot.
  return kColorTableSize - 1;
}

void CFileModule::SetColor_one(int layer, Dw_Drawable* entity) {
  if (entity == nullptr) return;
  const long colour = GetColor_Index(layer);
  entity->SetColor(layer, true);
  entity->general().display_color(colour);
}

void CFileModule::SetSelectObjColor(Gk_Void_List& entities, int layer) {
  const long colour = GetColor_Index(layer);
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    e->SetColor(layer, true);
    e->general().display_color(colour);
    // A block gets layer -1 after its layer is set, and its members are painted recursively. A
    // group's members are painted one level down with the false flag, and groups inside a group
    // are not entered.
    if (e->object_id() == Dw_Object::kBlockNew) {
      e->SetColor(-1, true);
      SetSelectObjColor(static_cast<Dw_BlockNew*>(e)->object_list(), layer);
    } else if (e->object_id() == Dw_Object::kGroup) {
      Gk_Void_List& members = static_cast<Dw_Group*>(e)->object_list();
      for (Gk_Void_Node* m = members.head(); m != nullptr; m = m->next()) {
        auto* member = static_cast<Dw_Drawable*>(m->entity());
        if (member == nullptr) continue;
        member->SetColor(layer, false);
        member->general().display_color(colour);
      }
    }
  }
}
