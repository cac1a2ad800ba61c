#include "geomkit/lists/void_list.h"

#include <new>

Gk_Void_List::Gk_Void_List(const Gk_Void_List& src) {
  append(src);
}

Gk_Void_List& Gk_Void_List::operator=(const Gk_Void_List& src) {
  // Emptying first would lose everything when assigning a list to itself.
  if (&src != this) {
    emptyYourself();
    append(src);
  }
  return *this;
}

Gk_Void_List::~Gk_Void_List() {
  emptyYourself();
}

Gk_Void_List::Chain Gk_Void_List::chain() const {
  auto* self = const_cast<Gk_Void_List*>(this);
  return Chain(self->head_, self->tail_, &self->count_);
}

void Gk_Void_List::emptyYourself() {
  chain().delete_all();
}

Gk_Void_Node* Gk_Void_List::node_at(int i) const {
  return i < count_ ? chain().at(i) : nullptr;
}

bool Gk_Void_List::contains(void* p) const {
  return find(p) >= 0;
}

int Gk_Void_List::find(void* p) const {
  int i = 0;
  for (const Gk_Void_Node* n = head_; n != nullptr; n = n->next(), ++i) {
    if (n->entity() == p) return i;
  }
  return -1;
}

void* Gk_Void_List::first() const {
  return head_ ? head_->entity() : nullptr;
}

void* Gk_Void_List::last() const {
  return tail_ ? tail_->entity() : nullptr;
}

void* Gk_Void_List::get(int i) const {
  const Gk_Void_Node* n = node_at(i);
  return n ? n->entity() : nullptr;
}

// A fresh node for p in front of `before`, or at the tail when `before` is null.
bool Gk_Void_List::link(void* p, Gk_Void_Node* before) {
  auto* node = new (std::nothrow) Gk_Void_Node(p);
  if (node == nullptr) return false;
  chain().insert_before(node, before);
  return true;
}

bool Gk_Void_List::add(void* p) {
  return link(p, nullptr);
}

bool Gk_Void_List::addHead(void* p) {
  return link(p, head_);
}

bool Gk_Void_List::insert(void* p, int i) {
  // A negative index would link a node in front of the head without
  // making it the head; refuse it rather than corrupt the list.
  if (i < 0) return false;
  return link(p, node_at(i));  // past the end: null, the tail end
}

bool Gk_Void_List::insert(void* p, Gk_Void_Node* before) {
  return before != nullptr && link(p, before);
}

bool Gk_Void_List::put(void* p, int i) {
  if (i > count_ - 1) return add(p);
  if (Gk_Void_Node* n = node_at(i)) n->entity(p);
  return true;
}

bool Gk_Void_List::removeAt(int i) {
  Gk_Void_Node* n = node_at(i);
  if (n == nullptr) return false;
  remove_node(n);
  return true;
}

bool Gk_Void_List::removeValue(void* p) {
  Gk_Void_Node* n = chain().find_if([p](Gk_Void_Node const& node) { return node.entity() == p; });
  if (n == nullptr) return false;
  remove_node(n);
  return true;
}

Gk_Void_Node* Gk_Void_List::remove_node(Gk_Void_Node* node) {
  if (node == nullptr) return nullptr;
  Gk_Void_Node* next = node->next();
  chain().unlink(node);
  delete node;
  return next;
}

bool Gk_Void_List::addIfAbsent(void* p) {
  if (contains(p)) return false;
  return add(p);
}

void Gk_Void_List::copy(Gk_Void_List& dest) const {
  if (&dest != this) dest = *this;
}

void Gk_Void_List::append(const Gk_Void_List& src) {
  // Walk only the nodes present at the start, so appending a list to itself
  // doubles it instead of running forever.
  int remaining = src.count_;
  for (const Gk_Void_Node* n = src.head_; n != nullptr && remaining > 0;
       n = n->next(), --remaining) {
    if (!add(n->entity())) return;
  }
}

void Gk_Void_List::reverse() {
  chain().reverse();
}
