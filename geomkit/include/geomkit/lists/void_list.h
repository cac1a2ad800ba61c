// The general container: a doubly linked list of untyped pointers.
//
// A list owns its nodes, never the objects they point at; whoever puts an
// object into a list deletes it. Elements are addressed by 0-based index from
// the head or by node.
#pragma once

#include "geomkit/lists/intrusive_list.h"

class Gk_Void_Node {
 public:
  Gk_Void_Node() = default;
  explicit Gk_Void_Node(void* entity) : entity_(entity) {}

  Gk_Void_Node* next() const { return next_; }
  Gk_Void_Node* previous() const { return previous_; }
  void* entity() const { return entity_; }
  void next(Gk_Void_Node* n) { next_ = n; }
  void previous(Gk_Void_Node* n) { previous_ = n; }
  void entity(void* e) { entity_ = e; }

 private:
  Gk_Void_Node* next_ = nullptr;
  Gk_Void_Node* previous_ = nullptr;
  void* entity_ = nullptr;
};

static_assert(sizeof(Gk_Void_Node) == 3 * sizeof(void*));

template <>
struct Gk_Node_Links<Gk_Void_Node> {
  static Gk_Void_Node* next(Gk_Void_Node const& n) { return n.next(); }
  static Gk_Void_Node* prev(Gk_Void_Node const& n) { return n.previous(); }
  static void next(Gk_Void_Node& n, Gk_Void_Node* v) { n.next(v); }
  static void prev(Gk_Void_Node& n, Gk_Void_Node* v) { n.previous(v); }
};

class Gk_Void_List {
 public:
  Gk_Void_List() = default;
  Gk_Void_List(const Gk_Void_List& src);             // same pointers, new nodes
  Gk_Void_List& operator=(const Gk_Void_List& src);  // empties, then appends src's pointers
  ~Gk_Void_List();

  Gk_Void_Node* head() const { return head_; }
  Gk_Void_Node* tail() const { return tail_; }
  // Raw field setters: they leave count alone.
  void head(Gk_Void_Node* n) { head_ = n; }
  void tail(Gk_Void_Node* n) { tail_ = n; }

  void emptyYourself();  // deletes the nodes, never the entities
  void clear() { emptyYourself(); }

  int size() const { return count_; }
  int count() const { return count_; }
  bool is_empty() const { return head_ == nullptr; }
  bool is_enable() const { return head_ != nullptr; }

  bool contains(void* p) const;
  int find(void* p) const;  // index of the first node holding p, −1 when none
  void* first() const;
  void* last() const;
  void* get(int i) const;  // null outside 0..count−1

  bool add(void* p);  // append
  bool add_tail(void* p) { return add(p); }
  bool addHead(void* p);
  bool add_head(void* p) { return addHead(p); }
  // Index past the end appends; otherwise the new node goes before index i.
  bool insert(void* p, int i);
  bool insert(void* p, Gk_Void_Node* before);  // before must be a node of this list
  // Index past the end appends; otherwise replaces the entity at i.
  bool put(void* p, int i);

  bool removeAt(int i);
  bool removeValue(void* p);  // first node holding p only
  // Returns the node that followed the removed one (null at the tail).
  Gk_Void_Node* remove_node(Gk_Void_Node* node);

  bool addIfAbsent(void* p);
  void pushIfAbsent(void* p) { addIfAbsent(p); }

  void copy(Gk_Void_List& dest) const;  // dest becomes a copy of this list
  void append(const Gk_Void_List& src);
  void reverse();

 private:
  using Chain = Gk_Intrusive_List<Gk_Void_Node>;
  // The node list over this list's fields (read-only callers too).
  Chain chain() const;
  Gk_Void_Node* node_at(int i) const;
  bool link(void* p, Gk_Void_Node* before);

  Gk_Void_Node* head_ = nullptr;
  Gk_Void_Node* tail_ = nullptr;
  int count_ = 0;
};
