#include "cadcore/kernel/object_list.h"

#include <atomic>

std::uint64_t Dw_Object_List::next_layout() {
  // One counter for all lists, so that no two lists ever share a value.
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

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

long Dw_Object_List::find_near(Dw_Object const* obj, Dw_Object const* known,
                               long known_index) const {
  if (obj == nullptr) return -1;
  if (known == nullptr || known_index < 0 || known_index >= count_) return find(obj);
  // Four walkers a step each: on from the known member, back from it, and
  // in from both ends. After count_ steps the one from the head has seen all.
  Dw_Object const* ahead = known;
  Dw_Object const* behind = known->prev();
  Dw_Object const* front = head_;
  Dw_Object const* back = tail_;
  for (long step = 0; step < count_; ++step) {
    if (ahead == obj) return known_index + step;
    if (behind == obj) return known_index - 1 - step;
    if (front == obj) return step;
    if (back == obj) return count_ - 1 - step;
    if (ahead != nullptr) ahead = ahead->next();
    if (behind != nullptr) behind = behind->prev();
    if (front != nullptr) front = front->next();
    if (back != nullptr) back = back->prev();
  }
  return -1;
}

long Dw_List_Finder::find(Dw_Object_List const* list, Dw_Object const* obj) {
  if (list == nullptr || obj == nullptr) return -1;
  bool const still_known = list == list_ && list->layout() == layout_;
  long const at = still_known ? list->find_near(obj, last_, last_index_) : list->find(obj);
  if (at >= 0) {
    list_ = list;
    last_ = obj;
    last_index_ = at;
    layout_ = list->layout();
  }
  return at;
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
  layout_ = next_layout();
}

void Dw_Object_List::insert(Dw_Object* obj, Dw_Object* before) {
  if (before == nullptr || before == head_) {
    add_head(obj);
    return;
  }
  if (obj == nullptr) return;
  chain().insert_before(obj, before);
  obj->list_ = this;
  layout_ = next_layout();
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
  layout_ = next_layout();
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
  layout_ = next_layout();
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
