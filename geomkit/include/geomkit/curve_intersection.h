// Two-curve solvers: a Newton driver that moves both parameters along
// osculating lines and circles until the points meet, curve intersections
// (with closed forms for line and circle kinds), fillet trim parameters and
// the side a curve turns to.
#pragma once

#include <memory>

#include "geomkit/curves/curve_solvers.h"

class CCurvePairProblem {
 public:
  // Curves i and j below are 1 or 2.
  CCurvePairProblem(const CCurve* c1, const CCurve* c2, double tolerance);
  virtual ~CCurvePairProblem();
  virtual int point_line_step(int i, int j);
  virtual int point_circle_step(int i, int j);
  virtual int line_line_step();
  virtual int line_circle_step(int i, int j);
  virtual int circle_circle_step();
  virtual int converged();

  const CCurve* curve[2];
  double t[2] = {0.0, 0.0};
  double dt[2] = {0.0, 0.0};
  COsculatingFrame frame[2];
  double tolerance_sq;
  double distance_sq = 0.0;
  bool flag = false;  // parallel, concentric or tangent: no step
};

int solve_pair_newton(CCurvePairProblem& problem, double s1, double s2);
// One two-curve solve from (s1, s2); kCurveNoResult unless the points meet
// within tolerance (at least 1e-9) at a crossing, not a tangential touch.
int refine_pair(const CCurve* c1, const CCurve* c2, double s1, double s2, double& t1, double& t2,
                double tolerance);
// x·cos θ + y·sin θ = −a: count is 0, 1 or 2 roots; −1 when x and y vanish.
int solve_trig(double x, double y, double a, double roots[2], int& count);
// +1 when curve 2 at t2 turns left of curve 1 at t1, else −1.
int curve_side(const CCurve* c1, const CCurve* c2, double t1, double t2, int& side);

class CCurvePair {
 public:
  CCurvePair(const CCurve* c1, const CCurve* c2, bool swapped)
      : curve1(c1), curve2(c2), swapped(swapped) {}
  virtual ~CCurvePair();
  // Trim parameters of a fillet of radius r between the end of curve 1 and
  // the start of curve 2, searched within the last a and first b of them.
  virtual int fillet_params(double a, double b, double& r, double& t1, double& t2);
  virtual int intersect(CRealArray& list1, CRealArray& list2, double tolerance);

  const CCurve* curve1;
  const CCurve* curve2;
  bool swapped;

 protected:
  // Records (t1, t2) in the callers' order unless either is there already.
  int add_hit(double t1, double t2, CRealArray& list1, CRealArray& list2) const;
};

class CLinePair : public CCurvePair {
 public:
  using CCurvePair::CCurvePair;
  int fillet_params(double a, double b, double& r, double& t1, double& t2) override;
  int intersect(CRealArray& list1, CRealArray& list2, double tolerance) override;
};

class CLineCirclePair : public CCurvePair {
 public:
  using CCurvePair::CCurvePair;
  int intersect(CRealArray& list1, CRealArray& list2, double tolerance) override;
};

class CCirclePair : public CCurvePair {
 public:
  using CCurvePair::CCurvePair;
  int intersect(CRealArray& list1, CRealArray& list2, double tolerance) override;
};

int make_curve_pair(const CCurve* c1, const CCurve* c2, int allow_swap,
                    std::unique_ptr<CCurvePair>& pair);
// Intersection parameters, list1 on c1 and list2 on c2, pairwise aligned.
int intersect_curves(const CCurve* c1, const CCurve* c2, CRealArray& list1, CRealArray& list2,
                     double tolerance);
