/*
 * Gives each object user_count_ 32-bit slots, a count taken from the global m_iUserCount when the
 * object is built. Slots are allocated on the first non-const access and filled with -1. Const
 * reads before that see a shared block of -1s. Construction records itself through create_cmd. The
 * base getters return zero values and the setters do nothing.
 */
#include "cadcore/kernel/object.h"

#include <algorithm>
#include <array>

// Sets the slot count for objects built afterwards; a negative value counts as zero.
int m_iUserCount = 0;
long* m_lIcolor_List = nullptr;

Dw_Object::Dw_Object() : Dw_Object(nullptr) {}

namespace {

// What a const read of slots never written sees: as many -1 as an object
// made with a count up to this has slots.
constexpr int kSharedUnsetSlots = 64;

std::int32_t const* unset_slots() {
  static auto const block = [] {
    std::array<std::int32_t, kSharedUnsetSlots> slots;
    slots.fill(-1);
    return slots;
  }();
  return block.data();
}

}  // namespace

// user_count_ is fixed here; changing m_iUserCount later does not affect objects that already
// exist.
Dw_Object::Dw_Object(Dw_Object* owner) : user_count_(std::max(m_iUserCount, 0)) {
  // More slots than the shared block holds: made at once, as const reads
  // could not see them otherwise.
  if (user_count_ > kSharedUnsetSlots) user_data();
  // Creation is recorded last, after the slots are set up.
  create_cmd(owner);
}

std::int32_t* Dw_Object::user_data() {
  // Allocated once only, and never when the count is zero.
  if (user_data_ == nullptr && user_count_ > 0) {
    user_data_ = std::make_unique<std::int32_t[]>(static_cast<size_t>(user_count_));
    std::fill_n(user_data_.get(), user_count_, -1);
  }
  return user_data_.get();
}

std::int32_t const* Dw_Object::user_data() const {
  // For a count of 64 or less, the shared block stands in. For example, a count of 10 reads the
  // first 10 of its 64 -1s.
  if (user_data_ != nullptr || user_count_ == 0) return user_data_.get();
  return unset_slots();
}

Dw_Object::~Dw_Object() = default;

bool Dw_Object::copy_to(Dw_Object*& target) {
  // A null target counts as success.
  if (target == nullptr) return true;
  target->user_flag_ = user_flag_;
  target->color_index_ = color_index_;
  target->show_direction_ = show_direction_;
  target->show_key_points_ = show_key_points_;
  target->obj_tag_ = obj_tag_;
  target->obj_flag_ = obj_flag_;
  // Only slots both objects have are touched: counts 8 and 5 copy 5. A source with no slots resets
  // the target's allocated slots to -1.
  int const shared = std::min(user_count_, target->user_count_);
  if (user_data_ != nullptr)
    std::copy_n(user_data_.get(), shared, target->user_data());
  else if (target->user_data_ != nullptr)
    std::fill_n(target->user_data_.get(), shared, -1);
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

// Geometry, text, pictures, containers and group-of-all types are the ones drawn.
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
  // Also gives -1 while the slots were never allocated, even inside the count.
  if (i < 0 || i >= user_count_ || user_data_ == nullptr) return -1;
  return user_data_[i];
}
