// The entities' answers to the drawing's block rules: the add rule of its
// open group, a block's entity list, the block look-up and the blocks'
// display.
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/block_rules.h"
#include "cadcore/kernel/drawing.h"
#include "kernel/names.h"

namespace {

Dw_Object_List* block_entity_list(Dw_Block& block) {
  return &block.object_list();
}

bool add_to_group(Dw_Drawing& drawing, Dw_Object* obj) {
  Dw_Group* group = drawing.open_group();
  if (group == nullptr) return false;
  group->object_list().add(obj);
  group->countdown(group->countdown() - 1);
  if (group->countdown() <= 0) drawing.open_group(nullptr);
  return true;
}

Dw_Block* block_named(Dw_Drawing& drawing, char const* name) {
  for (Dw_Object* o = drawing.block_list().get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kBlock) continue;
    auto* block = static_cast<Dw_Block*>(o);
    if (same_name(block->name().ascii(), name)) return block;
  }
  return nullptr;
}

void build_block_draws(Dw_Drawing& drawing) {
  for (Dw_Object* o = drawing.block_list().get_head(); o != nullptr; o = o->next())
    if (o->object_id() == Dw_Object::kBlock) static_cast<Dw_Block*>(o)->build_draw();
}

}  // namespace

Dw_Block_Rules dw_entities_block_rules() {
  Dw_Block_Rules rules;
  rules.entities = block_entity_list;
  rules.add_to_open_group = add_to_group;
  rules.find = block_named;
  rules.build_draws = build_block_draws;
  return rules;
}
