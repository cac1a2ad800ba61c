// The parametric curve interface of the curve library and its views.
//
// Every operation that can fail answers a CurveStatus; results come back
// through out-arguments. Planar notions (left, signed curvature, offset side)
// are taken about a normal, (0, 0, 1) unless the caller passes one.
#pragma once

#include "geomkit/curves/curve_arrays.h"
#include "geomkit/curves/curve_maps.h"

class CCurve;
class CCurveFunction;
class CKnotVector;
class CNURBS;

// Double dispatch over curve kinds; the defaults answer kCurveNotProvided.
class CCurveVisitor {
 public:
  virtual ~CCurveVisitor();
  virtual int visit_curve(CCurve& curve);
  virtual int visit_nurbs(CNURBS& curve);
  virtual int visit_nurbs_shape(CNURBS& curve);
};

class CCurve {
 public:
  enum Kind { kLine = 0, kCircle = 2, kNurbs = 4, kOther = 7 };

  virtual ~CCurve();
  virtual CCurve* clone() const = 0;
  virtual double start_param() const = 0;
  virtual double end_param() const = 0;
  virtual double period() const = 0;  // 0 when not periodic
  // Point, unit tangent, signed curvature about n and speed |C'| (when asked).
  virtual int eval_frame(double t, const CPoint3& n, CPoint3& p, CPoint3& tangent,
                         double& curvature, double* speed = nullptr) const;
  // d[0] = C, d[1] = C', d[2] = C'' (order n, at most 2 where provided).
  virtual int eval_derivs(double t, int n, CPoint3* d) const;
  virtual int eval_tangent(double t, CPoint3& p, CPoint3& d) const;
  virtual int eval_point(double t, CPoint3& p) const = 0;
  virtual int curve_kind() const { return kOther; }
  virtual double eval_cost() const { return 10000000.0; }
  // Brings t into the range (whole periods, snapping within 1e-9 of an
  // end); 1 when it is inside, 0 otherwise.
  virtual int normalize_param(double& t) const;
  virtual int user_flag() const { return 0; }
  virtual int is_nurbs() const { return 0; }
  virtual int is_rational() const { return 0; }
  virtual int is_degenerate() const;
  virtual int eval_homogeneous(double t, CPoint3& pw, double& w) const;
  virtual int set_end_point(int which, const CPoint3& p);
  virtual int bounding_box(int precise, CExtent2& extent, const CAffineMap* map) const;
  virtual int precise_bounding_box(CExtent2& extent, const CAffineMap* map) const;
  // Arc length in the x-y plane over the range.
  virtual int length(double& out) const;
  // Adds the integral of det(C, C', n) over the range (twice the signed
  // area swept about the origin) to sum.
  virtual int area(const CPoint3& n, double& sum) const;
  // The nearest point with a parameter more than 1e-6 from `excluded`; the
  // search stops once a point closer than threshold is found.
  virtual int closest_point(const CPoint3& p, double threshold, double excluded, CPoint3& foot,
                            double& t, double& distance) const;
  virtual int closest_point_from(const CPoint3& p, double t0, CPoint3& foot, double& t,
                                 double& distance_sq) const;
  virtual int closest_point_with_ends(const CPoint3& p, int skip_start, CPoint3& foot, double& t,
                                      double& distance) const;
  virtual int is_point_on(const CPoint3& p, double tolerance) const;
  virtual int tessellate(double tolerance, const CAffineMap* map, CPointSink& sink) const;
  virtual int tessellate_range(double a, double b, double tolerance, const CAffineMap* map,
                               CPointSink& sink) const;
  virtual int is_closed() const;
  // Seed parameters of the iterative searches; a and b default to the range.
  virtual int sample_params(CRealArray& list, const double* a = nullptr,
                            const double* b = nullptr) const;
  virtual int set_param_range(double a, double b);
  virtual int set_start_param(double a);
  virtual int set_end_param(double b);
  // result replaces this curve: it is this curve itself, or a new curve
  // after which this one has been deleted.
  virtual int trim(double a, double b, CCurve*& result);
  virtual int break_params(int k, CRealArray*& list) const;
  // A new view of [a, b] parametrised by arc length (owned by the caller).
  virtual int arc_length_view(double a, double b, CCurve*& view) const;
  virtual int next_corner(double t, double& corner) const;
  // Cubic knots for an approximation within tolerance (a new vector).
  virtual int cubic_knots(double tolerance, CKnotVector*& knots) const;
  // The fourth-difference error of the step [t, t + h]; samples holds nine
  // points, samples[0] = C(t) on entry.
  virtual int cubic_error(double t, double h, double tolerance, CPoint3* samples,
                          double& err) const;
  virtual int transform_in_place(const CAffineMap& map);
  // A new curve: a transformed clone of a NURBS under an affine map, else a
  // CTransformedCurve on this one.
  virtual int transformed(const CAffineMap& map, CCurve*& curve) const;
  virtual int reverse();
  // Parameters where the curve meets itself (both of each pair), inserted
  // sorted into list.
  virtual int self_intersections(CRealArray& list, double tolerance) const;
  // Six-point Gauss–Legendre integral of f over [a, b].
  virtual int integrate(const CCurveFunction& f, double a, double b, double& result) const;
  virtual int write(CWriteCursor& cursor) const;
  virtual int write_size() const { return 0; }
  virtual double curvature(double t, const CPoint3& n = kCurveNormal) const;
  virtual int translate(const CPoint3& v);
  // A new cubic CNURBS within tolerance of this curve.
  virtual int to_nurbs(double tolerance, CNURBS*& curve) const;
  // A new COffsetCurve on this curve (not owned by it).
  virtual int offset(double distance, const CPoint3& n, CCurve*& result);
  virtual int accept(CCurveVisitor& visitor);
  virtual int accept_shape(CCurveVisitor& visitor);
  virtual int hook_a(void*, void*, void*) { return 0; }
  virtual int check_min_radius(double r) const;
  virtual int start_point(CPoint3& p) const { return eval_point(start_param(), p); }
  virtual int end_point(CPoint3& p) const { return eval_point(end_param(), p); }
  virtual int is_bounded() const;
  // The parameter near t0 where the tangent passes through p.
  virtual int tangent_from_point(const CPoint3& p, double t0, double& t) const;
  // Among the parameters where the line-kind curve `other` meets this one:
  // the smallest and largest at or above 0, the largest and smallest at or
  // below 0 (in/out; with keep_zero a value within 1e-9 of 0 stays).
  virtual int ray_hits(const CCurve& other, int keep_zero, double& min_pos, double& max_pos,
                       double& max_neg, double& min_neg) const;
  // Parameters above 1e-9 along the line-kind curve where it meets this one.
  virtual int intersect_line(const CCurve& line, CRealArray& list) const;
  virtual int hook_b(void*, void*, void*) { return -1; }
  // Splits off the part up to the first corner; see CNURBS.
  virtual int split_at_corner(int& count, CCurve*& part);
  virtual int hook_c(void*) { return 0; }

  // A lower bound of the distance from p to the part of the curve around
  // t (0 when nothing better is known); closest_point skips seeds whose
  // part cannot beat the best point found.
  virtual double distance_bound(const CPoint3&, double) const { return 0.0; }
  // Line kinds: the origin and the direction (point = origin + t·direction);
  // circle kinds: the centre and two equal axes (centre + cos t·u + sin t·v).
  virtual int curve_origin(CPoint3&) const { return kCurveNotProvided; }
  virtual int curve_axes(CPoint3&, CPoint3&) const { return kCurveNotProvided; }

 protected:
  // One step of the cubic knot placement (see cubic_knots).
  int cubic_step(double tolerance, double min_step, double& t, CPoint3* samples, double& h,
                 bool& done) const;
};

// A curve seen through an affine map; neither is owned.
class CTransformedCurve : public CCurve {
 public:
  CTransformedCurve(const CCurve* curve, const CAffineMap* map, int& status);
  CCurve* clone() const override;
  double start_param() const override { return curve_->start_param(); }
  double end_param() const override { return curve_->end_param(); }
  double period() const override { return curve_->period(); }
  int eval_point(double t, CPoint3& p) const override;
  int user_flag() const override { return curve_->user_flag(); }

 private:
  const CCurve* curve_;
  const CAffineMap* map_;
};

// The curve at a signed distance to the left of its base (about a normal).
// The base is not owned.
class COffsetCurve : public CCurve {
 public:
  COffsetCurve(const CCurve* base, double distance, const CPoint3& n = kCurveNormal);
  COffsetCurve(const COffsetCurve& src) = default;
  CCurve* clone() const override;
  double start_param() const override { return start_; }
  double end_param() const override { return end_; }
  double period() const override { return base_->period(); }
  int eval_frame(double t, const CPoint3& n, CPoint3& p, CPoint3& tangent, double& curvature,
                 double* speed = nullptr) const override;
  int eval_tangent(double t, CPoint3& p, CPoint3& d) const override;
  int eval_point(double t, CPoint3& p) const override;
  int user_flag() const override { return base_->user_flag(); }
  int sample_params(CRealArray& list, const double* a = nullptr,
                    const double* b = nullptr) const override;
  int set_param_range(double a, double b) override;
  int set_start_param(double a) override;
  int set_end_param(double b) override;

  const CCurve* base() const { return base_; }
  double distance() const { return distance_; }

 private:
  const CCurve* base_;
  double distance_;
  CPoint3 normal_;
  double start_;
  double end_;
};
