// CNURBS: a non-uniform rational B-spline of degree 1 to 9 in three
// dimensions, clamped or periodic. Rational control points are stored
// multiplied by their weights.
#pragma once

#include "geomkit/curves/curve.h"
#include "geomkit/curves/knot_vector.h"

class CNURBS : public CCurve {
 public:
  CNURBS();
  // Takes ownership of all three (weights may be null) and validates; on
  // failure the curve releases what it holds.
  CNURBS(CKnotVector* knots, CPointArray* points, CRealArray* weights, int& status);
  CNURBS(CKnotVector* knots, CPointArray* points, int& status);
  // Deep copy; the user flag is not copied.
  CNURBS(const CNURBS& src, int& status);
  // A cubic approximation of any bounded curve within tolerance.
  CNURBS(const CCurve& source, double tolerance, int& status);
  CNURBS(const CNURBS&) = delete;
  CNURBS& operator=(const CNURBS&) = delete;
  ~CNURBS() override;

  CCurve* clone() const override;
  double start_param() const override { return t_min_; }
  double end_param() const override { return t_max_; }
  double period() const override { return period_; }
  int eval_derivs(double t, int n, CPoint3* d) const override;
  int eval_tangent(double t, CPoint3& p, CPoint3& d) const override;
  int eval_point(double t, CPoint3& p) const override;
  int curve_kind() const override { return kNurbs; }
  double eval_cost() const override;
  int user_flag() const override { return user_flag_; }
  int is_nurbs() const override { return 1; }
  int is_rational() const override { return weights_ != nullptr ? 1 : 0; }
  int eval_homogeneous(double t, CPoint3& pw, double& w) const override;
  int set_end_point(int which, const CPoint3& p) override;
  int bounding_box(int precise, CExtent2& extent, const CAffineMap* map) const override;
  int is_point_on(const CPoint3& p, double tolerance) const override;
  int tessellate_range(double a, double b, double tolerance, const CAffineMap* map,
                       CPointSink& sink) const override;
  int sample_params(CRealArray& list, const double* a = nullptr,
                    const double* b = nullptr) const override;
  int set_param_range(double a, double b) override;
  int set_start_param(double a) override;
  int set_end_param(double b) override;
  int trim(double a, double b, CCurve*& result) override;
  int break_params(int k, CRealArray*& list) const override;
  int arc_length_view(double a, double b, CCurve*& view) const override;
  int next_corner(double t, double& corner) const override;
  int transform_in_place(const CAffineMap& map) override;
  int reverse() override;
  int self_intersections(CRealArray& list, double tolerance) const override;
  int ray_hits(const CCurve& other, int keep_zero, double& min_pos, double& max_pos,
               double& max_neg, double& min_neg) const override;
  int intersect_line(const CCurve& line, CRealArray& list) const override;
  int integrate(const CCurveFunction& f, double a, double b, double& result) const override;
  int write(CWriteCursor& cursor) const override;
  int write_size() const override;
  int translate(const CPoint3& v) override;
  int to_nurbs(double tolerance, CNURBS*& curve) const override;
  int accept(CCurveVisitor& visitor) override { return visitor.visit_nurbs(*this); }
  int accept_shape(CCurveVisitor& visitor) override { return visitor.visit_nurbs_shape(*this); }
  int check_min_radius(double r) const override;
  int split_at_corner(int& count, CCurve*& part) override;
  // From the box of the control points of t's span (the convex hull property).
  double distance_bound(const CPoint3& p, double t) const override;

  // Makes the curve C^k at t by knot insertion; index and n say where the
  // n new knots went.
  int insert_knot(double t, int k, int& index, int& n);
  // Exchanges knots and points (and weights when this curve is rational).
  void swap(CNURBS& other);
  void clear();

  int validate();
  // Recomputes control points first .. first + count − 1 so that the curve
  // passes through source at their Greville abscissae.
  int refit(const CCurve& source, int first, int count);

  int degree() const { return knots_ != nullptr ? knots_->degree() : 0; }
  int control_count() const { return points_ != nullptr ? points_->count() : 0; }
  const CKnotVector* knots() const { return knots_; }
  const CPointArray* points() const { return points_; }  // weighted
  const CRealArray* weights() const { return weights_; }
  double knot(int i) const { return knots_->knot(i); }
  double weight(int i) const;
  int set_weight(int i, double w);
  CPoint3 control_point(int i) const;
  int set_control_point(int i, const CPoint3& p, const double* w = nullptr);
  void set_user_flag(int f) { user_flag_ = f; }

 private:
  // Span and local basis of t; the basis arrays hold degree() + 1 values.
  int span_basis(double t, int& span, double* n, double* dn = nullptr, double* d2n = nullptr) const;

  double t_min_ = 0.0;
  double t_max_ = 0.0;
  double period_ = 0.0;
  int user_flag_ = 1;
  CKnotVector* knots_ = nullptr;
  CPointArray* points_ = nullptr;
  CRealArray* weights_ = nullptr;
};

// Cubic periodic interpolation of data points whose last repeats the first
// over a periodic cubic knot vector with one knot per point.
int interpolate_closed(const CKnotVector& knots, const CPointArray& points, CNURBS*& curve);
