#pragma once
// Circular entities. A circle tessellates into a closed polygon whose point
// count follows its circumference; an arc runs counter-clockwise from its
// start angle to its end angle.
#include "cadcore/curves/geom.h"

class Dw_Circle : public Dw_Geom {
 public:
  Dw_Circle() = default;
  Dw_Circle(Gk_Pt const& centre, double radius);
  // Centre (xy[0], xy[1], 0).
  Dw_Circle(double const* xy, double radius);

  Dw_ID object_id() const override { return kCircle; }
  // A null target becomes a new circle with this one's leads; an existing
  // one only gets the centre and radius.
  bool copy_to(Dw_Object*& target) override;
  // -3 the centre.
  Gk_Pt get_point(int key) override;
  // -100 circumference, -101 area, -103 radius.
  double get_real(int key) override;
  // -103 the radius; no undo record, no rebuild.
  void set_real(long key, double value) override;
  // -3 the centre.
  void set_point(long key, Gk_Pt const& value) override;
  // The centre 16, on the circle 53.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void contour_points(std::vector<Gk_Pt>& out) override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Moves the centre; the radius follows the stretch of the x axis.
  void translate(Gk_Tran const& t, short mode) override;
  // The parameter is the angle from +x.
  Gk_Pt get_point_by_param(double t) override;

  Gk_Pt center() const { return center_; }
  void center(Gk_Pt const& c) { center_ = c; }
  double radius() const { return radius_; }
  void radius(double r) { radius_ = r; }

 private:
  Gk_Pt center_;
  double radius_ = 0.0;
};

class Dw_Arc : public Dw_Circle {
 public:
  Dw_Arc() = default;
  Dw_Arc(Gk_Pt centre, double radius, double start_angle, double end_angle);
  // Radius and angles from the points, which are kept as given.
  Dw_Arc(Gk_Pt centre, Gk_Pt start, Gk_Pt end);

  Dw_ID object_id() const override { return kArc; }
  bool copy_to(Dw_Object*& target) override;
  // -1 start, -2 end, -3 centre, -4 middle of the arc.
  Gk_Pt get_point(int key) override;
  // -100 length, -101 segment area, -102 sweep, -103 radius, -120 start
  // angle, -121 end angle.
  double get_real(int key) override;
  // -103, -120, -121; the end points are not recomputed.
  void set_real(long key, double value) override;
  // The centre 16, start 13, end 14, on the arc 52.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void contour_points(std::vector<Gk_Pt>& out) override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Moves the centre and points, the radius follows the stretch of the x
  // axis; a reflection swaps the ends so the arc stays counter-clockwise.
  void translate(Gk_Tran const& t, short mode) override;

  double start_angle() const { return start_angle_; }
  void start_angle(double a) { start_angle_ = a; }
  double end_angle() const { return end_angle_; }
  void end_angle(double a) { end_angle_ = a; }
  Gk_Pt start() const { return start_; }
  void start(Gk_Pt const& p) { start_ = p; }
  Gk_Pt end() const { return end_; }
  void end(Gk_Pt const& p) { end_ = p; }
  // End angle minus start angle, without the turn added to the sweep.
  double get_arc_ang() const { return end_angle_ - start_angle_; }
  // The end points from the centre, radius and angles.
  void build_start_end_pos();
  // End angle minus start angle, plus 2π when the end angle is smaller; 2π
  // when the angles differ by whole turns (an arc from 0 to 2π is the
  // whole circle).
  double sweep() const;
  bool full_turn() const;

 private:
  Gk_Pt middle_point() const;

  double start_angle_ = 0.0;
  double end_angle_ = 0.0;
  Gk_Pt start_;
  Gk_Pt end_;
};
