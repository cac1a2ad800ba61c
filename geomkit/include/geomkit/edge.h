// One-dimensional geometry: the abstract Gk_Edge, the straight
// Gk_Line and the Gk_Segment of the contour search.
//
// Other libraries build these objects in place and call the virtual members
// by position, so the member order and the order of the virtual functions
// are part of the interface: do not reorder them.
#pragma once

#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Gk_Intersect_Point;

class Gk_Edge {
 public:
  enum EDGE_ID {
    EDGE_LINE = 2,  // Gk_Line and Gk_Segment
    EDGE_LOOP = 7,  // Gk_Loop
  };

  Gk_Edge() = default;
  Gk_Edge(const Gk_Edge& src) = default;  // owner and fit points
  Gk_Edge& operator=(const Gk_Edge& src) = default;

  virtual ~Gk_Edge();
  virtual EDGE_ID edge_id() const = 0;
  // The caller owns the edges appended to out.
  virtual bool cut(const Gk_Pt& a, const Gk_Pt& b, Gk_Void_List& out);
  virtual bool break_by_point(const Gk_Pt& p, Gk_Void_List& out);
  virtual Gk_Pt get_point_by_length(double len, bool from_start) const;
  virtual Gk_Pt start_pos() const;
  virtual Gk_Pt end_pos() const;
  virtual Gk_Pt middle_pos() const;
  virtual Gk_Pt center_pos() const;
  virtual double length() const;
  virtual double area() const;
  virtual double angle() const;
  virtual double fill_angle() const;
  virtual void translate(const Gk_Tran& t);
  virtual bool interact(Gk_Edge* other, Gk_Pt*& points, int& count);
  virtual bool self_interact();
  virtual bool is_on_edge(const Gk_Pt& p) const;
  virtual bool is_like(const Gk_Edge* other) const;
  virtual void build_fit_pts();

  // Whatever object owns the edge; never dereferenced here.
  void* owner() const { return owner_; }
  void owner(void* o) { owner_ = o; }
  Gk_Pt_Set& fit_pts() { return fit_pts_; }
  const Gk_Pt_Set& fit_pts() const { return fit_pts_; }

 private:
  void* owner_ = nullptr;
  Gk_Pt_Set fit_pts_;
};

class Gk_Line : public Gk_Edge {
 public:
  Gk_Line() = default;
  Gk_Line(const Gk_Pt& start, const Gk_Pt& end) : start_(start), end_(end) {}
  Gk_Line(const Gk_Line& src) = default;
  Gk_Line& operator=(const Gk_Line& src) = default;
  ~Gk_Line() override;

  EDGE_ID edge_id() const override { return EDGE_LINE; }
  // Breaks at a when a and b coincide; false otherwise.
  bool cut(const Gk_Pt& a, const Gk_Pt& b, Gk_Void_List& out) override;
  // Appends the new lines (p → start) and (p → end) for an inner point p.
  bool break_by_point(const Gk_Pt& p, Gk_Void_List& out) override;
  // Not clamped: a length beyond the line lands on its extension.
  Gk_Pt get_point_by_length(double len, bool from_start) const override;
  Gk_Pt start_pos() const override { return start_; }
  Gk_Pt end_pos() const override { return end_; }
  Gk_Pt middle_pos() const override;
  double length() const override;
  double angle() const override;  // of the direction from the x axis, in [0, 2π)
  bool is_on_edge(const Gk_Pt& p) const override;
  bool is_like(const Gk_Edge* other) const override;  // same end points, either order
  void build_fit_pts() override;

  // A line moves only through the non-const overload; the inherited const
  // one leaves it where it is.
  using Gk_Edge::translate;
  virtual void translate(Gk_Tran& t);
  // Deletes other when it is another line like this one.
  virtual bool merage(Gk_Edge* other);

 protected:
  Gk_Pt start_;
  Gk_Pt end_;
};

// A straight segment of the contour search, remembering what it was made from
// and the crossings found on it (neither is owned).
class Gk_Segment : public Gk_Line {
 public:
  Gk_Segment() = default;
  Gk_Segment(Gk_Pt start, Gk_Pt end, void* parent) : Gk_Line(start, end), parent_(parent) {}
  Gk_Segment(const Gk_Pt& start, const Gk_Pt& end) : Gk_Line(start, end) {}
  // The copy gets its own list holding the same crossing pointers.
  Gk_Segment(const Gk_Segment& src) = default;
  Gk_Segment& operator=(const Gk_Segment& src) = default;
  ~Gk_Segment() override;

  Gk_Pt start() const { return start_; }
  Gk_Pt end() const { return end_; }
  void start(const Gk_Pt& p) { start_ = p; }
  void end(const Gk_Pt& p) { end_ = p; }

  void* parent() const { return parent_; }
  void parent(void* p) { parent_ = p; }
  // Gk_Intersect_Point* entries, ordered along the segment.
  Gk_Void_List& intpos_list() { return intpos_list_; }
  // Adds q unless present, keeping the list ordered by ascending x (x values
  // within resabs: ascending y; equal keys keep their order).
  void add_order_intpos(Gk_Intersect_Point* q);
  const Gk_Void_List& intpos_list() const { return intpos_list_; }

 private:
  void* parent_ = nullptr;
  Gk_Void_List intpos_list_;
};
