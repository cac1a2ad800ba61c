// The running answer of a closest-point search, shared by the base search
// and the NURBS one.
#pragma once

#include <cfloat>
#include <cmath>
#include <memory>

#include "geomkit/curves/curve.h"

class CNURBS;

// The nearest candidate met so far, by squared distance; parameters within
// kCurveMergeTol of the excluded one are passed over.
class NearestCandidate {
 public:
  NearestCandidate(const CPoint3& p, double threshold, double excluded)
      : p_(p), thr_sq_(threshold * threshold), excluded_(excluded) {}

  // Takes the point q at u when it is nearer; true once the best is within
  // the threshold (the search is done).
  bool take(double u, const CPoint3& q) {
    const CPoint3 d = q - p_;
    const double dsq = vec_dot(d, d);
    if (dsq < best_ && !is_excluded(u)) {
      best_ = dsq;
      foot_ = q;
      t_ = u;
    }
    return done();
  }
  bool done() const { return best_ < thr_sq_; }
  bool is_excluded(double u) const { return !(std::fabs(u - excluded_) > kCurveMergeTol); }
  double best() const { return best_; }
  double threshold_sq() const { return thr_sq_; }
  const CPoint3& target() const { return p_; }

  // The candidates at the break parameters (ends and corners); done tells
  // whether one of them is within the threshold.
  int take_breaks(const CCurve& c, bool& done) {
    CRealArray* breaks = nullptr;
    const int s = c.break_params(1, breaks);
    if (s != kCurveOk) return s;
    std::unique_ptr<CRealArray> owned(breaks);
    done = false;
    for (int i = 0; i < breaks->count() && !done; ++i) {
      CPoint3 q;
      if (c.eval_point((*breaks)[i], q) == kCurveOk) done = take((*breaks)[i], q);
    }
    return kCurveOk;
  }

  // The result of closest_point: the foot, its parameter and distance, or
  // kCurveNoResult (distance kCurveInfinity) when nothing was found.
  int answer(CPoint3& foot, double& t, double& distance) const {
    if (best_ == DBL_MAX) {
      distance = kCurveInfinity;
      return kCurveNoResult;
    }
    foot = foot_;
    t = t_;
    distance = std::sqrt(best_);
    return kCurveOk;
  }

 private:
  const CPoint3& p_;
  double thr_sq_;
  double excluded_;
  double best_ = DBL_MAX;
  CPoint3 foot_;
  double t_ = 0.0;
};

// closest_point of a NURBS curve after the break candidates in nearest;
// kCurveNotProvided when its range reaches past the knots (the base search
// serves it, whose seeds reach there).
int nurbs_closest_point(const CNURBS& c, NearestCandidate& nearest);
