// The recording share of every kernel object: construction, deletion and
// changes record themselves into the open command of the active recorder,
// which the kernel reaches through its undo hooks.
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/kernel/undo_hooks.h"

void Dw_Object::lose(Dw_Object_List& list) {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) {
    // The delete command owns the object from now on.
    undo.erase(*this);
    list.remove(this);
    return;
  }
  bool member = list.remove(this);
  // An object that still sits in another list is only unlinked from this one:
  // deleting it would leave that list pointing at freed memory.
  if (!member && is_linked()) return;
  delete this;
}

void Dw_Object::SetColor(int index, bool record) {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (record && index != color_index_ && undo.recording()) undo.color(*this, color_index_, index);
  color_index_ = index;
}

void Dw_Object::bakup() {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) undo.backup(*this);
}

void Dw_Object::create_cmd(Dw_Object* owner) {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) undo.create(*this, owner);
}

void Dw_Object::delete_cmd() {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) undo.erase(*this);
}

void Dw_Object::modify_point(int key, Gk_Pt value) {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) undo.point(*this, get_point(key), value, key);
}

void Dw_Object::modify_long(int key, long value) {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) undo.integer(*this, get_int(key), value, key);
}

void Dw_Object::modify_real(int key, double value) {
  Dw_Undo_Hooks const& undo = dw_undo_hooks();
  if (undo.recording()) undo.real(*this, get_real(key), value, key);
}

void Dw_Object::modify_string(int, char const*) {}
void Dw_Object::modify_tran(Gk_Tran&, Gk_Tran&, int) {}
