// Sub-commands that move objects between the drawing's lists and containers.
#include "cadcore/undo/entity_commands.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/object_list.h"

#include <algorithm>

namespace {

bool is_container(Dw_Object* o) {
  return o != nullptr &&
         (o->object_id() == Dw_Object::kGroup || o->object_id() == Dw_Object::kBlockNew);
}

// Takes obj out of its owner's member list; false when it was not there.
bool remove_from_owner(Dw_Object* owner, Dw_Object* obj) {
  if (Gk_Void_List* members = dw_container_members(owner)) return members->removeValue(obj);
  if (Dw_Object_List* entities = dw_block_entities(owner)) return entities->remove(obj);
  return false;
}

void add_to_owner(Dw_Object* owner, Dw_Object* obj) {
  if (Gk_Void_List* members = dw_container_members(owner))
    members->add(obj);
  else if (Dw_Object_List* entities = dw_block_entities(owner))
    entities->add_tail(obj);
}

// Takes obj out of the owner's member list, or out of the list without owner.
bool take_out(Dw_Object* owner, Dw_Object_List* list, Dw_Object* obj) {
  if (owner != nullptr) return remove_from_owner(owner, obj);
  return list != nullptr && list->remove(obj);
}

void put_back(Dw_Object* owner, Dw_Object_List* list, Dw_Object* obj) {
  if (owner != nullptr)
    add_to_owner(owner, obj);
  else if (list != nullptr)
    list->add_tail(obj);
}

void show(Dw_Object* o) {
  if (o != nullptr && o->is_drawable()) static_cast<Dw_Drawable*>(o)->flag(Dw_Drawable::kShown);
}

// An object nobody holds any more: in neither the list nor any other list.
// Every list marks what it links, so an unmarked object is in none of them;
// no walk of the list is needed (freeing a long history would be quadratic).
bool is_orphan(Dw_Object* o) {
  return !o->is_linked();
}

// Puts obj at index in list, or at the end when the index is unknown or past
// it. An object already in a list stays where it is.
void put_at(Dw_Object_List* list, Dw_Object* obj, long index) {
  if (list == nullptr || obj == nullptr || obj->is_linked()) return;
  if (index < 0 || index >= list->count())
    list->add_tail(obj);
  else
    list->insert(obj, list->get(static_cast<int>(index)));
}

void note_place(Dw_List_Places& places, Dw_Object_List* list, Dw_Object* obj) {
  long const at = list != nullptr ? list->find(obj) : -1;
  if (at >= 0) places.emplace_back(at, obj);
}

bool is_noted(Dw_List_Places const& places, Dw_Object* obj) {
  return std::any_of(places.begin(), places.end(), [&](auto const& p) { return p.second == obj; });
}

// Puts members back into list: the noted ones where they stood, lowest index
// first so that each finds in front of it what stood there before; the others
// at the end, in member order.
void restore_members(Dw_Object_List* list, Dw_List_Places places, Gk_Void_List const& members) {
  std::sort(places.begin(), places.end(),
            [](auto const& a, auto const& b) { return a.first < b.first; });
  for (auto const& [at, obj] : places) put_at(list, obj, at);
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (!is_noted(places, m)) put_at(list, m, -1);
  }
}

// The index of obj among its owner's members, -1 when it is not there.
long place_in_owner(Dw_Object* owner, Dw_Object* obj) {
  if (Gk_Void_List* members = dw_container_members(owner)) return members->find(obj);
  if (Dw_Object_List* entities = dw_block_entities(owner)) return entities->find(obj);
  return -1;
}

void put_in_owner_at(Dw_Object* owner, Dw_Object* obj, long index) {
  if (Gk_Void_List* members = dw_container_members(owner)) {
    if (members->contains(obj)) return;
    if (index < 0 || !members->insert(obj, static_cast<int>(index))) members->add(obj);
  } else if (Dw_Object_List* entities = dw_block_entities(owner)) {
    put_at(entities, obj, index);
  }
}

template <typename F>
void for_each_member(Dw_Object* container, F f) {
  Gk_Void_List* members = dw_container_members(container);
  if (members == nullptr) return;
  Gk_Void_List copy(*members);  // f may change the member list
  for (Gk_Void_Node* n = copy.head(); n != nullptr; n = n->next())
    f(static_cast<Dw_Object*>(n->entity()));
}

}  // namespace

// ---- creation ----------------------------------------------------------------

Dw_Create_Cmd::Dw_Create_Cmd(Dw_Object_List* list, Dw_Object* object, Dw_Object* owner)
    : list_(list), object_(object), owner_(owner) {}

Dw_Create_Cmd::~Dw_Create_Cmd() {
  // Only an object that undo took out of the drawing belongs to the command;
  // records that live in other lists (layers, line types) stay with them.
  if (alive_ != 0 || object_ == nullptr || !taken_out_) return;
  // A block group's members went back where it was; a group keeps its own
  // and frees those that are not in the drawing when it dies.
  if (object_->object_id() == Dw_Object::kBlockNew) dw_container_members(object_)->clear();
  if (is_orphan(object_)) delete object_;
}

bool Dw_Create_Cmd::holds_any(Dw_Object_Test const& test) const {
  if (alive_ != 0 || !taken_out_ || object_ == nullptr) return false;
  // A block group's members went back to the drawing and are not ours.
  if (object_->object_id() == Dw_Object::kBlockNew) return test(object_);
  return tree_passes(object_, test);
}

void Dw_Create_Cmd::undo(Dw_Drawing* drawing, Gk_Void_List&) {
  if (object_ == nullptr) return;
  Dw_Object::Dw_ID id = object_->object_id();
  if (id == Dw_Object::kBlock) {
    if (drawing != nullptr && drawing->block_list().remove(object_)) {
      taken_out_ = true;
      alive_ = 0;
    }
    return;
  }
  alive_ = 0;
  // Redo puts it back at the same place.
  if (owner_ == nullptr && list_ != nullptr) place_ = list_->find(object_);
  taken_out_ = take_out(owner_, list_, object_);
  if (id != Dw_Object::kBlockNew) return;
  // The block group's members take its place again.
  for_each_member(object_, [&](Dw_Object* m) {
    if (owner_ == nullptr) show(m);
    put_back(owner_, list_, m);
  });
}

void Dw_Create_Cmd::redo(Dw_Drawing* drawing, Gk_Void_List&) {
  if (object_ == nullptr) return;
  alive_ = 1;
  if (!taken_out_) return;  // undo found it elsewhere and left it there
  taken_out_ = false;
  if (object_->object_id() == Dw_Object::kBlock) {
    if (drawing != nullptr) drawing->block_list().add_tail(object_);
    return;
  }
  if (owner_ == nullptr)
    put_at(list_, object_, place_);
  else
    put_back(owner_, list_, object_);
  if (!is_container(object_)) return;
  // The members live inside the container again.
  for_each_member(object_, [&](Dw_Object* m) { take_out(owner_, list_, m); });
}

// ---- deletion ----------------------------------------------------------------

// Recorded before the object leaves the list: undo puts it back there.
Dw_Delete_Cmd::Dw_Delete_Cmd(Dw_Object_List* list, Dw_Object* object)
    : Dw_Delete_Cmd(list, object,
                    list != nullptr && object != nullptr ? list->find(object) : -1) {}

Dw_Delete_Cmd::Dw_Delete_Cmd(Dw_Object_List* list, Dw_Object* object, long place)
    : list_(list), object_(object), place_(place) {}

Dw_Delete_Cmd::~Dw_Delete_Cmd() {
  if (deleted_ == 0 || object_ == nullptr) return;
  deleted_ = 0;
  // A deleted container dies with the members that are not back in the
  // drawing (its own destructor keeps those that the drawing holds).
  if (is_orphan(object_)) delete object_;
}

bool Dw_Delete_Cmd::holds_any(Dw_Object_Test const& test) const {
  return deleted_ != 0 && tree_passes(object_, test);
}

bool Dw_Delete_Cmd::can_undo() const {
  return object_ == nullptr || list_ == nullptr || (deleted_ != 0 && !object_->is_linked());
}

bool Dw_Delete_Cmd::can_redo() const {
  if (object_ == nullptr || list_ == nullptr) return true;
  // In its list, or in none (a broken-up group that an earlier step of the
  // command unlinked): never one that another list holds now.
  return deleted_ == 0 && (object_->is_held_by(list_) || !object_->is_linked());
}

void Dw_Delete_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  if (object_ == nullptr || list_ == nullptr || deleted_ == 0) return;
  deleted_ = 0;
  if (object_->is_drawable()) {
    auto* d = static_cast<Dw_Drawable*>(object_);
    d->flag(Dw_Drawable::kShown);
    d->general().visibility(true);
  }
  put_at(list_, object_, place_);
}

void Dw_Delete_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  if (object_ == nullptr || list_ == nullptr || deleted_ != 0) return;
  long const at = list_->find(object_);
  if (at >= 0) place_ = at;
  list_->remove(object_);
  deleted_ = 1;
}

// ---- grouping ----------------------------------------------------------------

Dw_Make_Group_Cmd::Dw_Make_Group_Cmd(Dw_Object_List* list, Gk_Void_List* group_members,
                                     Gk_Void_List const& members)
    : list_(list), group_members_(group_members), members_(members) {
  // Recorded while the members are still in the list, undo puts each back
  // where it stood; recorded after they left, it can only append them.
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next())
    note_place(places_, list_, static_cast<Dw_Object*>(n->entity()));
}

bool Dw_Make_Group_Cmd::can_undo() const {
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (m->is_held_by(list_)) return false;
    if (group_members_ != nullptr && !group_members_->contains(m)) return false;
  }
  return true;
}

bool Dw_Make_Group_Cmd::can_redo() const {
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (list_ != nullptr && !m->is_held_by(list_)) return false;
    if (group_members_ != nullptr && group_members_->contains(m)) return false;
  }
  return true;
}

void Dw_Make_Group_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  if (group_members_ != nullptr)
    for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next())
      group_members_->removeValue(n->entity());
  restore_members(list_, places_, members_);
}

void Dw_Make_Group_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  places_.clear();
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next())
    note_place(places_, list_, static_cast<Dw_Object*>(n->entity()));
  for (Gk_Void_Node* n = members_.head(); n != nullptr; n = n->next()) {
    auto* m = static_cast<Dw_Object*>(n->entity());
    if (list_ != nullptr) list_->remove(m);
    if (group_members_ != nullptr) group_members_->add(m);
  }
}

Dw_Explode_Cmd::Dw_Explode_Cmd(Dw_Object_List* list, Dw_Object* group)
    : list_(list), group_(group) {}

void Dw_Explode_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  if (list_ == nullptr || group_ == nullptr || group_->object_id() != Dw_Object::kGroup) return;
  places_.clear();
  for_each_member(group_, [&](Dw_Object* m) { note_place(places_, list_, m); });
  for_each_member(group_, [&](Dw_Object* m) { list_->remove(m); });
}

void Dw_Explode_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  if (list_ == nullptr || group_ == nullptr || group_->object_id() != Dw_Object::kGroup) return;
  restore_members(list_, places_, *dw_container_members(group_));
}

Dw_Break_Cmd::Dw_Break_Cmd(Dw_Object_List* list, Dw_Object* container, Dw_Object* owner)
    : Dw_Break_Cmd(list, container, owner,
                   owner == nullptr && list != nullptr && container != nullptr
                       ? list->find(container)
                       : -1) {}

Dw_Break_Cmd::Dw_Break_Cmd(Dw_Object_List* list, Dw_Object* container, Dw_Object* owner,
                           long list_place)
    : list_(list), container_(container), owner_(owner) {
  // Recorded before the break: where the container stood.
  if (owner_ != nullptr)
    place_ = place_in_owner(owner_, container_);
  else if (list_ != nullptr && container_ != nullptr)
    place_ = list_place;
}

Dw_Break_Cmd::~Dw_Break_Cmd() {
  // While the break is in force the members live in the drawing, not in the
  // group; once undone they are the group's own again and must stay listed.
  if (!broken_ || container_ == nullptr || container_->object_id() != Dw_Object::kGroup) return;
  dw_container_members(container_)->clear();
  // A group broken inside its owner left the owner's members, and no later
  // step deletes it: nothing but this record holds it any more.
  if (owner_ != nullptr && !container_->is_linked()) delete container_;
}

void Dw_Break_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  if (!is_container(container_) || !broken_) return;
  member_places_.clear();
  if (owner_ == nullptr)
    for_each_member(container_, [&](Dw_Object* m) { note_place(member_places_, list_, m); });
  for_each_member(container_, [&](Dw_Object* m) { take_out(owner_, list_, m); });
  // A later step of the command (the container's deletion) may have put it
  // back already; otherwise it goes back where it stood.
  if (owner_ != nullptr) {
    put_back_ = place_in_owner(owner_, container_) < 0;
    if (put_back_) put_in_owner_at(owner_, container_, place_);
  } else {
    put_back_ = !container_->is_linked();
    if (put_back_) put_at(list_, container_, place_);
  }
  broken_ = false;
}

void Dw_Break_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  if (!is_container(container_) || broken_) return;
  if (Gk_Void_List* siblings = owner_ != nullptr ? dw_container_members(owner_) : nullptr) {
    // The members take the container's place among its siblings.
    int at = siblings->find(container_);
    if (at >= 0)
      siblings->removeAt(at);
    else
      at = siblings->count();
    for_each_member(container_, [&](Dw_Object* m) { siblings->insert(m, at++); });
  } else if (owner_ != nullptr) {
    take_out(owner_, list_, container_);
    for_each_member(container_, [&](Dw_Object* m) { put_back(owner_, list_, m); });
  } else {
    if (put_back_) take_out(owner_, list_, container_);
    restore_members(list_, member_places_, *dw_container_members(container_));
  }
  broken_ = true;
}

// ---- colour ------------------------------------------------------------------

Dw_Color_Cmd::Dw_Color_Cmd(Dw_Object_List* list, Dw_Object* object, int old_index, int new_index)
    : list_(list), object_(object), old_index_(old_index), new_index_(new_index) {}

void Dw_Color_Cmd::apply(int index) {
  if (object_ == nullptr || object_->object_id() == Dw_Object::kBlock) return;
  // The index may come from a file: only a valid one selects a table colour.
  bool has_colour = m_lIcolor_List != nullptr && index >= 0 && index < kColorTableSize;
  auto recolour = [&](Dw_Object* o) {
    o->SetColor(index, false);
    if (has_colour && o->is_drawable())
      static_cast<Dw_Drawable*>(o)->general().display_color(m_lIcolor_List[index]);
  };
  if (object_->object_id() == Dw_Object::kGroup) for_each_member(object_, recolour);
  recolour(object_);
}

void Dw_Color_Cmd::undo(Dw_Drawing*, Gk_Void_List&) {
  apply(old_index_);
}
void Dw_Color_Cmd::redo(Dw_Drawing*, Gk_Void_List&) {
  apply(new_index_);
}
