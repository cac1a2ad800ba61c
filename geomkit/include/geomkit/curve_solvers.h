// Single-curve iterative solvers: a scalar Newton root finder over a curve
// parameter and a Newton driver that steps along osculating lines and
// circles. Every solver stops after 20 iterations and answers
// kCurveNoResult when it finds nothing.
#pragma once

#include "geomkit/curves/curve.h"

// A scalar function of a curve parameter with its root finder.
class CCurveFunction {
 public:
  explicit CCurveFunction(const CCurve* curve);
  virtual ~CCurveFunction();
  virtual CCurveFunction* clone() const = 0;
  virtual double period() const { return 0.0; }
  virtual int value_and_slope(double t, double& f, double& slope) const;
  virtual int value(double t, double& f) const;

  // Newton from t0 within [start, end]; 0 when |f| ends at most the value
  // tolerance, else kCurveNoResult.
  int find_root(double t0, double& t) const;

  double start = 0.0;
  double end = 0.0;
  double value_tol = 1e-9;
  double step_tol = 1e-15;
  int max_iterations = 20;
  const CCurve* curve;
};

// det(C − P, C', N): zero where the tangent line passes through P.
class CTangentFunction : public CCurveFunction {
 public:
  CTangentFunction(const CCurve* curve, const CPoint3& p);
  CCurveFunction* clone() const override { return new CTangentFunction(*this); }
  double period() const override { return curve->period(); }
  int value_and_slope(double t, double& f, double& slope) const override;
  int value(double t, double& f) const override;

 private:
  CPoint3 p_;
};

// C'·D: zero where the curve is extreme along D.
class CExtremeFunction : public CCurveFunction {
 public:
  CExtremeFunction(const CCurve* curve, const CPoint3& direction);
  CCurveFunction* clone() const override { return new CExtremeFunction(*this); }
  double period() const override { return curve->period(); }
  int value_and_slope(double t, double& f, double& slope) const override;
  int value(double t, double& f) const override;

 private:
  CPoint3 d_;
};

struct COsculatingFrame {
  CPoint3 point;
  CPoint3 tangent;      // unit
  double radius = 0.0;  // kCurveInfinity straight, 0 degenerate
  double speed = 0.0;
  CPoint3 centre;
};

int osculating_frame(const CCurve& curve, double t, COsculatingFrame& frame);

class CNewtonProblem {
 public:
  explicit CNewtonProblem(const CCurve* curve) : curve(curve) {}
  virtual ~CNewtonProblem();
  virtual int circle_step();
  virtual int line_step();
  virtual int converged() const { return 0; }
  // Whether moving to t_new is progress; the driver halves a step that is
  // not (the osculating steps overshoot where the speed changes fast).
  virtual bool improves(double) const { return true; }

  const CCurve* curve;
  double t = 0.0;
  double step = 0.0;
  COsculatingFrame frame;
  bool failed = false;
};

// Projection of a point onto the curve.
class CPointProjection : public CNewtonProblem {
 public:
  CPointProjection(const CCurve* curve, const CPoint3& p, double tolerance);
  int circle_step() override;
  int line_step() override;
  int converged() const override;
  bool improves(double t_new) const override;

  CPoint3 target;
  double tolerance_sq;
  mutable double distance_sq = 1.7976931348623157e308;
};

int solve_newton(CNewtonProblem& problem, double t0);
