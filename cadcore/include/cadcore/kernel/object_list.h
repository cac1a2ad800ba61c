#pragma once
// Intrusive doubly linked list of kernel objects. The list owns nothing:
// destroying it leaves the members alone; the kill operations delete.
#include <cstdint>

#include "cadcore/kernel/object.h"
#include "geomkit/lists/intrusive_list.h"

class Dw_Object_List {
 public:
  Dw_Object_List() : layout_(next_layout()) {}
  // A copy shares the members but has a layout of its own.
  Dw_Object_List(Dw_Object_List const& other)
      : head_(other.head_), tail_(other.tail_), count_(other.count_), layout_(next_layout()) {}
  Dw_Object_List& operator=(Dw_Object_List const& other) {
    head_ = other.head_;
    tail_ = other.tail_;
    count_ = other.count_;
    layout_ = next_layout();
    return *this;
  }

  Dw_Object* get_head() const { return head_; }
  Dw_Object* get_tail() const { return tail_; }
  void set_head(Dw_Object* o) {
    head_ = o;
    layout_ = next_layout();
  }
  void set_tail(Dw_Object* o) {
    tail_ = o;
    layout_ = next_layout();
  }
  int count() const { return count_; }

  Dw_Object* get(int i) const;
  long find(Dw_Object const* obj) const;
  // The index of obj, searched outwards from `known`, a member standing at
  // `known_index`, as well as from both ends: an object near the one found
  // last is found in a few steps. -1 when obj is not a member.
  long find_near(Dw_Object const* obj, Dw_Object const* known, long known_index) const;
  // Changes whenever a member may have moved to another index (anything but
  // an append at the tail), and is never the same for two lists: an index
  // noted with it still holds while it is unchanged.
  std::uint64_t layout() const { return layout_; }
  bool contains(Dw_Object const* obj) const { return find(obj) >= 0; }
  bool is_empty() const { return head_ == nullptr && tail_ == nullptr; }

  void add_tail(Dw_Object* obj);
  void add_head(Dw_Object* obj);
  void insert(Dw_Object* obj, Dw_Object* before);
  void insert(Dw_Object* obj, int index);
  bool remove(Dw_Object* obj);
  bool remove_all();

  void kill_head();
  void kill_tail();
  // Unlinks and deletes obj; nothing when obj is not a member.
  void kill_object(Dw_Object* obj);
  void kill_all();

 private:
  using Chain = Gk_Intrusive_List<Dw_Object, Gk_List_Shape::kChain, std::int32_t>;
  // The member list over this list's fields (read-only callers too).
  Chain chain() const;
  void unlink(Dw_Object* obj);
  static std::uint64_t next_layout();

  Dw_Object* head_ = nullptr;
  Dw_Object* tail_ = nullptr;
  std::int32_t count_ = 0;
  std::uint64_t layout_;
};

// Finds objects in a list one after another, each search starting where the
// last one ended, so that looking up a run of objects in list order walks the
// list about once instead of once per object.
class Dw_List_Finder {
 public:
  // The index of obj in list, -1 when it is not there.
  long find(Dw_Object_List const* list, Dw_Object const* obj);

 private:
  Dw_Object_List const* list_ = nullptr;
  Dw_Object const* last_ = nullptr;  // compared and walked from only while layout_ holds
  long last_index_ = -1;
  std::uint64_t layout_ = 0;
};
