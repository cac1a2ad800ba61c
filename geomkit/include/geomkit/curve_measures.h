// Integrands of the curve measures and the arc-length reparametrisation.
#pragma once

#include <memory>

#include "geomkit/curves/curve_solvers.h"
#include "geomkit/curves/nurbs.h"

// |C'(t)| in the x-y plane.
class CSpeedFunction : public CCurveFunction {
 public:
  explicit CSpeedFunction(const CCurve* c) : CCurveFunction(c) {}
  CCurveFunction* clone() const override { return new CSpeedFunction(*this); }
  int value(double t, double& f) const override;
  // 1/|C'|, or −1 where the curve stands still.
  double inverse_speed(double t) const;
};

// det(C(t), C'(t), n).
class CAreaIntegrand : public CCurveFunction {
 public:
  CAreaIntegrand(const CCurve* c, const CPoint3& n) : CCurveFunction(c), n_(n) {}
  CCurveFunction* clone() const override { return new CAreaIntegrand(*this); }
  int value(double t, double& f) const override;

 private:
  CPoint3 n_;
};

// The map s → t of an arc-length view: x(s)/y(s) of an owned degree-1
// curve, linear-fractional on each half interval, through every sample
// (s_i, t_i) with slope r_i there.
class CArcLengthMap : public CCurveFunction {
 public:
  // From n >= 2 samples, strictly monotone; status kCurveBadArgument
  // otherwise.
  CArcLengthMap(const CRealArray& s, const CRealArray& t, const CRealArray& r, int& status);
  CArcLengthMap(const CArcLengthMap& src);
  CCurveFunction* clone() const override { return new CArcLengthMap(*this); }
  int value_and_slope(double s, double& t, double& slope) const override;
  int value(double s, double& t) const override;

 private:
  std::unique_ptr<CNURBS> map_curve_;
};

// A curve seen by arc length through a CArcLengthMap (owned); the curve is
// not.
class CArcLengthCurve : public CCurve {
 public:
  CArcLengthCurve(const CCurve* curve, CArcLengthMap* map) : curve_(curve), map_(map) {}
  CCurve* clone() const override;
  double start_param() const override { return map_->start; }
  double end_param() const override { return map_->end; }
  double period() const override { return 0.0; }
  int eval_point(double s, CPoint3& p) const override;
  int eval_tangent(double s, CPoint3& p, CPoint3& d) const override;
  int user_flag() const override { return curve_->user_flag(); }

 private:
  const CCurve* curve_;
  std::unique_ptr<CArcLengthMap> map_;
};
