#pragma once
// The point entity: a marker at one position. Its contour is that single
// position, so its cutting path is one point plus any leads.
#include "cadcore/curves/geom.h"

class Dw_Point : public Dw_Geom {
 public:
  Dw_Point() = default;
  explicit Dw_Point(Gk_Pt p) : point_(p) {}

  Dw_ID object_id() const override { return kPoint; }
  bool copy_to(Dw_Object*& target) override;
  // Every key answers, and sets, the position.
  Gk_Pt get_point(int key) override;
  void set_point(long key, Gk_Pt const& value) override;
  // -125 the marker size.
  double get_real(int key) override;
  void set_real(long key, double value) override;
  // -213 the marker style.
  long get_int(int key) override;
  void set_int(long key, long value) override;
  // Strictly nearer than the tolerance: code 12, the position.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  // The marker by style and size; no direction arrow.
  void draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  void translate(Gk_Tran const& t, short mode) override;

  Gk_Pt point() const { return point_; }
  Gk_Pt pos() const { return point_; }
  void point(Gk_Pt const& p) { point_ = p; }
  // 0 square, 1 circle, 2 plus, 3 cross, 4 plus and cross, 5 star,
  // 6 triangle, 7 plus in a circle.
  unsigned short point_type() const { return point_type_; }
  void point_type(unsigned short t) { point_type_ = t; }
  // Half-size of the marker in pixels.
  double size() const { return size_; }
  void size(double s) { size_ = s; }

 private:
  Gk_Pt point_;
  unsigned short point_type_ = 1;
  double size_ = 1.0;
};
