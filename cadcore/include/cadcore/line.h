#pragma once
// The straight entities: a line segment, and the ray and construction line
// that are stored and transformed like it but never built, drawn or picked.
#include "cadcore/curves/geom.h"

class Dw_Line : public Dw_Geom {
 public:
  Dw_Line() = default;
  Dw_Line(Gk_Pt start, Gk_Pt end);
  // Each array holds x, y, z.
  Dw_Line(double const* start, double const* end);

  Dw_ID object_id() const override { return kLine; }
  // A null target becomes a new line; leads are not copied (the target's
  // path is rebuilt from its own leads).
  bool copy_to(Dw_Object*& target) override;
  // 0 and 1 (or -1, -2) the end points, -4 the midpoint.
  Gk_Pt get_point(int key) override;
  // -100 length, -102 direction angle in [0, 2π), -114 zero.
  double get_real(int key) override;
  long get_int(int key) override;
  // -100 sets the length, -102 the direction, keeping the start point.
  void set_real(long key, double value) override;
  void set_point(long key, Gk_Pt const& value) override;
  // Start 13, end 14, midpoint 15, on the segment 51.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  void translate(Gk_Tran const& t, short mode) override;

  // The parameter is the distance from the start point.
  double get_param(Gk_Pt const& p) override;
  Gk_Pt get_point_by_param(double t) override;
  // The part between two distances; `out`, when given, must be a line.
  bool build_by_param(Dw_Geom*& out, double t1, double t2) override;

  Gk_Pt start() const { return points_[0]; }
  Gk_Pt end() const { return points_[1]; }
  void start(Gk_Pt const& p) { points_[0] = p; }
  void end(Gk_Pt const& p) { points_[1] = p; }
  Gk_Pt* points() { return points_; }

 private:
  Gk_Pt points_[2];
};

class Dw_Ray : public Dw_Line {
 public:
  Dw_Ray() = default;
  Dw_Ray(Gk_Pt start, Gk_Pt end) : Dw_Line(start, end) {}
  Dw_ID object_id() const override { return kRay; }
  bool pick(Gk_Pt const&, Gk_Pt_List&, double, Gk_Pt&, int&, int&) override { return false; }
  void build_draw() override {}
};

class Dw_Xline : public Dw_Line {
 public:
  Dw_Xline() = default;
  Dw_Xline(Gk_Pt start, Gk_Pt end) : Dw_Line(start, end) {}
  Dw_ID object_id() const override { return kXline; }
  bool pick(Gk_Pt const&, Gk_Pt_List&, double, Gk_Pt&, int&, int&) override { return false; }
  void build_draw() override {}
};
