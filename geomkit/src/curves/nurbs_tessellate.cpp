// CNURBS tessellation by forward differences, its exact bounding box and its
// point-on-curve test.
#include <algorithm>
#include <cmath>

#include "geomkit/curves/curve_solvers.h"
#include "geomkit/curves/nurbs.h"

namespace {

struct Homogeneous {
  double v[4];  // x·w, y·w, z·w, w
};

// Projects one homogeneous sample back to a point and maps it if asked. A weight below kCurveTol
// stops the tessellation with kCurveTinyDivisor.
int emit(CPointSink& sink, const CAffineMap* map, const Homogeneous& h, double t) {
  if (h.v[3] < kCurveTol) return kCurveTinyDivisor;
  const CPoint3 p{h.v[0] / h.v[3], h.v[1] / h.v[3], h.v[2] / h.v[3]};
  return sink.add_point(map != nullptr ? map->map_point(p) : p, t);
}

}  // namespace

// Walks the spans between a and b. For each span it picks a step count from how far the control
// polygon bends, then emits the steps through a forward-difference table of the homogeneous
// polynomial. The start point is emitted only into an empty sink, and the point at b is always
// emitted last.
int CNURBS::tessellate_range(double a, double b, double tolerance, const CAffineMap* map,
                             CPointSink& sink) const {
  if (knots_ == nullptr || points_ == nullptr || points_->count() == 0) return kCurveBadArgument;
  const int p = degree();
  const int m = control_count();
  // Step cap per span: m = 10 gives 819; from m = 8192 on it is 1.
  const int cap = std::max(1, 32767 / (4 * m));
  int s = kCurveOk;
  if (!sink.has_points()) {
    CPoint3 start;
    s = eval_point(a, start);
    if (s == kCurveOk) s = sink.add_point(map != nullptr ? map->map_point(start) : start, a);
    if (s != kCurveOk) return s;
  }
  int span = 0;
  s = knots_->find_span(a, span);
  if (s != kCurveOk) return s;
  // The walk stops after 20·(m + p + 1) spans even if the knots never reach b.
  const int limit = span + 20 * (m + p + 1);
  for (int i = span; i < limit && knot(i) < b; ++i) {
    const double lo = std::fmax(knot(i), a);
    const double hi = std::fmin(knot(i + 1), b);
    if (!(hi > lo)) continue;
    // Steps from the second differences of the span's control triples.
    int n = 1;
    // Only triples inside the span's p + 1 control points are used; for p = 1 there are none and n
    // stays 1.
    for (int j = i - p; j + 2 <= i; ++j) {
      const double w0 = weight(j), w1 = weight(j + 1), w2 = weight(j + 2);
      const CPoint3 v = (points_->point(j) + points_->point(j + 2)) / 2.0 - points_->point(j + 1);
      const double dw = w1 - (w0 + w2) / 2.0;
      const double f = std::sqrt(vec_dot(v, v) + dw * dw);
      const double g = tolerance * std::fmax(std::fmin(w0, w1), w2);
      if (f > kCurveTol && g >= kCurveTol) {
        // Clamped before the conversion: a wild control point makes the
        // step count overflow an int, and the cap below bounds it anyway.
        const double steps = std::floor(std::sqrt(f / g)) + p;
        n = std::max(n, static_cast<int>(std::fmin(steps, cap)));
      }
    }
    n = std::min(n, cap);
    const double h = (hi - lo) / n;
    // Difference table of the homogeneous polynomial from its exact values
    // at steps 0 .. min(n, p).
    Homogeneous exact[10];
    const int direct = std::min(n, p);
    for (int k = 0; k <= direct; ++k) {
      CPoint3 pw;
      double w = 1.0;
      // The last step takes hi itself rather than lo + n·h, so rounding cannot carry it past the
      // span.
      s = eval_homogeneous(k == n ? hi : lo + k * h, pw, w);
      if (s != kCurveOk) return s;
      exact[k] = {{pw.x, pw.y, pw.z, w}};
    }
    double diff[10][4] = {};
    // Needed only when some steps lie beyond the exact ones. After the loops diff[k] holds the
    // k-th forward difference at lo; for p = 2 that is f0, f1 − f0, f2 − 2f1 + f0.
    if (n > p) {
      for (int k = 0; k <= p; ++k) std::copy_n(exact[k].v, 4, diff[k]);
      for (int order = 1; order <= p; ++order) {
        for (int k = p; k >= order; --k) {
          for (int c = 0; c < 4; ++c) diff[k][c] -= diff[k - 1][c];
        }
      }
    }
    for (int k = 1; k <= n; ++k) {
      if (n > p) {
        // Adding each next difference moves the table one step on and leaves the value at step k
        // in diff[0]; the p-th difference stays constant for a polynomial of degree p.
        for (int j = 0; j < p; ++j) {
          for (int c = 0; c < 4; ++c) diff[j][c] += diff[j + 1][c];
        }
      }
      Homogeneous at = exact[0];
      // Steps up to min(n, p) use the exact samples, the rest come from the table.
      if (k <= direct) {
        at = exact[k];
      } else {
        std::copy_n(diff[0], 4, at.v);
      }
      s = emit(sink, map, at, k == n ? hi : lo + k * h);
      if (s != kCurveOk) return s;
    }
  }
  CPoint3 end;
  s = eval_point(b, end);
  if (s == kCurveOk) s = sink.add_point(map != nullptr ? map->map_point(end) : end, b);
  return s;
}

namespace {

// Grows an extent by the tessellation points and by the exact extremes
// found near every turn of x or y.
class CBoxSink : public CPointSink {
 public:
  CBoxSink(CExtent2& extent, const CAffineMap* map, const CCurve& curve)
      : extent_(extent), map_(map), curve_(curve) {
    if (map != nullptr) {
      // The gradient of the mapped x (and y) as a curve-space direction.
      dir_[0] = {map->m[0], map->m[1], map->m[2]};
      dir_[1] = {map->m[3], map->m[4], map->m[5]};
    }
  }
  // Always reports empty, so the tessellation emits the start point.
  int has_points() const override { return 0; }
  int add_point(const CPoint3& p, double t) override {
    extent_.grow(p);
    if (!first_) {
      for (int c = 0; c < 2; ++c) {
        const double d = p[c] - prev_[c];
        // The coordinate turned between the last points, so an extreme lies near t. E.g. x steps
        // of +0.2, 0, −0.1 trigger a refine on the −0.1 step, because a zero step leaves
        // prev_diff_ as it was.
        if (d * prev_diff_[c] < 0.0) refine(c, t);
        if (d != 0.0) prev_diff_[c] = d;
      }
    }
    first_ = false;
    prev_ = p;
    return kCurveOk;
  }

 private:
  void refine(int c, double t) {
    CExtremeFunction f(&curve_, dir_[c]);
    double root = t;
    // A search that fails, or a root that normalize_param rejects, adds nothing; the tessellation
    // points are still in the extent.
    if (f.find_root(t, root) != kCurveOk || !curve_.normalize_param(root)) return;
    CPoint3 q;
    if (curve_.eval_point(root, q) != kCurveOk) return;
    extent_.grow(map_ != nullptr ? map_->map_point(q) : q);
  }

  CExtent2& extent_;
  const CAffineMap* map_;
  const CCurve& curve_;
  CPoint3 dir_[2] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
  CPoint3 prev_;
  double prev_diff_[2] = {0.0, 0.0};
  bool first_ = true;
};

// Stops the tessellation as soon as a point or chord passes within tau of q.
class CNearSink : public CPointSink {
 public:
  CNearSink(const CCurve& curve, const CPoint3& q, double tau)
      : curve_(curve), q_(q), tau_(tau), tau_sq_(tau * tau) {}
  int has_points() const override { return 0; }
  int add_point(const CPoint3& p, double t) override {
    // A point within tau of q ends the search at once.
    if (vec_distance(p, q_) < tau_) return stop();
    if (!first_) {
      const CPoint3 d = p - prev_;
      const double len_sq = vec_dot(d, d);
      if (len_sq > kCurveTol) {
        const double lambda = vec_dot(q_ - prev_, d) / len_sq;
        // q projects inside the chord. A foot closer than √2·tau calls for the exact closest
        // point, seeded at the parameter in the same proportion: lambda = 0.25 between t = 1 and t
        // = 2 seeds at 1.25.
        if (lambda > 0.0 && lambda < 1.0) {
          const CPoint3 foot = prev_ + lambda * d;
          const CPoint3 off = q_ - foot;
          if (vec_dot(off, off) < 2.0 * tau_sq_) {
            CPoint3 hit;
            double u = 0.0, dsq = 0.0;
            if (curve_.closest_point_from(q_, (1.0 - lambda) * prev_t_ + lambda * t, hit, u, dsq) ==
                    kCurveOk &&
                dsq < tau_sq_) {
              return stop();
            }
          }
        }
      }
    }
    first_ = false;
    prev_ = p;
    prev_t_ = t;
    return kCurveOk;
  }
  bool found() const { return found_; }

 private:
  int stop() {
    found_ = true;
    // A non-ok status, so the tessellation returns early.
    return kCurveNoResult;
  }

  const CCurve& curve_;
  CPoint3 q_;
  double tau_;
  double tau_sq_;
  CPoint3 prev_;
  double prev_t_ = 0.0;
  bool first_ = true;
  bool found_ = false;
};

}  // namespace

// Grows extent and never resets it. With precise set, a tessellation at 1% of the control box's
// larger side, with exact searches at each turn, replaces the control box; e.g. a 200 × 50 box
// gives tolerance 2. If that tessellation fails, the control box is used.
int CNURBS::bounding_box(int precise, CExtent2& extent, const CAffineMap* map) const {
  if (points_ == nullptr) return kCurveBadArgument;
  CExtent2 local;
  for (int i = 0; i < control_count(); ++i) {
    const CPoint3 q = control_point(i);
    local.grow(map != nullptr ? map->map_point(q) : q);
  }
  if (precise && !local.is_empty()) {
    const double size = std::fmax(local.max_x - local.min_x, local.max_y - local.min_y);
    CExtent2 found;
    CBoxSink sink(found, map, *this);
    if (tessellate(0.01 * size, map, sink) == kCurveOk) {
      extent.grow(found);
      return kCurveOk;
    }
  }
  extent.grow(local);
  return kCurveOk;
}

int CNURBS::is_point_on(const CPoint3& p, double tolerance) const {
  CNearSink sink(*this, p, tolerance);
  // Its status is ignored: a hit ends it with kCurveNoResult on purpose.
  tessellate(tolerance, nullptr, sink);
  return sink.found() ? 1 : 0;
}
