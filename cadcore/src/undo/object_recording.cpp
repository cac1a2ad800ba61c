// The recorder's side of the kernel objects' undo hooks: what an object
// records of itself goes into the open command of the active recorder.
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/undo_hooks.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/void_list.h"

namespace {

// The one object a property command of a list records.
Gk_Void_List just(Dw_Object& obj) {
  Gk_Void_List objects;
  objects.add(&obj);
  return objects;
}

}  // namespace

Dw_Undo_Hooks dw_recorder_undo_hooks() {
  Dw_Undo_Hooks hooks;
  hooks.recording = [] { return api_if_record_command(); };
  hooks.color = [](Dw_Object& obj, int from, int to) {
    api_get_active_undo_redo()->rec_color(&obj, from, to);
  };
  hooks.backup = [](Dw_Object& obj) { api_get_active_undo_redo()->bakup_cmd(&obj); };
  hooks.create = [](Dw_Object& obj, Dw_Object* owner) {
    api_get_active_undo_redo()->rec_create(&obj, owner);
  };
  hooks.erase = [](Dw_Object& obj) { api_get_active_undo_redo()->rec_delete(&obj); };
  hooks.point = [](Dw_Object& obj, Gk_Pt from, Gk_Pt to, int key) {
    api_get_active_undo_redo()->rec_point(&obj, from, to, key);
  };
  hooks.integer = [](Dw_Object& obj, long from, long to, int key) {
    Gk_Void_List objects = just(obj);
    api_get_active_undo_redo()->rec_long(objects, from, to, key);
  };
  hooks.real = [](Dw_Object& obj, double from, double to, int key) {
    Gk_Void_List objects = just(obj);
    api_get_active_undo_redo()->rec_real(objects, from, to, key);
  };
  return hooks;
}
