#pragma once
// The regular polygon: a point count (the closing point included, so one
// side fewer), the centre, the circumscribed radius and a placement applied
// about the centre. Its setters record an undo backup first.
#include "cadcore/curves/geom.h"

class Dw_Polygon : public Dw_Geom {
 public:
  // Three points, unit radius, centred on the origin, identity placement.
  Dw_Polygon() = default;

  Dw_ID object_id() const override { return kPolygon; }
  bool copy_to(Dw_Object*& target) override;
  // -3 the centre.
  Gk_Pt get_point(int key) override;
  // -103 the radius.
  double get_real(int key) override;
  // -204 the point count.
  long get_int(int key) override;
  void set_real(long key, double value) override;
  void set_int(long key, long value) override;
  void set_point(long key, Gk_Pt const& value) override;
  // A vertex at most the tolerance away 22, on a side 57.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  // Contour and extents only; the curve base draws the contour.
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Moves the polygon with everything it carries; the placement keeps the
  // turn, mirror or stretch so that a rebuild gives the moved shape.
  void translate(Gk_Tran const& t, short mode) override;

  int count() const { return count_; }
  Gk_Pt center() const { return center_; }
  double radius() const { return radius_; }
  Gk_Tran const& placement() const { return placement_; }

 private:
  int count_ = 3;
  Gk_Pt center_;
  double radius_ = 1.0;
  Gk_Tran placement_;
};
