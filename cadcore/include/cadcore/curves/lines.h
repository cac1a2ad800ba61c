#pragma once
// The point-list polyline: its vertices are the curve's contour itself. The
// entity the importers, the text explosions and the path preparation make
// most; the start-point and add-point tools edit its vertices.
#include <vector>

#include "cadcore/curves/geom.h"

class Dw_Lines : public Dw_Geom {
 public:
  Dw_Lines() = default;
  // n vertices at the origin.
  explicit Dw_Lines(int n);

  Dw_ID object_id() const override { return kLines; }
  bool copy_to(Dw_Object*& target) override;
  // i >= 0 vertex i (the origin beyond the last), -1 first, -2 last, -3 and
  // -4 the centre of the extents.
  Gk_Pt get_point(int key) override;
  // -100 length, -101 area, -102 direction of the first segment.
  double get_real(int key) override;
  long get_int(int key) override;
  // Sets one vertex (i in range, -1 first, -2 last), then rebuilds the path.
  void set_point(long key, Gk_Pt const& value) override;
  // A vertex 22, on the lead-in, lead-out or the polyline 60.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // Extents, overall box and display node; the combined path is kept.
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Always moves the point sets too, whatever the mode.
  void translate(Gk_Tran const& t, short mode) override;
  // A point-list polyline has no parameter: nothing is built (false).
  bool build_by_param(Dw_Geom*& out, double t1, double t2) override;
  // First and last vertex; the origin when there is none.
  virtual Gk_Pt start();
  virtual Gk_Pt end();

  // Replace the vertices and the combined path by the same points (leads
  // stay: rebuild the path when there are any).
  void init(int n, Gk_Pt const* pts);
  void init(int n);
  void init(Gk_Pt_List const& list);
  // The vertices alone: the combined path is left to be made from them when
  // it is first asked for (edge_New), so that a polyline that may never be
  // cut holds its points once. For a polyline without leads.
  void init_contour(int n, Gk_Pt const* pts);
  // The same, taking the points themselves: a reader that made a large run
  // hands it over rather than holding it twice.
  void init_contour(std::vector<Gk_Pt>&& pts);

  bool closed() const { return own_closed_; }
  void closed(bool c) { own_closed_ = c; }
  int count() const { return segment_set().count(); }
  Gk_Pt* points() { return segment_set().points(); }
  Gk_Pt_Set& pt_set() { return segment_set(); }

  // Restarts a closed contour at the vertex equal to p and rebuilds the
  // path; an open contour keeps its order.
  void set_begin_pos(Gk_Pt const& p);
  // Removes the vertex at p, or inserts p into the segment it lies on.
  void add_or_remove_pt(Gk_Pt const& p, double tolerance);

 protected:
  // The vertices are the contour.
  bool contour_is_geometry() const override { return true; }

 private:
  bool own_closed_ = false;
};

// A multi-line: stored like a polyline, never built or picked.
class Dw_Mlines : public Dw_Lines {
 public:
  Dw_Mlines() = default;
  explicit Dw_Mlines(int n) : Dw_Lines(n) {}
  bool pick(Gk_Pt const&, Gk_Pt_List&, double, Gk_Pt&, int&, int&) override { return false; }
  void build_draw() override {}
};
