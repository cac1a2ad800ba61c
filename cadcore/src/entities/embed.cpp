// The embedded container and the group of all.
#include "cadcore/entities/group.h"
#include "entities/container_rules.h"

// ---- embedded container ------------------------------------------------------------

Dw_Embed::Dw_Embed(Dw_Embed const& other) : Dw_Container() {
  *this = other;
}

Dw_Embed& Dw_Embed::operator=(Dw_Embed const& other) {
  if (this == &other) return *this;
  Dw_Object* self = this;
  // copy_to is called on other, hence the const_cast, with this as its target, so the drawable's
  // fields flow from other into this before the container fields are assigned.
  const_cast<Dw_Embed&>(other).Dw_Drawable::copy_to(self);
  members_ = other.members_;
  base_ = other.base_;
  back_color_ = other.back_color_;
  value1_ = other.value1_;
  second_list_ = other.second_list_;
  value2_ = other.value2_;
  return *this;
}

void Dw_Embed::base_pt(Gk_Pt& p) {
  bakup();
  base_ = p;
}

// Without a target, a new embed is made that holds copies of every member. A target of another
// kind is left unchanged, and true is still returned.
bool Dw_Embed::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    auto* copy = new Dw_Embed();
    clone_members_into(copy->members_);
    target = copy;
    return true;
  }
  if (target->object_id() != kEmbed) return true;
  // Member by member into the target's member at the same index.
  Gk_Void_List& theirs = static_cast<Dw_Embed*>(target)->members_;
  // Pairs members by position. With members A and B and a target list holding only X, A copies
  // into X in place. B finds no entry at index 1, so the object it makes is put at index 1. A null
  // member still advances i, which keeps the indexes aligned.
  int i = 0;
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next(), ++i) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m == nullptr) continue;
    auto* into = static_cast<Dw_Object*>(theirs.get(i));
    bool const made = into == nullptr;
    if (m->copy_to(into) && made && into != nullptr) theirs.put(into, i);
  }
  return true;
}

double Dw_Embed::get_real(int key) {
  return container_get_real(key);
}

void Dw_Embed::set_real(long key, double value) {
  container_set_real(key, value);
}

void Dw_Embed::set_string(long key, char const* value) {
  // A null value and key -302 are dropped before the drawable sees them.
  if (value == nullptr || key == -302) return;
  Dw_Drawable::set_string(key, value);
}

// The embed is hit on its extents box alone, and its overall rectangle is left as it is; the group
// of all passes true instead.
bool Dw_Embed::pick(Gk_Pt const& cursor, Gk_Pt_List&, double, Gk_Pt& hit, int&, int&) {
  return pick_inside(cursor, hit, false);
}

void Dw_Embed::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  dw_draw_members(*this, members_, dc, qdc, t);
}

// ---- group of all ------------------------------------------------------------------

Dw_GroupAll::Dw_GroupAll(Dw_GroupAll const& other) : Dw_Container() {
  *this = other;
}

Dw_GroupAll& Dw_GroupAll::operator=(Dw_GroupAll const& other) {
  if (this == &other) return *this;
  Dw_Object* self = this;
  const_cast<Dw_GroupAll&>(other).Dw_Drawable::copy_to(self);
  members_ = other.members_;
  base_ = other.base_;
  back_color_ = other.back_color_;
  value1_ = other.value1_;
  second_list_ = other.second_list_;
  value2_ = other.value2_;
  return *this;
}

Dw_GroupAll::~Dw_GroupAll() {
  // Members that the drawing's entity list holds outlive the group of all; the rest are deleted
  // with it.
  delete_members_outside_drawing(members_);
}

void Dw_GroupAll::base_pt(Gk_Pt& p) {
  bakup();
  base_ = p;
}

// A target of another kind receives only the drawable fields. Otherwise the target's member list
// is emptied and refilled with fresh copies, and the drawable fields are copied last.
bool Dw_GroupAll::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_GroupAll();
  } else if (target->object_id() != kGroupAll) {
    return Dw_Drawable::copy_to(target);
  }
  auto* t = static_cast<Dw_GroupAll*>(target);
  t->members_.clear();
  clone_members_into(t->members_);
  Dw_Drawable::copy_to(target);
  return true;
}

bool Dw_GroupAll::pick(Gk_Pt const& cursor, Gk_Pt_List&, double, Gk_Pt& hit, int&, int&) {
  return pick_inside(cursor, hit, true);
}

void Dw_GroupAll::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  dw_draw_members(*this, members_, dc, qdc, t);
}
