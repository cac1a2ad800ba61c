// The polygon of the suite: a ring of points with a closed flag and a cached
// bounding rectangle.
//
// Other libraries build loops in place on the Gk_Edge base and call the
// virtual members by position, so the member order is part of the interface.
#pragma once

#include <memory>
#include <vector>

#include "geomkit/lists/rect.h"
#include "geomkit/planar/edge.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Gk_Pt_List;
class Gk_Void_List;

class Gk_Loop_Node {
 public:
  Gk_Loop_Node() = default;
  explicit Gk_Loop_Node(const Gk_Pt& p) : point_(p) {}
  Gk_Loop_Node(const Gk_Loop_Node& src) = default;  // point, links and flag
  Gk_Loop_Node& operator=(const Gk_Loop_Node& src) = default;
  virtual ~Gk_Loop_Node() = default;

  const Gk_Pt& point() const { return point_; }
  Gk_Pt& point() { return point_; }
  void set_point(const Gk_Pt& p) { point_ = p; }

  Gk_Loop_Node* next() const { return next_; }
  Gk_Loop_Node* prev() const { return prev_; }
  int flag() const { return flag_; }
  void next(Gk_Loop_Node* n) { next_ = n; }
  void prev(Gk_Loop_Node* n) { prev_ = n; }
  void flag(int f) { flag_ = f; }

  // A new node (p, flag) linked in before or after this one; the loop that
  // holds this node owns it, but its count does not change.
  void insert_before(const Gk_Pt& p, int flag);
  void insert_after(const Gk_Pt& p, int flag);

 private:
  Gk_Pt point_;
  Gk_Loop_Node* next_ = nullptr;
  Gk_Loop_Node* prev_ = nullptr;
  int flag_ = 0;
};

class Gk_Loop : public Gk_Edge {
 public:
  Gk_Loop() = default;
  Gk_Loop(const Gk_Pt* points, int n);
  // Copies the points only: no owner, fit points or rectangle; closed.
  Gk_Loop(const Gk_Loop& src);
  // Copies the points, the closed flag, owner, fit points and rectangle.
  Gk_Loop& operator=(const Gk_Loop& src);
  ~Gk_Loop() override;

  EDGE_ID edge_id() const override { return EDGE_LOOP; }
  double length() const override;  // perimeter, always closed
  double area() const override;    // never negative
  // The cached rectangle is not updated; call build_rect afterwards.
  void translate(const Gk_Tran& t) override;

  // Fills target (a new loop when null, owned by the caller) with this
  // loop's points; target keeps its closed flag and rectangle.
  void copy_to(Gk_Loop*& target) const;

  // Appends p unless it equals the last point within resabs.
  void add(const Gk_Pt& p);
  // Takes over node and appends it; null is ignored.
  void add(Gk_Loop_Node* node);
  // Takes over node and links it in front of before (the new head when
  // before is the head); a null before on an empty loop makes node the only
  // node, on a non-empty one appends it.
  void insert(Gk_Loop_Node* node, Gk_Loop_Node* before);
  void kill_head();
  void kill_all();  // the cached rectangle stays
  // Kept for callers; they do nothing.
  void kill_tail() {}
  void remove_all() {}
  void remove_head() {}
  void remove_tail() {}

  Gk_Loop_Node* head() const { return head_; }
  void head(Gk_Loop_Node* node) { head_ = node; }  // the raw field
  bool is_empty() const { return head_ == nullptr; }
  long count() const { return count_; }
  // What the caller says about the contour; the measures and tests below
  // always treat the ring as closed.
  bool closed() const { return closed_; }
  void closed(bool c) { closed_ = c; }

  // First node at p within resabs with its index; null with −1 when none
  // (with 0 for an empty loop).
  Gk_Loop_Node* find_point(const Gk_Pt& p, int& index) const;

  // lt = (min x, max y, 0), rb = (max x, min y, 0); both zero when empty.
  void get_rect_pos(Gk_Pt& lt, Gk_Pt& rb) const;
  void build_rect();
  Gk_Rect* rect() const { return rect_.get(); }
  void rect(const Gk_Rect& r);

  // One GDI polyline of the closed ring mapped through t, leaving out the
  // points less than a pixel away from the last one drawn.
  void draw(HDC dc, const Gk_Tran& t) const;

  // 2 on the boundary, 1 inside, 0 outside (and for an empty loop).
  int is_pt_in_loop(const Gk_Pt& p) const;
  // 1 when the midpoint of every edge of this loop is in or on other.
  int is_in_loop(const Gk_Loop& other) const;
  bool is_intersection(const Gk_Loop& other) const;
  bool is_intersection(Gk_Pt&, Gk_Pt&) const { return false; }
  // Appends every crossing of the polyline pts with the ring (closed when
  // closed is true) to out; always true.
  using Gk_Edge::interact;
  bool interact(const Gk_Pt* pts, int n, Gk_Pt_List& out, bool closed) const;
  int pick_edge(const Gk_Pt&, Gk_Pt&, int&, double) const { return 0; }

  // 0 when the boxes are apart, 1 when other lies inside this loop, 2 when
  // this one lies inside other, 3 when they cross: out then receives new
  // loops (owned by the caller) around the area they share.
  int intersection(const Gk_Loop& other, Gk_Void_List& out) const;
  // The outline of both loops (a new loop), or null.
  Gk_Loop* create_union_loop(const Gk_Loop& other) const;
  // A face of this loop outside other (a new loop), or null.
  Gk_Loop* cut_by_loop(const Gk_Loop& other) const;

  // Adds the ring moved sideways by d (to the left of the path for d > 0)
  // to out; false, out unchanged, when that leaves fewer than three points.
  bool offset(double d, Gk_Loop& out) const;

 private:
  // The ring's points from the head, with the head again when close is true.
  std::vector<Gk_Pt> ring_points(bool close) const;
  void link_before(Gk_Loop_Node* node, Gk_Loop_Node* before);

  Gk_Loop_Node* head_ = nullptr;
  std::unique_ptr<Gk_Rect> rect_;
  long count_ = 0;
  bool closed_ = true;
};

// Joint extent of a list of Gk_Loop*; false for an empty list.
bool api_dw_get_loops_rect_pos(const Gk_Void_List& loops, Gk_Pt& lt, Gk_Pt& rb);
