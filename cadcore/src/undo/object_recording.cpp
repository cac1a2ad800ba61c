// The recording share of every kernel object: construction, deletion and
// changes record themselves into the open command of the active recorder.
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/void_list.h"

void Dw_Object::lose(Dw_Object_List& list) {
  if (api_if_record_command()) {
    // The delete command owns the object from now on.
    delete_cmd();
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
  if (record && index != color_index_ && api_if_record_command())
    api_get_active_undo_redo()->rec_color(this, color_index_, index);
  color_index_ = index;
}

void Dw_Object::bakup() {
  if (api_if_record_command()) api_get_active_undo_redo()->bakup_cmd(this);
}

void Dw_Object::create_cmd(Dw_Object* owner) {
  if (api_if_record_command()) api_get_active_undo_redo()->rec_create(this, owner);
}

void Dw_Object::delete_cmd() {
  if (api_if_record_command()) api_get_active_undo_redo()->rec_delete(this);
}

void Dw_Object::modify_point(int key, Gk_Pt value) {
  if (!api_if_record_command()) return;
  Gk_Pt old_value = get_point(key);
  api_get_active_undo_redo()->rec_point(this, old_value, value, key);
}

void Dw_Object::modify_long(int key, long value) {
  if (!api_if_record_command()) return;
  Gk_Void_List objects;
  objects.add(this);
  api_get_active_undo_redo()->rec_long(objects, get_int(key), value, key);
}

void Dw_Object::modify_real(int key, double value) {
  if (!api_if_record_command()) return;
  Gk_Void_List objects;
  objects.add(this);
  api_get_active_undo_redo()->rec_real(objects, get_real(key), value, key);
}

void Dw_Object::modify_string(int, char const*) {}
void Dw_Object::modify_tran(Gk_Tran&, Gk_Tran&, int) {}
