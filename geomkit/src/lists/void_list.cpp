/*
 * A doubly linked list of untyped pointers whose nodes it allocates and frees. Every insertion
 * goes through link_before and every removal through unlink, and these keep head_, tail_ and
 * count_ in step. Index access walks from the head, so reaching entry i costs i steps. Node
 * allocation uses nothrow new, and a failure shows up as a false return with the list unchanged.
 */
#include "geomkit/lists/void_list.h"

#include <new>
#include <utility>

Gk_Void_List::Gk_Void_List(const Gk_Void_List& src) {
  // The copy holds the same entity pointers as src, in new nodes.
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

void Gk_Void_List::emptyYourself() {
  // The successor is read before the node is deleted, because the node cannot be read afterwards.
  Gk_Void_Node* n = head_;
  while (n != nullptr) {
    Gk_Void_Node* next = n->next();
    delete n;
    n = next;
  }
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

Gk_Void_Node* Gk_Void_List::node_at(int i) const {
  // Any index outside 0 to count_−1 gives null, which get and removeAt turn into null and false.
  if (i < 0 || i > count_ - 1) return nullptr;
  Gk_Void_Node* n = head_;
  for (; i > 0 && n != nullptr; --i) n = n->next();
  return n;
}

bool Gk_Void_List::contains(void* p) const {
  // Matches by pointer identity and reports the first match.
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

// Links a fresh node in front of `before`, or at the tail when `before` is null.
void Gk_Void_List::link_before(Gk_Void_Node* node, Gk_Void_Node* before) {
  if (before == nullptr) {
    node->previous(tail_);
    node->next(nullptr);
    if (tail_)
      tail_->next(node);
    else
      head_ = node;
    tail_ = node;
  } else {
    // When before was the head, prev is null and the new node becomes the head.
    Gk_Void_Node* prev = before->previous();
    node->previous(prev);
    node->next(before);
    before->previous(node);
    if (prev)
      prev->next(node);
    else
      head_ = node;
  }
  ++count_;
}

void Gk_Void_List::unlink(Gk_Void_Node* node) {
  // The node's own links are left as they were. The caller deletes it, and it must belong to this
  // list.
  Gk_Void_Node* prev = node->previous();
  Gk_Void_Node* next = node->next();
  if (prev)
    prev->next(next);
  else
    head_ = next;
  if (next)
    next->previous(prev);
  else
    tail_ = prev;
  --count_;
}

bool Gk_Void_List::add(void* p) {
  // Returns false on allocation failure, leaving the list untouched.
  auto* node = new (std::nothrow) Gk_Void_Node(p);
  if (node == nullptr) return false;
  link_before(node, nullptr);
  return true;
}

bool Gk_Void_List::addHead(void* p) {
  auto* node = new (std::nothrow) Gk_Void_Node(p);
  if (node == nullptr) return false;
  link_before(node, head_);
  return true;
}

bool Gk_Void_List::insert(void* p, int i) {
  // A negative index would link a node in front of the head without
  // making it the head; refuse it rather than corrupt the list.
  if (i < 0) return false;
  // An index at or past the end appends. With three entries, inserting at 7 puts the value at
  // index 3.
  if (i > count_ - 1) return add(p);
  auto* node = new (std::nothrow) Gk_Void_Node(p);
  if (node == nullptr) return false;
  // Here 0 ≤ i < count_, so node_at finds a node, and the new node takes index i.
  link_before(node, node_at(i));
  return true;
}

// before is assumed to be a node of this list; nothing checks it.
bool Gk_Void_List::insert(void* p, Gk_Void_Node* before) {
  if (before == nullptr) return false;
  auto* node = new (std::nothrow) Gk_Void_Node(p);
  if (node == nullptr) return false;
  link_before(node, before);
  return true;
}

bool Gk_Void_List::put(void* p, int i) {
  // Replaces the stored pointer without freeing the old one. A negative index changes nothing yet
  // still returns true.
  if (i > count_ - 1) return add(p);
  if (Gk_Void_Node* n = node_at(i)) n->entity(p);
  return true;
}

bool Gk_Void_List::removeAt(int i) {
  Gk_Void_Node* n = node_at(i);
  if (n == nullptr) return false;
  unlink(n);
  delete n;
  return true;
}

bool Gk_Void_List::removeValue(void* p) {
  // Only the first entry equal to p is removed.
  for (Gk_Void_Node* n = head_; n != nullptr; n = n->next()) {
    if (n->entity() == p) {
      unlink(n);
      delete n;
      return true;
    }
  }
  return false;
}

Gk_Void_Node* Gk_Void_List::remove_node(Gk_Void_Node* node) {
  // Returns the successor so a caller can keep walking while it deletes, as remove_error_segment
  // does.
  if (node == nullptr) return nullptr;
  Gk_Void_Node* next = node->next();
  unlink(node);
  delete node;
  return next;
}

bool Gk_Void_List::addIfAbsent(void* p) {
  // Costs a full scan on every call.
  if (contains(p)) return false;
  return add(p);
}

void Gk_Void_List::copy(Gk_Void_List& dest) const {
  // Assigns into dest, so dest's old nodes are freed first.
  if (&dest != this) dest = *this;
}

void Gk_Void_List::append(const Gk_Void_List& src) {
  // Walk only the nodes present at the start, so appending a list to itself
  // doubles it instead of running forever.
  int remaining = src.count_;
  for (const Gk_Void_Node* n = src.head_; n != nullptr && remaining > 0;
       n = n->next(), --remaining) {
    // Stops at the first allocation failure, leaving the entries added so far.
    if (!add(n->entity())) return;
  }
}

void Gk_Void_List::reverse() {
  // Swaps each node's links and moves on through the saved old successor.
  for (Gk_Void_Node* n = head_; n != nullptr;) {
    Gk_Void_Node* next = n->next();
    Gk_Void_Node* prev = n->previous();
    n->next(prev);
    n->previous(next);
    n = next;
  }
  std::swap(head_, tail_);
}
