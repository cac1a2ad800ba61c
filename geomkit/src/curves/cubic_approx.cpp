// Cubic approximation of any bounded curve: knots placed by a fourth
// difference error estimate, control points interpolated at the Greville
// abscissae with clamped or periodic ends.
#include <cmath>
#include <memory>
#include <new>

#include "geomkit/curves/nurbs.h"

// On entry q[0] must hold the point at t. The coarse fourth difference at step h/4 is tried first
// and rejects early, before the finer samples are evaluated. On success q[8] holds the point at t
// + h.
int CCurve::cubic_error(double t, double h, double e, CPoint3* q, double& err) const {
  for (int i = 2; i <= 8; i += 2) {
    const int s = eval_point(t + i * h / 8.0, q[i]);
    if (s != kCurveOk) return s;
  }
  err = vec_length(q[0] - 4.0 * q[2] + 6.0 * q[4] - 4.0 * q[6] + q[8]);
  if (err > e) return kCurveNoResult;
  for (int i = 1; i <= 7; i += 2) {
    const int s = eval_point(t + i * h / 8.0, q[i]);
    if (s != kCurveOk) return s;
  }
  // The fourth difference scales as step⁴, so the h/8 differences on each half are multiplied by
  // 16 to compare with the h/4 one.
  err = std::fmax(err, 16.0 * vec_length(q[0] - 4.0 * q[1] + 6.0 * q[2] - 4.0 * q[3] + q[4]));
  err = std::fmax(err, 16.0 * vec_length(q[4] - 4.0 * q[5] + 6.0 * q[6] - 4.0 * q[7] + q[8]));
  return err > e ? kCurveNoResult : kCurveOk;
}

// Looks for the longest step from t with error at most e, keeping good as the furthest accepted
// end and upper as the nearest rejected one, for at most 100 trials.
int CCurve::cubic_step(double e, double min_step, double& t, CPoint3* samples, double& h,
                       bool& done) const {
  const double t_max = end_param();
  double good = t;
  double upper = kCurveInfinity;
  double trial_end = t;
  CPoint3 good_end_sample = samples[0];
  CPoint3 q[9];
  for (int trial = 0; trial < 100; ++trial) {
    if (t + h > t_max) h = t_max - t;
    q[0] = samples[0];
    double err = 0.0;
    const int s = cubic_error(t, h, e, q, err);
    trial_end = t + h;
    if (s == kCurveNoResult) {
      upper = t + h;
    } else if (s != kCurveOk) {
      return s;
    } else {
      good = t + h;
      good_end_sample = q[8];
      // An accepted error above 0.7·e is close enough to the limit to stop.
      if (err > 0.7 * e) break;
    }
    if (good >= t_max || upper - good < min_step) break;
    // Error grows as h⁴, so the factor (0.85·e/err)^¼ aims at 85% of e; err = e/16 gives about
    // 1.92.
    double next = err >= kCurveTol ? h * std::pow(0.85 * e / err, 0.25) : t_max - t;
    double end = t + next;
    // A proposal outside the bracket is replaced by its midpoint.
    if (end > upper - min_step || end < good + min_step) end = (good + upper) / 2.0;
    if (upper >= kCurveInfinity && end > t_max) end = t_max;
    h = end - t;
  }
  // If no trial was accepted, the march moves on to the last trial end and re-evaluates the sample
  // there.
  if (good >= t + kCurveTol) {
    t = std::fmin(good, t_max);
    samples[0] = good_end_sample;
  } else {
    t = std::fmin(trial_end, t_max);
    eval_point(t, samples[0]);
  }
  done = t >= t_max;
  return kCurveOk;
}

// The segment tolerance starts at 3% of tau. The start multiplicity is 4 for clamped ends and 2
// when the end points and first derivatives coincide.
int CCurve::cubic_knots(double tau, CKnotVector*& knots) const {
  knots = nullptr;
  const double t_min = start_param(), t_max = end_param();
  const double range = t_max - t_min;
  double e = 0.03 * tau;
  if (e <= kCurveTol || range < kCurveTol) return kCurveTinyDivisor;
  const double min_step = range * 1e-4;
  int mult = 4;
  CPoint3 a[3], b[3];
  if (eval_derivs(t_min, 2, a) == kCurveOk && eval_derivs(t_max, 2, b) == kCurveOk &&
      vec_equal(a[0], b[0])) {
    mult = vec_equal(a[1], b[1]) ? 2 : 4;  // a single drop (to 3) goes back to 4
  }
  int s = kCurveOk;
  auto kv = std::unique_ptr<CKnotVector>(new (std::nothrow) CKnotVector(3, 0, s));
  if (!kv) return kCurveNoMemory;
  if (s != kCurveOk) return s;
  for (int pass = 0; pass < 10; ++pass) {
    kv->clear();
    for (int i = 0; i < mult; ++i) kv->append(t_min);
    double t = t_min;
    double h = range / 8.0;
    CPoint3 samples[9];
    s = eval_point(t_min, samples[0]);
    if (s != kCurveOk) return s;
    bool done = false;
    double last_step = 0.0;
    // If kMaxKnots is reached, e is quadrupled and the pass repeats, up to ten passes; after that
    // the result is -1.
    while (!done && kv->count() < kMaxKnots) {
      const double before = t;
      s = cubic_step(e, min_step, t, samples, h, done);
      if (s != kCurveOk) return s;
      last_step = t - before;
      kv->append(t);
    }
    if (!done) {
      e *= 4.0;  // too many knots: a looser segment tolerance
      continue;
    }
    const int n = kv->count();
    if (n > 4 && n - 2 >= mult) {
      const double moved = (t_max + (*kv)[n - 3]) / 2.0;
      // When the last span is longer than the one before, knot n - 2 moves to the midpoint; knots
      // 0.6, 0.7, 1.0 become 0.6, 0.8, 1.0.
      if (moved > t_max - last_step && (*kv)[n - 3] > t_min) (*kv)[n - 2] = moved;
    }
    kv->remove(n - 1, 1);
    kv->set_length(range);
    if (mult == 4 && kv->count() < 4) continue;
    s = kv->validate();
    if (s != kCurveOk) return s;
    knots = kv.release();
    return kCurveOk;
  }
  return -1;
}

CNURBS::CNURBS(const CCurve& source, double tolerance, int& status) {
  status = kCurveBadArgument;
  if (!source.is_bounded()) return;
  CKnotVector* kv = nullptr;
  status = source.cubic_knots(tolerance, kv);
  if (status != kCurveOk) return;
  knots_ = kv;
  const int m = kv->count();
  points_ = new (std::nothrow) CPointArray(m, 4, status);
  if (points_ == nullptr) status = kCurveNoMemory;
  if (status == kCurveOk) {
    if (kv->is_periodic()) {
      // Periodic knots have no fixed ends, so every control point is refitted.
      status = refit(source, 0, m);
    } else {
      const double a = source.start_param(), b = source.end_param();
      CPoint3 pa, da, pb, db;
      const bool tangents =
          source.eval_tangent(a, pa, da) == kCurveOk && source.eval_tangent(b, pb, db) == kCurveOk;
      if (!tangents) {
        // Without derivatives the ends are points and the rest interpolates.
        status = source.eval_point(a, pa);
        if (status == kCurveOk) status = source.eval_point(b, pb);
        da = db = {};
      }
      if (status == kCurveOk) {
        points_->set_point(0, pa);
        // The second control point lies on the end tangent, scaled by a third of the first knot
        // span, as for a clamped cubic; the one before last is set the same way.
        points_->set_point(1, pa + ((kv->knot(4) - a) / 3.0) * da);
        points_->set_point(m - 1, pb);
        points_->set_point(m - 2, pb + ((kv->knot(m - 1) - b) / 3.0) * db);
        // Without tangents, da and db are zero, so the refit starts at index 1 and covers the
        // tangent points too.
        if (!tangents && m > 2) {
          status = refit(source, 1, m - 2);
        } else if (m > 4) {
          status = refit(source, 2, m - 3);
        }
      }
    }
  }
  if (status == kCurveOk) status = validate();
  // Any failure leaves an emptied curve.
  if (status != kCurveOk) {
    clear();
    return;
  }
  user_flag_ = source.user_flag();
}

int CCurve::to_nurbs(double tolerance, CNURBS*& curve) const {
  int status = kCurveOk;
  curve = new (std::nothrow) CNURBS(*this, tolerance, status);
  if (curve == nullptr) return kCurveNoMemory;
  // A curve that failed to build is deleted, and the result is null.
  if (status != kCurveOk) {
    delete curve;
    curve = nullptr;
  }
  return status;
}

int CNURBS::to_nurbs(double, CNURBS*& curve) const {
  // The tolerance is ignored because the curve is simply cloned.
  curve = static_cast<CNURBS*>(clone());
  return curve != nullptr ? kCurveOk : kCurveNoMemory;
}
