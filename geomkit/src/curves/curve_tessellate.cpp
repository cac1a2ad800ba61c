// Adaptive tessellation of any curve, checked with random chord probes.
#include <cmath>
#include <cstdint>

#include "geomkit/curves/curve.h"

namespace {

// The chord probes' own generator: a linear congruential sequence of
// 0 .. 32767 restarted at 0 on every tessellation, so that the same curve
// always gives the same points and no other user of rand() is disturbed.
class ProbeRandom {
 public:
  // Advances the 32-bit state, wrapping on overflow, and returns bits 16..30, so results run from
  // 0 to 32767.
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
  }

 private:
  std::uint32_t state_ = 0;
};

class ChordCheck {
 public:
  ChordCheck(const CCurve& c, double e) : curve_(c), e_(e) {}

  // Largest probe error of the chord p0 (t0) → p1 (t1); accepted when every
  // probe is within e.
  int check(double t0, const CPoint3& p0, double t1, const CPoint3& p1, double& err,
            bool& accepted) {
    double tau1 = 0.0;
    CPoint3 q1;
    int s = probe(t0, p0, t1, p1, err, tau1, q1);
    if (s != kCurveOk) return s;
    accepted = err <= e_;
    if (!accepted) return kCurveOk;
    double e2 = 0.0, e3 = 0.0, tau = 0.0;
    CPoint3 q;
    s = probe(t0, p0, tau1, q1, e2, tau, q);
    if (s == kCurveOk) s = probe(tau1, q1, t1, p1, e3, tau, q);
    if (s != kCurveOk) return s;
    err = std::fmax(err, std::fmax(e2, e3));
    accepted = e2 <= e_ && e3 <= e_;
    return kCurveOk;
  }

 private:
  // The probe parameter tau lies at a random point between about one third and two thirds of [ta,
  // tb], because the factor 1 + rho/32767 runs from 1 to 2. err is 4·det²/|q|², a squared length
  // like e. When the probe point is within kCurveTol of pa, err falls back to the squared chord
  // length.
  int probe(double ta, const CPoint3& pa, double tb, const CPoint3& pb, double& err, double& tau,
            CPoint3& q_at) {
    const int rho = random_.next();
    tau = ta + (1.0 + rho / 32767.0) * (tb - ta) * 0.3333;
    const int s = curve_.eval_point(tau, q_at);
    if (s != kCurveOk) return s;
    const CPoint3 q = q_at - pa;
    const CPoint3 d = pb - pa;
    const double qq = vec_dot(q, q);
    if (qq > kCurveTol) {
      const double det = vec_triple(d, q);
      err = 4.0 * det * det / qq;
    } else {
      err = vec_dot(d, d);
    }
    return kCurveOk;
  }

  const CCurve& curve_;
  double e_;
  ProbeRandom random_;
};

int emit(CPointSink& sink, const CAffineMap* map, const CPoint3& p, double t) {
  return sink.add_point(map != nullptr ? map->map_point(p) : p, t);
}

}  // namespace

// Marches from a to b, and for each segment searches [lo, hi] for an end t1 whose chord passes the
// probes. The trial step adapts through the fourth root of 0.6·e/err. Each accepted end is emitted
// with its parameter. At most 4096 segments are made, and b is emitted when it is reached.
int CCurve::tessellate_range(double a, double b, double tolerance, const CAffineMap* map,
                             CPointSink& sink) const {
  // A range shorter than kCurveMergeTol emits nothing.
  if (b < a + kCurveMergeTol) return kCurveOk;
  const double e = tolerance * tolerance;
  ChordCheck chords(*this, e);
  double t = a;
  CPoint3 p;
  int s = eval_point(a, p);
  if (s != kCurveOk) return s;
  // The start point is emitted only into an empty sink, so that consecutive ranges do not repeat
  // the end they share.
  if (!sink.has_points()) {
    s = emit(sink, map, p, a);
    if (s != kCurveOk) return s;
  }
  // The first trial step is 1/32 of the range.
  double h = (b - a) / 32.0;
  for (int count = 0; count < 4096; ++count) {
    double t1 = t + h;
    double lo = t;
    double hi = b;
    CPoint3 p1;
    double p1_at = t;
    for (int trial = 0; trial < 100; ++trial) {
      if (t1 > b) t1 = b;
      s = eval_point(t1, p1);
      if (s != kCurveOk) return s;
      p1_at = t1;
      double err = 0.0;
      bool accepted = false;
      s = chords.check(t, p, t1, p1, err, accepted);
      if (s != kCurveOk) return s;
      if (accepted) {
        lo = t1;
        // An accepted chord whose error is already above e/4 is close enough to the limit, so it
        // is taken without searching for a longer one.
        if (err > e / 4.0) break;
      } else {
        hi = t1 > t ? t1 : t;
      }
      if (lo + kCurveTol > hi) break;
      double next;
      if (err >= kCurveTol) {
        // Example: e = 1 and err = 0.15 give (0.6/0.15)^0.25 = √2, so the next trial is t +
        // 1.414·h. When k is within 0.2 of 1, the bracket is bisected instead.
        const double k = std::pow(0.6 * e / err, 0.25);
        next = std::fabs(k - 1.0) <= 0.2 ? (lo + hi) / 2.0 : t + k * h;
      } else {
        // When the error is negligible on the first trial, the search jumps straight to hi and
        // tries the whole remaining range.
        next = trial == 0 ? hi : (lo + hi) / 2.0;
      }
      // Keeps the next trial inside the bracket.
      if (next < lo || next > hi) next = (lo + hi) / 2.0;
      t1 = next;
      h = t1 - t;
    }
    if (t1 >= b) {
      s = eval_point(b, p1);
      if (s == kCurveOk) s = emit(sink, map, p1, b);
      return s;
    }
    // When all 100 trials run out, t1 was moved after its last evaluation, so the point must be
    // evaluated again before it is emitted.
    if (p1_at != t1) {
      s = eval_point(t1, p1);
      if (s != kCurveOk) return s;
    }
    t = t1;
    p = p1;
    s = emit(sink, map, p, t);
    if (s != kCurveOk) return s;
  }
  return kCurveOk;
}
