/*
 * Undoes a change by swapping whole object states. left_object_ is a clone taken before the
 * change; right_object_ is the state to redo to, and equals the live object until the first undo
 * saves one; bak_object_ owns the latest saved state. Undo saves the live state with recording
 * paused, then copies the clone into the live object; redo copies the saved state back.
 * tree_passes walks group members and block entities so holds_any can test everything a clone
 * refers to.
 */
#include "cadcore/undo/sub_command.h"

#include "cadcore/entities/block.h"
#include "cadcore/kernel/object.h"
#include "cadcore/undo/undo_redo.h"
#include "entities/containers.h"
#include "geomkit/lists/void_list.h"

namespace {

bool passes(Dw_Object* obj, Dw_Object_Test const& test, int depth) {
  if (obj == nullptr) return false;
  if (test(obj)) return true;
  // Recursion stops below 64 levels, so a member cycle ends with false.
  if (depth > 64) return false;  // never nested that deep; a cycle must not hang us
  if (Gk_Void_List* members = container_members(obj)) {
    for (Gk_Void_Node* n = members->head(); n != nullptr; n = n->next())
      if (passes(static_cast<Dw_Object*>(n->entity()), test, depth + 1)) return true;
  } else if (obj->object_id() == Dw_Object::kBlock) {
    for (Dw_Object* o = static_cast<Dw_Block*>(obj)->object_list().get_head(); o != nullptr;
         o = o->next())
      if (passes(o, test, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool Dw_Sub_Command::tree_passes(Dw_Object* obj, Dw_Object_Test const& test) {
  return passes(obj, test, 0);
}

// right_object_ starts as the live object itself, which redo treats as nothing to redo yet.
Dw_Sub_Command::Dw_Sub_Command(Dw_Object* original, Dw_Object* before)
    : original_object_(original),
      left_object_(before),
      right_object_(original),
      bak_object_(before) {}

Dw_Sub_Command::~Dw_Sub_Command() {
  // Before the first undo, bak_object_ and left_object_ are the same clone, which is freed once.
  if (bak_object_ != left_object_) delete bak_object_;
  delete left_object_;
}

// The clones are ours; copying one back into the live object restores what
// it refers to.
bool Dw_Sub_Command::holds_any(Dw_Object_Test const& test) const {
  return tree_passes(left_object_, test) ||
         (bak_object_ != left_object_ && tree_passes(bak_object_, test));
}

void Dw_Sub_Command::undo(Dw_Drawing*, Gk_Void_List& changed) {
  if (left_object_ == nullptr || right_object_ == nullptr) return;
  // Keep the state being taken back, so that redo can bring it again.
  Dw_Object* after = nullptr;
  // Recording is paused so that cloning the live object adds nothing to the open command; the
  // earlier state is restored afterwards.
  short saved = api_rec_cmd_pause();
  original_object_->copy_to(after);
  api_rec_cmd_continue(saved);
  // copy_to takes the target pointer by reference and fills a null one with a new clone, so a
  // local copy keeps original_object_ from being replaced.
  Dw_Object* live = original_object_;
  left_object_->copy_to(live);
  changed.add(original_object_);
  // The state saved by an earlier undo is freed before the new one takes its place.
  if (bak_object_ != left_object_) delete bak_object_;
  bak_object_ = after;
  right_object_ = after;
}

void Dw_Sub_Command::redo(Dw_Drawing*, Gk_Void_List& changed) {
  if (left_object_ == nullptr || right_object_ == nullptr || right_object_ == original_object_)
    return;
  Dw_Object* live = original_object_;
  right_object_->copy_to(live);
  changed.add(original_object_);
}
