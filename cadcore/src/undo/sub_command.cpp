#include "cadcore/sub_command.h"

#include "cadcore/object.h"
#include "cadcore/undo_redo.h"
#include "geomkit/void_list.h"

Dw_Sub_Command::Dw_Sub_Command(Dw_Object* original, Dw_Object* before)
    : original_object_(original), left_object_(before), right_object_(original), bak_object_(before) {}

Dw_Sub_Command::~Dw_Sub_Command() {
  if (bak_object_ != left_object_) delete bak_object_;
  delete left_object_;
}

void Dw_Sub_Command::undo(Dw_Drawing*, Gk_Void_List& changed) {
  if (left_object_ == nullptr || right_object_ == nullptr) return;
  // Keep the state being taken back, so that redo can bring it again.
  Dw_Object* after = nullptr;
  short saved = api_rec_cmd_pause();
  original_object_->copy_to(after);
  api_rec_cmd_continue(saved);
  Dw_Object* live = original_object_;
  left_object_->copy_to(live);
  changed.add(original_object_);
  if (bak_object_ != left_object_) delete bak_object_;
  bak_object_ = after;
  right_object_ = after;
}

void Dw_Sub_Command::redo(Dw_Drawing*, Gk_Void_List& changed) {
  if (left_object_ == nullptr || right_object_ == nullptr || right_object_ == original_object_) return;
  Dw_Object* live = original_object_;
  right_object_->copy_to(live);
  changed.add(original_object_);
}
