// Sub-commands that replay a property change through the generic keys.
#include "cadcore/undo/property_commands.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/undo/entity_commands.h"

namespace {

// Runs f on each non-null object, then rebuilds the drawing of each drawable one so the new value
// shows; null entries are skipped without a rebuild.
template <typename F>
void for_each_object(Gk_Void_List& objects, F f) {
  for (Gk_Void_Node* n = objects.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o == nullptr) continue;
    f(o);
    if (o->is_drawable()) static_cast<Dw_Drawable*>(o)->build_draw();
  }
}

}  // namespace

Dw_Long_Cmd::Dw_Long_Cmd(Gk_Void_List const& objects, long old_value, long new_value, int key)
    : objects_(objects), old_value_(old_value), new_value_(new_value), key_(key) {}
// Sets the value through the generic integer key. Undo applies old_value_ and redo new_value_,
// with no check, so replaying the same step twice leaves the same value.
void Dw_Long_Cmd::apply(long v) {
  for_each_object(objects_, [&](Dw_Object* o) { o->set_int(key_, v); });
}
void Dw_Long_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  apply(old_value_);
}
void Dw_Long_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  apply(new_value_);
}

Dw_Real_Cmd::Dw_Real_Cmd(Gk_Void_List const& objects, double old_value, double new_value, int key)
    : objects_(objects), old_value_(old_value), new_value_(new_value), key_(key) {}
// Same scheme as the integer command, through the real-valued key.
void Dw_Real_Cmd::apply(double v) {
  for_each_object(objects_, [&](Dw_Object* o) { o->set_real(key_, v); });
}
void Dw_Real_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  apply(old_value_);
}
void Dw_Real_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  apply(new_value_);
}

Dw_Point_Cmd::Dw_Point_Cmd(Gk_Void_List const& objects, Gk_Pt const& old_value,
                           Gk_Pt const& new_value, int key)
    : objects_(objects), old_value_(old_value), new_value_(new_value), key_(key) {}
void Dw_Point_Cmd::apply(Gk_Pt const& v) {
  // Same scheme for a point value stored under key_.
  for_each_object(objects_, [&](Dw_Object* o) { o->set_point(key_, v); });
}
void Dw_Point_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  apply(old_value_);
}
void Dw_Point_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  apply(new_value_);
}

// The old and new texts are held as Dw_String members and handed back as ASCII in apply.
Dw_String_Cmd::Dw_String_Cmd(Gk_Void_List const& objects, char const* old_value,
                             char const* new_value, int key)
    : objects_(objects), old_value_(old_value), new_value_(new_value), key_(key) {}
void Dw_String_Cmd::apply(Dw_String const& v) {
  for_each_object(objects_, [&](Dw_Object* o) { o->set_string(key_, v.ascii()); });
}
void Dw_String_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  apply(old_value_);
}
void Dw_String_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  apply(new_value_);
}

Dw_Tran_Cmd::Dw_Tran_Cmd(Gk_Void_List const& objects, Gk_Tran const& undo_tran,
                         Gk_Tran const& redo_tran, int tag)
    : objects_(objects), undo_tran_(undo_tran), redo_tran_(redo_tran), tag_(tag) {}
// Only drawable objects are moved.
void Dw_Tran_Cmd::apply(Gk_Tran const& t) {
  for_each_object(objects_, [&](Dw_Object* o) {
    if (o->is_drawable()) static_cast<Dw_Drawable*>(o)->translate(t, 1);
  });
}
// undo_tran_ is applied as it was given, not derived from redo_tran_, so the recorder must pass
// the opposite transform itself.
void Dw_Tran_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  apply(undo_tran_);
}
void Dw_Tran_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  apply(redo_tran_);
}
