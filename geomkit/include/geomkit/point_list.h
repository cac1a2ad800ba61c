// The growable polyline of the suite: a doubly linked list of points, each
// carrying an integer flag.
//
// Other libraries construct and walk these objects directly, so the member
// order of both classes is part of the interface. A list owns its nodes.
#pragma once

#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Gk_Pt_Set;

class Gk_Pt_Node {
 public:
  Gk_Pt_Node() = default;
  // Links are set by the list that takes the node.
  explicit Gk_Pt_Node(const Gk_Pt& p) : point_(p) {}
  Gk_Pt_Node(const Gk_Pt_Node& src) = default;  // point, links and flag
  Gk_Pt_Node& operator=(const Gk_Pt_Node& src) = default;
  virtual ~Gk_Pt_Node() = default;

  const Gk_Pt& point() const { return point_; }
  Gk_Pt& point() { return point_; }
  void set_point(const Gk_Pt& p) { point_ = p; }

  Gk_Pt_Node* next() const { return next_; }
  Gk_Pt_Node* prev() const { return prev_; }
  void set_next(Gk_Pt_Node* n) { next_ = n; }
  void set_prev(Gk_Pt_Node* n) { prev_ = n; }

  int flag() const { return flag_; }
  void flag(int f) { flag_ = f; }

 private:
  Gk_Pt point_;
  Gk_Pt_Node* next_ = nullptr;  // towards the tail
  Gk_Pt_Node* prev_ = nullptr;  // towards the head
  int flag_ = 0;
};

class Gk_Pt_List {
 public:
  Gk_Pt_List() = default;
  Gk_Pt_List(const Gk_Pt_List& src);             // new nodes, flags 0
  Gk_Pt_List& operator=(const Gk_Pt_List& src);  // new nodes, flags 0
  virtual ~Gk_Pt_List();

  Gk_Pt_Node* head() const { return head_; }
  Gk_Pt_Node* tail() const { return tail_; }
  // Raw field setters: they leave count alone.
  void head(Gk_Pt_Node* n) { head_ = n; }
  void tail(Gk_Pt_Node* n) { tail_ = n; }

  int count() const { return count_; }
  int size() const { return count_; }
  bool is_empty() const { return head_ == nullptr && tail_ == nullptr; }

  void add_tail(const Gk_Pt& p);
  void add(const Gk_Pt& p) { add_tail(p); }
  // Takes over a caller-made node; null is ignored.
  void add_tail(Gk_Pt_Node* node);
  // Appends unless some point of the list is the same within resabs.
  void add_if_absent(const Gk_Pt& p);
  // Appends unless the tail point is the same within resabs.
  void add_compare_last(const Gk_Pt& p);
  void add_list(const Gk_Pt_List& src);  // add_if_absent of every point
  void add_ptset(const Gk_Pt_Set& src);
  void add_list0(const Gk_Pt_List& src);  // add_tail of every point
  void add_ptset0(const Gk_Pt_Set& src);

  // New node before index i (the new head for i = 0); nothing when there is
  // no node i.
  void insert(const Gk_Pt& p, int i);
  // Inserts p with its flag into the first segment it lies on; always true.
  bool insert_merge_Pt(const Gk_Pt& p, int flag);
  // Joins src at a common end point (src may be reversed in place). Both
  // copies of the common point remain.
  bool merge_list(Gk_Pt_List& src);

  void reverse();             // flags reset to 0
  void filter_same_points();  // consecutive duplicates removed, flags reset to 0
  void translate(const Gk_Tran& t);

  Gk_Pt_Node* get(int i) const;                   // null when there is no node i
  int find(const Gk_Pt& p, double unused) const;  // compares within resabs; −1 when none
  Gk_Pt_Node* find_flag(int f) const;
  // lt = (min x, max y, 0), rb = (max x, min y, 0); both zero when empty.
  void get_rect(Gk_Pt& lt, Gk_Pt& rb) const;
  double length() const;  // closed perimeter
  double area() const;

  // One GDI polyline of all points mapped through t, truncated to pixels.
  void draw(HDC dc, const Gk_Tran& t) const;

  void kill_head();
  void kill_tail();
  void remove_tail();
  bool kill_ptnode(int i);
  void kill_all();

  int copy_to(Gk_Pt_List& dest) const;  // appends with flags; 1
  // Offsets a two-point list sideways by d (to the right of head → tail for
  // d > 0): 2 on success, 1 when the list does not hold two points, 0 when
  // it is empty, d is 0 or the points coincide.
  int offset(Gk_Pt_List& dest, double d, int unused) const;

  // Kept for callers; they do nothing.
  void remove_all() {}
  void remove_head() {}
  void order_points(short) {}
  void insert_list(const Gk_Pt_List&, int) {}
  double get_para(const Gk_Pt&) const { return 0.0; }

 private:
  void link_tail(Gk_Pt_Node* node);
  void unlink_and_delete(Gk_Pt_Node* node);
  void rebuild_from(const Gk_Pt* pts, int n);

  Gk_Pt_Node* head_ = nullptr;
  Gk_Pt_Node* tail_ = nullptr;
  int count_ = 0;
};
