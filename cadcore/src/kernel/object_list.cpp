#include "cadcore/kernel/object_list.h"

Dw_Object* Dw_Object_List::get(int i) const {
  if (i < 0) return nullptr;
  Dw_Object* o = head_;
  for (; o != nullptr && i > 0; --i) o = o->next();
  return o;
}

long Dw_Object_List::find(Dw_Object const* obj) const {
  if (obj == nullptr) return -1;
  long i = 0;
  for (Dw_Object* o = head_; o != nullptr; o = o->next(), ++i)
    if (o == obj) return i;
  return -1;
}

void Dw_Object_List::add_tail(Dw_Object* obj) {
  if (obj == nullptr || obj == tail_) return;
  obj->prev(tail_);
  obj->next(nullptr);
  obj->list_ = this;
  if (tail_ != nullptr)
    tail_->next(obj);
  else
    head_ = obj;
  tail_ = obj;
  ++count_;
}

void Dw_Object_List::add_head(Dw_Object* obj) {
  if (obj == nullptr || obj == head_) return;
  obj->next(head_);
  obj->prev(nullptr);
  obj->list_ = this;
  if (head_ != nullptr)
    head_->prev(obj);
  else
    tail_ = obj;
  head_ = obj;
  ++count_;
}

void Dw_Object_List::insert(Dw_Object* obj, Dw_Object* before) {
  if (before == nullptr || before == head_) {
    add_head(obj);
    return;
  }
  if (obj == nullptr) return;
  Dw_Object* after = before->prev();
  obj->prev(after);
  obj->next(before);
  obj->list_ = this;
  if (after != nullptr) after->next(obj);
  before->prev(obj);
  ++count_;
}

void Dw_Object_List::insert(Dw_Object* obj, int index) {
  if (index <= 0 || index >= count_) {
    add_head(obj);
    return;
  }
  insert(obj, get(index));
}

void Dw_Object_List::unlink(Dw_Object* obj) {
  Dw_Object* p = obj->prev();
  Dw_Object* n = obj->next();
  if (obj->list_ == this) obj->list_ = nullptr;
  if (p != nullptr)
    p->next(n);
  else
    head_ = n;
  if (n != nullptr)
    n->prev(p);
  else
    tail_ = p;
  --count_;
  if (count_ <= 0) {
    head_ = tail_ = nullptr;
    count_ = 0;
  }
}

bool Dw_Object_List::remove(Dw_Object* obj) {
  if (obj == nullptr || is_empty() || !contains(obj)) return false;
  // The object's own links keep their old values: callers walking the list
  // may still step to the following member.
  unlink(obj);
  return true;
}

bool Dw_Object_List::remove_all() {
  head_ = tail_ = nullptr;
  count_ = 0;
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
