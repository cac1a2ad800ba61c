#pragma once
// Intrusive doubly linked list of kernel objects. The list owns nothing:
// destroying it leaves the members alone; the kill operations delete.
#include "cadcore/kernel/object.h"

class Dw_Object_List {
 public:
  Dw_Object_List() = default;

  Dw_Object* get_head() const { return head_; }
  Dw_Object* get_tail() const { return tail_; }
  void set_head(Dw_Object* o) { head_ = o; }
  void set_tail(Dw_Object* o) { tail_ = o; }
  int count() const { return count_; }

  Dw_Object* get(int i) const;
  long find(Dw_Object const* obj) const;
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
  void unlink(Dw_Object* obj);

  Dw_Object* head_ = nullptr;
  Dw_Object* tail_ = nullptr;
  std::int32_t count_ = 0;
};
