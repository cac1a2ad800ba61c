#include "cadcore/kernel/object.h"

#include <algorithm>

#include "cadcore/kernel/object_list.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/lists/void_list.h"

int m_iUserCount = 0;
long* m_lIcolor_List = nullptr;

Dw_Object::Dw_Object() : Dw_Object(nullptr) {}

Dw_Object::Dw_Object(Dw_Object* owner) : user_count_(std::max(m_iUserCount, 0)) {
  if (user_count_ > 0) {
    user_data_ = std::make_unique<std::int32_t[]>(static_cast<size_t>(user_count_));
    std::fill_n(user_data_.get(), user_count_, -1);
  }
  create_cmd(owner);
}

Dw_Object::~Dw_Object() = default;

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

bool Dw_Object::copy_to(Dw_Object*& target) {
  if (target == nullptr) return true;
  target->user_flag_ = user_flag_;
  target->color_index_ = color_index_;
  target->show_direction_ = show_direction_;
  target->show_key_points_ = show_key_points_;
  target->obj_tag_ = obj_tag_;
  target->obj_flag_ = obj_flag_;
  std::copy_n(user_data_.get(), std::min(user_count_, target->user_count_),
              target->user_data_.get());
  return true;
}

Gk_Pt Dw_Object::get_point(int) {
  return {};
}
double Dw_Object::get_real(int) {
  return 0.0;
}
long Dw_Object::get_int(int) {
  return 0;
}
char const* Dw_Object::get_string(int) {
  return nullptr;
}
void Dw_Object::set_real(long, double) {}
void Dw_Object::set_int(long, long) {}
void Dw_Object::set_point(long, Gk_Pt const&) {}
void Dw_Object::set_string(long, char const*) {}

bool Dw_Object::is_drawable() const {
  switch (object_type()) {
    case kGeometry:
    case kTextFamily:
    case kPicture:
    case kContainer:
    case kGroupOfAll:
      return true;
    default:
      return false;
  }
}

std::int32_t Dw_Object::user_value(int i) const {
  if (i < 0 || i >= user_count_) return -1;
  return user_data_[i];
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
