#pragma once
// The bulge polyline of the drawing-exchange world: each vertex may start a
// circular arc (its bulge) and carries a band width at both ends of its
// segment. Building flattens the arcs into the curve's contour and, when the
// polyline has width, makes a filled band with mitred joints as its display.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "cadcore/curves/geom.h"

// One vertex. The bulge is the tangent of a quarter of the arc's included
// angle: positive runs counter-clockwise to the next vertex, negative
// clockwise, 0 straight.
struct Dw_Pline_Pos {
  Gk_Pt pt;
  double bulge = 0.0;
  double start_width = 0.0;  // band width at this vertex
  double end_width = 0.0;    // band width at the next vertex
};
static_assert(sizeof(Dw_Pline_Pos) == 48 && std::is_trivially_copyable_v<Dw_Pline_Pos>);

class Dw_Polyline : public Dw_Geom {
 public:
  Dw_Polyline() = default;
  // Takes ownership of `vertices`, an array of `count` records made with new[].
  Dw_Polyline(bool closed, unsigned long count, Dw_Pline_Pos* vertices);
  ~Dw_Polyline() override;

  Dw_ID object_id() const override { return kPolyline; }
  bool copy_to(Dw_Object*& target) override;
  // i >= 0 vertex i (the origin beyond the last), -1 first, -2 last vertex.
  Gk_Pt get_point(int key) override;
  // -100 length and -101 area of the flattened contour, -105 global width.
  double get_real(int key) override;
  long get_int(int key) override;
  // Reals are not settable on a bulge polyline.
  void set_real(long, double) override {}
  // x and y of one vertex; no undo record, no rebuild.
  void set_point(long key, Gk_Pt const& value) override;
  // A vertex 22, on the contour 57.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  // The flattened contour alone: no band of the widths, no display node.
  void contour_points(std::vector<Gk_Pt>& out) override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // A reflection turns every bulge round so the arcs stay on their side.
  void translate(Gk_Tran const& t, short mode) override;

  bool closed() const { return closed_; }
  void closed(bool c) { closed_ = c; }
  unsigned long count() const { return count_; }
  Dw_Pline_Pos* pline_pos() { return pline_pos_.get(); }
  unsigned short fittype() const { return fittype_; }
  void fittype(unsigned short f) { fittype_ = f; }
  double global_width() const { return global_width_; }
  void global_width(double w) { global_width_ = w; }

  // Appends one zeroed vertex and answers it.
  Dw_Pline_Pos& get_new_pline_pos();
  // Appends the flattened arc from `from` (whose bulge it is) to `to`, its
  // widths ramped along the points.
  void convert_arc_2_lines(Dw_Pline_Pos const& from, Dw_Pline_Pos const& to,
                           std::vector<Dw_Pline_Pos>& out) const;
  // The flattened vertices in order, one at a time to `take`, which answers
  // whether to go on: each bulge's arc points, or the vertex itself (and
  // vertex 0 again after the last vertex of a closed polyline). False when
  // `take` stopped the walk.
  bool for_each_flat(std::function<bool(Dw_Pline_Pos const&)> const& take) const;
  // About how many vertices that walk gives: what to reserve for them.
  std::size_t flat_count() const;
  // Whether the global width or any vertex width is positive.
  bool is_have_width() const;

 private:
  // A closed five-point band around a segment, or the two points of a
  // segment without width.
  struct Outline {
    Gk_Pt p[5];
    int n = 0;
  };
  std::vector<Dw_Pline_Pos> flatten() const;
  // One outline per segment between consecutive distinct flat points: a
  // closed five-point band, or the two points of a segment without width.
  static void cal_pline_segment(std::vector<Dw_Pline_Pos> const& flat,
                                std::vector<Outline>& outlines);
  // Mitres the joints between consecutive band outlines.
  static void deal_with_ptlists(std::vector<Outline>& outlines);

  bool closed_ = false;
  unsigned long count_ = 0;
  std::unique_ptr<Dw_Pline_Pos[]> pline_pos_;
  unsigned short fittype_ = 0;
  double global_width_ = 0.0;
};

// A new open polyline of n zeroed vertices, not built and in no drawing.
Dw_Polyline* api_dw_create_polyline(int n);
