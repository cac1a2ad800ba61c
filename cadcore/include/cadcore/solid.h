#pragma once
// The filled area given by its corners. The corners live in the solid's own
// point-set part; the contour is a copy of them made by build_draw (not
// closed by a repeated point).
#include "cadcore/curves/geom.h"
#include "geomkit/planar/loop.h"

class Dw_Solid : public Dw_Geom, public Gk_Pt_Set {
 public:
  Dw_Solid() = default;
  // n corners at the origin.
  explicit Dw_Solid(int n);
  // The loop's points in ring order from its first node.
  explicit Dw_Solid(Gk_Loop& loop);
  Dw_Solid(Gk_Pt const& p1, Gk_Pt const& p2, Gk_Pt const& p3, Gk_Pt const& p4);

  Dw_ID object_id() const override { return kSolid; }
  bool copy_to(Dw_Object*& target) override;
  // i >= 0 corner i (the origin beyond the last), -1 first, -2 last, -3 and
  // -4 the centre of the extents.
  Gk_Pt get_point(int key) override;
  void set_point(long key, Gk_Pt const& value) override;
  // -100 perimeter, -101 area, -102 direction of the first side.
  double get_real(int key) override;
  long get_int(int key) override;
  // A corner 22, inside 80 with the cursor itself.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Mode 0 moves the corners only; mode 1 also the contour, the display,
  // the extents, and the leads and cutting path with them.
  void translate(Gk_Tran const& t, short mode) override;
  using Dw_Geom::draw;

  // Every side moved by d to its left, the corners put where the moved
  // sides meet.
  void offset(double d);
  // A new closed loop through the corners; the caller owns it.
  Gk_Loop* create_loop() const;
};
