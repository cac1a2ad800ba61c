#pragma once
// Ellipses and elliptic arcs: centre, the two semi-axes and the rotation of
// the major axis. An arc's angles are polar angles about the centre measured
// from the major axis; it runs counter-clockwise from start to end.
#include "cadcore/curves/geom.h"

class Dw_Ellipse : public Dw_Geom {
 public:
  Dw_Ellipse() = default;
  Dw_Ellipse(Gk_Pt centre, double major, double minor, double angle);
  // `axis` is the major-axis vector from the centre; minor = major × ratio.
  Dw_Ellipse(Gk_Pt centre, Gk_Pt axis, double ratio);

  Dw_ID object_id() const override { return kEllipse; }
  bool copy_to(Dw_Object*& target) override;
  // -3 the centre.
  Gk_Pt get_point(int key) override;
  // -100 π(a + b), -101 πab, -102 rotation, -103 minor, -104 major.
  double get_real(int key) override;
  // -102, -103, -104; no undo record, no rebuild.
  void set_real(long key, double value) override;
  // -3 the centre.
  void set_point(long key, Gk_Pt const& value) override;
  // The centre 16, on the contour 54.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit, int& code,
            int& index) override;
  void build_draw() override;
  void draw_key_point(HDC dc, Gk_Qdc& qdc, Gk_Tran const& t) override;
  // Maps the shape with the transform: the centre moves, rotation, scaling
  // and reflection reach the axes (and an arc's angles).
  void translate(Gk_Tran const& t, short mode) override;

  Gk_Pt center() const { return center_; }
  void center(Gk_Pt const& c) { center_ = c; }
  double major() const { return major_; }
  void major(double a) { major_ = a; }
  double minor() const { return minor_; }
  void minor(double b) { minor_ = b; }
  double angle() const { return angle_; }
  void angle(double a) { angle_ = a; }

  // The point of parameter t.
  Gk_Pt get_para_pos(double t) const;
  Gk_Vec get_major_vector() const;
  Gk_Vec get_minor_vector() const;

 protected:
  // A map of the ellipse as translate applies it: the transform, the shape
  // it gives, and whether it keeps the shape up to size (rotation, uniform
  // scale, reflection) and whether it reverses the sense of turning.
  struct Remap {
    Gk_Tran const& tran;
    bool similar;
    bool mirrored;
    Gk_Pt centre;
    double major;
    double minor;
    double angle;
  };
  // Called by translate before the ellipse takes the new shape, so that an
  // arc can carry its angles and points over.
  virtual void remap_arc(Remap const&) {}

 private:
  Gk_Pt center_;
  double major_ = 0.0;
  double minor_ = 0.0;
  double angle_ = 0.0;
};

class Dw_Ellipse_Arc : public Dw_Ellipse {
 public:
  Dw_Ellipse_Arc() = default;
  Dw_Ellipse_Arc(Gk_Pt centre, double major, double minor, double angle, double start_angle,
                 double end_angle, Gk_Pt begin, Gk_Pt end);
  // As the ellipse from an axis vector; both points at the origin.
  Dw_Ellipse_Arc(Gk_Pt centre, Gk_Pt axis, double ratio, double start_angle, double end_angle);

  Dw_ID object_id() const override { return kEllipseArc; }
  bool copy_to(Dw_Object*& target) override;
  // -1 and -2 the points whose parameter is the stored angle, -3 the centre.
  Gk_Pt get_point(int key) override;
  // -102 rotation, -103 minor, -104 major, -120 start, -121 end angle.
  double get_real(int key) override;
  void build_draw() override;

  double start_angle() const { return start_angle_; }
  void start_angle(double a) { start_angle_ = a; }
  double end_angle() const { return end_angle_; }
  void end_angle(double a) { end_angle_ = a; }
  Gk_Pt get_beg_pt() const { return begin_; }
  void set_beg_pt(Gk_Pt const& p) { begin_ = p; }
  Gk_Pt get_end_pt() const { return end_; }
  void set_end_pt(Gk_Pt const& p) { end_ = p; }

 protected:
  void remap_arc(Remap const& r) override;

 private:
  // Brings the start angle into [0, 2π) and the end angle into (0, 2π].
  void normalise_angles();

  double start_angle_ = 0.0;
  double end_angle_ = TWO_PI;
  Gk_Pt begin_;
  Gk_Pt end_;
};

// The ellipse about `centre` whose major semi-axis ends at `axis_end` and
// which passes through `on_curve`; null when the axis is shorter than 1e-6
// or no such ellipse exists. Not built and in no drawing.
Dw_Ellipse* api_dw_create_ellipse3pt(Gk_Pt centre, Gk_Pt axis_end, Gk_Pt on_curve);
