// Moving a layer's entities between drawings, deleting blocks nothing refers
// to, and the adoption of what moved entities refer to.
#include "api/drawing_merge.h"

#include <string>
#include <vector>

#include "cadcore/annotation/dimension.h"
#include "cadcore/api/list_transforms.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/operation/operation.h"
#include "cadcore/text/line_type.h"
#include "cadcore/undo/undo_redo.h"
#include "kernel/names.h"

namespace {

bool is_reference(Dw_Object const* o) {
  // Both inserts and minserts count as references, and null never does.
  return o != nullptr &&
         (o->object_id() == Dw_Object::kInsert || o->object_id() == Dw_Object::kMinsert);
}

}  // namespace

// ---- adoption ------------------------------------------------------------------------

Dw_Layer* Dw_Reference_Adopter::layer(Dw_Layer* l) {
  if (l == nullptr || target_.layer_list().contains(l)) return l;
  // A same-named target layer is returned instead, and the source's record then stays in the
  // source.
  if (Dw_Layer* same = target_.find_layer(l->name().ascii())) return same;
  if (source_.layer_list().contains(l)) {
    source_.layer_list().remove(l);
    target_.layer_list().add_tail(l);
    // A layer that moves brings its own line type along by the line-type rule, whatever Line_Types
    // mode is set.
    l->line_type(line_type(l->line_type()));
  }
  return l;
}

Dw_Line_Type* Dw_Reference_Adopter::line_type(Dw_Line_Type* t) {
  if (t == nullptr || target_.line_type_list().contains(t)) return t;
  // A line type the source does not list is left as it is.
  if (!source_.line_type_list().contains(t)) return t;  // the resource's, or no drawing's
  if (Dw_Line_Type* same = target_.find_line_type(t->name(), nullptr)) return same;
  source_.line_type_list().remove(t);
  target_.line_type_list().add_tail(t);
  return t;
}

Dw_Block* Dw_Reference_Adopter::block(Dw_Block* b) {
  if (b == nullptr) return nullptr;
  // Each block is settled once per adopter, and later calls return the same answer.
  if (auto done = blocks_done_.find(b); done != blocks_done_.end()) return done->second;
  Dw_Block* result = b;
  // Recording b before adopting its members stops a cycle through references to b from recursing
  // back here.
  blocks_done_[b] = b;  // a block whose members refer to it again ends here
  if (blocks_ == Blocks::kByName && !target_.block_list().contains(b)) {
    if (Dw_Block* same = target_.find_block(b->name().ascii())) {
      result = same;
      // Only references at the top of the target's object list are retargeted to the target's
      // block, so entities already moved stop pointing at the source's copy.
      for (Dw_Object* o = target_.object_list().get_head(); o != nullptr; o = o->next())
        if (is_reference(o) && static_cast<Dw_Insert*>(o)->block() == b)
          static_cast<Dw_Insert*>(o)->block(same);
    } else if (source_.block_list().contains(b)) {
      source_.block_list().remove(b);
      target_.block_list().add_tail(b);
      adopt_list(b->object_list());
    }
  } else if (blocks_ == Blocks::kMovedBefore && target_.block_list().contains(b)) {
    adopt_list(b->object_list());
  }
  blocks_done_[b] = result;
  return result;
}

void Dw_Reference_Adopter::adopt(Dw_Drawable& e) {
  adopt_at(e, 0);
}

void Dw_Reference_Adopter::adopt_at(Dw_Drawable& e, int depth) {
  e.general().layer(layer(e.general().layer()));
  // In kDrop mode the entity's line type is cleared rather than adopted.
  e.general().line_type(line_types_ == Line_Types::kDrop ? nullptr
                                                         : line_type(e.general().line_type()));
  if (is_reference(&e)) {
    auto& insert = static_cast<Dw_Insert&>(e);
    insert.block(block(insert.block()));
  } else if (auto* dim = dynamic_cast<Dw_Dimension*>(&e); dim != nullptr && dim->insert()) {
    dim->insert()->block(block(dim->insert()->block()));
  }
  if (Gk_Void_List* members = dw_container_members(&e)) adopt_members(*members, depth + 1);
}

void Dw_Reference_Adopter::adopt_members(Gk_Void_List& members, int depth) {
  // Members below kMostContainerDepth are left unadopted.
  if (depth > kMostContainerDepth) return;
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o != nullptr && o->is_drawable()) adopt_at(*static_cast<Dw_Drawable*>(o), depth);
  }
}

void Dw_Reference_Adopter::adopt_list(Dw_Object_List& list) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next())
    if (o->is_drawable()) adopt(*static_cast<Dw_Drawable*>(o));
}

std::string dw_unique_block_name(Dw_Drawing& d, char const* name) {
  std::string const base = name != nullptr ? name : "";
  std::string candidate = base;
  // For "Part" with "Part" and "Part_1" taken, the loop returns "Part_2".
  for (int n = 1; d.find_block(candidate.c_str()) != nullptr; ++n)
    candidate = base + "_" + std::to_string(n);
  return candidate;
}

// ---- moving a layer --------------------------------------------------------------------

bool api_dw_insert_layer(Dw_Drawing& dst, Dw_Drawing& src, char* name) {
  Dw_Layer* layer = src.find_layer(name);
  if (layer == nullptr) return false;
  Gk_Void_List moving;
  // Returns false if the source has no such layer or the layer has no entities in the source.
  layer->get_ent_list(moving, &src);
  if (moving.is_empty()) return false;
  // Blocks that nothing refers to are deleted before moving, so they are not carried over by name.
  api_dw_simplify_drawing(src);

  Dw_Reference_Adopter adopter(src, dst, Dw_Reference_Adopter::Blocks::kByName,
                               Dw_Reference_Adopter::Line_Types::kDrop);
  for (Gk_Void_Node* n = moving.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    // Each entity leaves the source list before the target adds it, and its references are adopted
    // after it is in the target. Its layer moves over with the first entity unless the target has
    // a layer of that name.
    src.object_list().remove(e);
    dst.add_object(e);
    adopter.adopt(*e);
  }
  return true;
}

// ---- unreferenced blocks ---------------------------------------------------------------

bool api_dw_simplify_drawing(Dw_Drawing& drawing) {
  // A reference (or a dimension shown through a block) that an undo history
  // of this drawing keeps could come back.
  auto kept_by_history = [&drawing](Dw_Block* b) {
    // Only operations on this drawing that have an undo history are checked, across every global
    // operation.
    for (Gk_Void_Node* n = g_operation_list.head(); n != nullptr; n = n->next()) {
      auto* op = static_cast<Dw_Operation*>(n->entity());
      if (op == nullptr || op->drawing() != &drawing || op->undo_redo() == nullptr) continue;
      if (op->undo_redo()->holds_any(
              [b](Dw_Object* o) { return o != nullptr && dw_insert_block(*o) == b; }))
        return true;
    }
    return false;
  };
  std::vector<Dw_Block*> unused;
  for (Dw_Object* o = drawing.block_list().get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kBlock) continue;
    auto* b = static_cast<Dw_Block*>(o);
    Gk_Void_List refs;
    // A block is kept if it has any reference in the drawing or in such a history.
    if (!b->get_insert_list(&drawing, refs) && !kept_by_history(b)) unused.push_back(b);
  }
  // Deletion waits until the scan ends, because removing a block during the walk would break the
  // next() step. Returns true when at least one block was deleted.
  for (Dw_Block* b : unused) {
    drawing.block_list().remove(b);
    delete b;
  }
  return !unused.empty();
}
