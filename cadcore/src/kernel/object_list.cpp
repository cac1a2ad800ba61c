#include "cadcore/kernel/object_list.h"

Dw_Object_List::Chain Dw_Object_List::chain() const {
  auto* self = const_cast<Dw_Object_List*>(this);
  return Chain(self->head_, self->tail_, &self->count_);
}

Dw_Object* Dw_Object_List::get(int i) const {
  return chain().at(i);
}

long Dw_Object_List::find(Dw_Object const* obj) const {
  if (obj == nullptr) return -1;
  // Searched from both ends at once, so that taking the newest objects back
  // first, as undo does, finds each at once instead of after the whole list.
  Dw_Object const* back = tail_;
  long from_back = 0;
  long index = 0;
  for (Dw_Object const* front = head_; front != nullptr; front = front->next(), ++index) {
    if (front == obj) return index;
    if (back == obj) return count_ - 1 - from_back;
    if (back != nullptr) {
      back = back->prev();
      ++from_back;
    }
  }
  return -1;
}

void Dw_Object_List::add_tail(Dw_Object* obj) {
  if (obj == nullptr || obj == tail_) return;
  chain().push_back(obj);
  obj->list_ = this;
}

void Dw_Object_List::add_head(Dw_Object* obj) {
  if (obj == nullptr || obj == head_) return;
  chain().push_front(obj);
  obj->list_ = this;
}

void Dw_Object_List::insert(Dw_Object* obj, Dw_Object* before) {
  if (before == nullptr || before == head_) {
    add_head(obj);
    return;
  }
  if (obj == nullptr) return;
  chain().insert_before(obj, before);
  obj->list_ = this;
}

void Dw_Object_List::insert(Dw_Object* obj, int index) {
  if (index <= 0 || index >= count_) {
    add_head(obj);
    return;
  }
  insert(obj, get(index));
}

void Dw_Object_List::unlink(Dw_Object* obj) {
  if (obj->list_ == this) obj->list_ = nullptr;
  chain().unlink(obj);
  if (count_ <= 0) chain().clear();
}

bool Dw_Object_List::remove(Dw_Object* obj) {
  if (obj == nullptr || is_empty() || !contains(obj)) return false;
  // The object's own links keep their old values: callers walking the list
  // may still step to the following member.
  unlink(obj);
  return true;
}

bool Dw_Object_List::remove_all() {
  chain().clear();
  return true;
}

void Dw_Object_List::kill_head() {
  if (Dw_Object* o = head_) {
    unlink(o);
    delete o;
  }
}

void Dw_Object_List::kill_tail() {
  if (Dw_Object* o = tail_) {
    unlink(o);
    delete o;
  }
}

void Dw_Object_List::kill_object(Dw_Object* obj) {
  if (remove(obj)) delete obj;
}

void Dw_Object_List::kill_all() {
  // One member at a time, unlinked before it dies, so that a destructor that
  // looks at this list never meets a deleted member.
  while (head_ != nullptr) kill_head();
}
