// Creators of blocks and block references, and a whole drawing made a block.
#include <string>
#include <vector>

#include "api/creation.h"
#include "api/drawing_merge.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/create_records.h"
#include "cadcore/api/create_setters.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"

namespace {

// Null text is treated as empty.
char const* or_empty(char const* text) {
  return text != nullptr ? text : "";
}

// A reference bound by name in the drawing, its transform and display built.
Dw_Insert* make_insert(Dw_Drawing& d, char const* block, Gk_Pt const& pos, double sx, double sy,
                       double sz, double angle) {
  // The reference is bound to the named block, and its transform is built before its display. It
  // is not added to the drawing here.
  auto* insert = new Dw_Insert(pos, angle, sx, sy, sz);
  insert->block(Dw_String(or_empty(block)), d);
  insert->build_transf();
  insert->build_draw();
  return insert;
}

}  // namespace

bool api_dw_create_block(Dw_Block*& out, char const* name, double const* base) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return false;
  // A null base puts the block's base at the origin. The block stays the drawing's temp block
  // until api_dw_end_block.
  out = new Dw_Block(base != nullptr ? Gk_Pt(base) : Gk_Pt(), Dw_String(or_empty(name)),
                     Dw_String(" "));
  d->temp_block(out);
  return true;
}

bool api_dw_end_block(Dw_Block*& blk) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return false;
  // Clears the temp block and appends blk to the block list unless it is there already. A null blk
  // only clears; the result is true whenever a drawing is active.
  d->temp_block(nullptr);
  if (blk != nullptr && !d->block_list().contains(blk)) d->block_list().add_tail(blk);
  return true;
}

long api_dw_create_block(char const* name, char const* desc, Gk_Pt const& base,
                         Gk_Void_List& entities, bool copy) {
  // Returns 0 for an empty list. The block sits at the origin and is not added to any block list
  // here.
  if (entities.is_empty()) return 0;
  auto* block = new Dw_Block(Gk_Pt(), Dw_String(or_empty(name)), Dw_String(or_empty(desc)));
  // Moves the members so the given base lands on the origin: with base (5,5), a point at (7,5)
  // goes to (2,5).
  Gk_Tran const to_origin = translate_transf(Gk_Pt() - base);
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    Dw_Object* member = static_cast<Dw_Object*>(n->entity());
    if (member == nullptr || !member->is_drawable()) continue;
    // With copy, the block gets copies and the originals stay as they are. Without it, the given
    // entities themselves are moved and taken in. Non-drawables and failed copies are skipped.
    if (copy) {
      Dw_Object* made = nullptr;
      if (!member->copy_to(made) || made == nullptr) continue;
      member = made;
    }
    auto* e = static_cast<Dw_Drawable*>(member);
    e->translate(to_origin, 1);
    e->build_draw();
    block->object_list().add_tail(e);
  }
  block->build_draw();
  return dw_as_value(block);
}

bool api_dw_create_insert(Dw_Insert*& out, double const* pos, double sx, double sy, double sz,
                          double angle, char const* block) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return false;
  // A null position means the origin; the reference is added to the drawing.
  out = make_insert(*d, block, pos != nullptr ? Gk_Pt(pos) : Gk_Pt(), sx, sy, sz, angle);
  d->add_object(out);
  return true;
}

long api_dw_create_insert(char const* block, Gk_Pt const& pos, double sx, double sy, double sz,
                          double angle, bool add) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  Dw_Insert* insert = make_insert(*d, block, pos, sx, sy, sz, angle);
  // The reference is added to the drawing only when add is set.
  if (add) d->add_object(insert);
  return dw_as_value(insert);
}

Dw_Insert* api_dw_create_block_by_drawing(Dw_Drawing& source, Dw_Drawing& target) {
  // A drawing cannot be made into a block of itself.
  if (&source == &target) return nullptr;
  // The source's blocks go over first; a name the target has already gets a
  // suffix, so that look-ups by name stay unambiguous.
  std::vector<Dw_Block*> moved;
  // Every entry of the source's block list is moved; only true blocks are renamed.
  while (Dw_Object* o = source.block_list().get_head()) {
    source.block_list().remove(o);
    if (o->object_id() == Dw_Object::kBlock) {
      auto* b = static_cast<Dw_Block*>(o);
      b->name() = dw_unique_block_name(target, b->name().ascii()).c_str();
      moved.push_back(b);
    }
    target.block_list().add_tail(o);
  }
  // The new block is named after the source's file name, made unique in the target.
  std::string const name = dw_unique_block_name(target, source.filename().ascii());
  auto* block = new Dw_Block(Gk_Pt(), Dw_String(name.c_str()), Dw_String(""));
  // The source ends with empty object and block lists.
  while (Dw_Object* o = source.object_list().get_head()) {
    source.object_list().remove(o);
    block->object_list().add_tail(o);
  }
  // What the moved entities refer to becomes the target's.
  Dw_Reference_Adopter adopter(source, target, Dw_Reference_Adopter::Blocks::kMovedBefore,
                               Dw_Reference_Adopter::Line_Types::kAdopt);
  for (Dw_Block* b : moved) adopter.block(b);
  adopter.adopt_list(block->object_list());
  block->build_draw();
  target.block_list().add_tail(block);

  // One reference at the origin, with unit scale and no rotation, appended straight to the
  // target's object list.
  auto* insert = new Dw_Insert(Gk_Pt(), 0.0, 1.0, 1.0, 1.0);
  insert->block(block);
  insert->build_draw();
  target.object_list().add_tail(insert);
  return insert;
}
