// The one doubly linked list of nodes that carry their own links.
//
// The suite's lists keep their head, tail and count as fields of the class
// that owns the list, where record layouts put them (some lists have no tail
// or no count, two are rings). A Gk_Intrusive_List binds to those fields for
// the time of a call and does all the linking, so that every list links,
// unlinks, walks and frees its nodes by the same code. It never allocates;
// it deletes only in delete_all.
#pragma once

#include <cstddef>
#include <utility>

// How a node's links are read and written. The default fits nodes with
// next() / prev() and the setters next(n) / prev(n); a node whose accessors
// are named otherwise gets a specialisation beside its class.
template <class Node>
struct Gk_Node_Links {
  static Node* next(Node const& n) { return n.next(); }
  static Node* prev(Node const& n) { return n.prev(); }
  static void next(Node& n, Node* v) { n.next(v); }
  static void prev(Node& n, Node* v) { n.prev(v); }
};

enum class Gk_List_Shape {
  // head.prev and tail.next are null.
  kChain,
  // head.prev is the last node and the last node's next the head; a single
  // node links to itself. The list has a head field and no tail field.
  kRing,
  // A ring whose single node has null links.
  kRingUnlinkedSingle,
};

template <class Node, Gk_List_Shape Shape = Gk_List_Shape::kChain, class Count = int,
          class Links = Gk_Node_Links<Node>>
class Gk_Intrusive_List {
  static constexpr bool kRing = Shape != Gk_List_Shape::kChain;

 public:
  // A chain over its head and tail fields; `count` is null for a list that
  // keeps no count.
  Gk_Intrusive_List(Node*& head, Node*& tail, Count* count = nullptr) requires(!kRing)
      : head_(head), tail_(&tail), count_(count) {}
  // A ring over its head field.
  explicit Gk_Intrusive_List(Node*& head, Count* count = nullptr) requires(kRing)
      : head_(head), tail_(nullptr), count_(count) {}

  Node* head() const { return head_; }
  Node* tail() const {
    if constexpr (kRing) {
      if (head_ == nullptr) return nullptr;
      Node* last = Links::prev(*head_);
      return last != nullptr ? last : head_;
    } else {
      return *tail_;
    }
  }
  bool empty() const { return head_ == nullptr; }
  // The node after n in walking order: null past the tail (a ring ends when
  // the walk comes back to the head).
  Node* after(Node const& n) const {
    Node* following = Links::next(n);
    if constexpr (kRing) {
      if (following == head_) return nullptr;
    }
    return following;
  }
  // Counts by walking; for lists that keep no count.
  std::size_t walk_count() const {
    std::size_t n = 0;
    for (Node* p = head_; p != nullptr; p = after(*p)) ++n;
    return n;
  }

  // Node i from the head; null outside the list.
  Node* at(long i) const {
    if (i < 0) return nullptr;
    Node* p = head_;
    for (; p != nullptr && i > 0; --i) p = after(*p);
    return p;
  }
  // Index of the node from the head; -1 when it is not a member.
  long index_of(Node const* node) const {
    long i = 0;
    for (Node* p = head_; p != nullptr; p = after(*p), ++i)
      if (p == node) return i;
    return -1;
  }
  bool contains(Node const* node) const { return node != nullptr && index_of(node) >= 0; }
  // The first node the test accepts; null when none does.
  template <class Test>
  Node* find_if(Test&& test) const {
    for (Node* p = head_; p != nullptr; p = after(*p))
      if (test(*p)) return p;
    return nullptr;
  }
  // Calls f on every node from the head; f may delete the node it is given.
  template <class F>
  void for_each(F&& f) const {
    for (Node* p = head_; p != nullptr;) {
      Node* following = after(*p);
      f(*p);
      p = following;
    }
  }

  // Links a node that belongs to no list at the tail (a ring's head stays).
  void push_back(Node* node) { link_before(node, nullptr); }
  // Links a node that belongs to no list in front of the head; it becomes
  // the head.
  void push_front(Node* node) { link_before(node, head_); }
  // Links a node that belongs to no list in front of `before`, a member
  // (a null `before` means the tail end). In front of the head, the node
  // becomes the head.
  void insert_before(Node* node, Node* before) { link_before(node, before); }

  // Takes a member out. Its neighbours close the gap; the node's own links
  // keep their values, so that a walk standing on it can still step on.
  void unlink(Node* node) {
    Node* p = Links::prev(*node);
    Node* n = Links::next(*node);
    if constexpr (kRing) {
      if (n == nullptr || n == node) {
        head_ = nullptr;
      } else {
        if (p == nullptr) p = n;
        Links::next(*p, n);
        Links::prev(*n, p);
        if (node == head_) head_ = n;
        // A ring of one left: that kind of ring keeps its single node unlinked.
        if (Shape == Gk_List_Shape::kRingUnlinkedSingle && Links::next(*head_) == head_) {
          Links::next(*head_, nullptr);
          Links::prev(*head_, nullptr);
        }
      }
    } else {
      if (p != nullptr)
        Links::next(*p, n);
      else
        head_ = n;
      if (n != nullptr)
        Links::prev(*n, p);
      else
        *tail_ = p;
    }
    if (count_ != nullptr) --*count_;
  }

  // Forgets every node (nothing is deleted).
  void clear() {
    head_ = nullptr;
    if constexpr (!kRing) *tail_ = nullptr;
    if (count_ != nullptr) *count_ = 0;
  }
  // Deletes every node, head first, and empties the list. The list is
  // empty before the first node dies: a destructor that looks at the list
  // meets no freed node.
  void delete_all() {
    Node* p = head_;
    if constexpr (kRing) {
      // Open the ring so that the walk ends at its last node.
      if (Node* last = tail(); last != nullptr && Links::next(*last) != nullptr)
        Links::next(*last, nullptr);
    }
    clear();
    while (p != nullptr) {
      Node* following = Links::next(*p);
      delete p;
      p = following;
    }
  }

  // Turns the chain around: every node's links swapped, head and tail too.
  void reverse() requires(!kRing) {
    for (Node* p = head_; p != nullptr;) {
      Node* following = Links::next(*p);
      Links::next(*p, Links::prev(*p));
      Links::prev(*p, following);
      p = following;
    }
    std::swap(head_, *tail_);
  }

 private:
  void link_before(Node* node, Node* before) {
    if constexpr (kRing) {
      if (head_ == nullptr) {
        Node* self = Shape == Gk_List_Shape::kRing ? node : nullptr;
        Links::next(*node, self);
        Links::prev(*node, self);
        head_ = node;
      } else {
        Node* at = before != nullptr ? before : head_;
        Node* p = Links::prev(*at) != nullptr ? Links::prev(*at) : at;
        Links::prev(*node, p);
        Links::next(*node, at);
        Links::next(*p, node);
        Links::prev(*at, node);
        if (before == head_) head_ = node;
      }
    } else if (before == nullptr) {
      Links::prev(*node, *tail_);
      Links::next(*node, nullptr);
      if (*tail_ != nullptr)
        Links::next(**tail_, node);
      else
        head_ = node;
      *tail_ = node;
    } else {
      Node* p = Links::prev(*before);
      Links::prev(*node, p);
      Links::next(*node, before);
      Links::prev(*before, node);
      if (p != nullptr)
        Links::next(*p, node);
      else
        head_ = node;
    }
    if (count_ != nullptr) ++*count_;
  }

  Node*& head_;
  Node** tail_;
  Count* count_;
};
