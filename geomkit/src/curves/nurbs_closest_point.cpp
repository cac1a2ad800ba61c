// The closest point of a NURBS curve. The knot intervals are taken nearest
// first by the box of their control points; an interval that may still beat
// the best point found is put into Bézier form, where the Bernstein
// coefficients of (C − P)·C' tell how many times the distance can turn
// inside it. Each interval where it falls and then rises holds exactly one
// local minimum, found by one projection kept inside that interval, so the
// answer is the global one without a projection from every seed.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "geomkit/curves/curve_solvers.h"
#include "geomkit/curves/nurbs.h"
#include "knot_intervals.h"
#include "nearest_candidate.h"
#include "osculating.h"

namespace {

constexpr int kMaxDegree = 9;
constexpr int kMaxTurnDegree = 3 * kMaxDegree - 1;  // of (C − P)·C' for a rational curve
// Halvings of an interval before its minima count as isolated: 1/4096 of
// the interval, far below any seed spacing.
constexpr int kMaxHalvings = 12;

// Pascal's triangle up to kMaxTurnDegree.
struct Binomials {
  std::array<std::array<double, kMaxTurnDegree + 1>, kMaxTurnDegree + 1> c{};
  constexpr Binomials() {
    for (int n = 0; n <= kMaxTurnDegree; ++n) {
      c[n][0] = c[n][n] = 1.0;
      for (int k = 1; k < n; ++k) c[n][k] = c[n - 1][k - 1] + c[n - 1][k];
    }
  }
  double operator()(int n, int k) const { return c[n][k]; }
};
constexpr Binomials kChoose;

// A polynomial on [0, 1] by its Bernstein coefficients.
struct Bernstein {
  int degree = -1;
  std::array<double, kMaxTurnDegree + 1> c{};

  // Sign changes of the coefficients, those within noise of zero skipped:
  // an upper bound of the roots inside (Descartes' rule in the Bernstein
  // basis). first is the sign of the first coefficient counted (0 when
  // none is).
  int sign_changes(double noise, int& first) const {
    int changes = 0;
    first = 0;
    int last = 0;
    for (int k = 0; k <= degree; ++k) {
      if (std::fabs(c[k]) <= noise) continue;
      const int sign = c[k] > 0.0 ? 1 : -1;
      if (last == 0) first = sign;
      if (last != 0 && sign != last) ++changes;
      last = sign;
    }
    return changes;
  }
  // The two halves [0, 1/2] and [1/2, 1] (de Casteljau).
  void split(Bernstein& left, Bernstein& right) const {
    std::array<double, kMaxTurnDegree + 1> w = c;
    left.degree = right.degree = degree;
    for (int r = 0; r <= degree; ++r) {
      left.c[r] = w[0];
      right.c[degree - r] = w[degree - r];
      for (int k = 0; k < degree - r; ++k) w[k] = (w[k] + w[k + 1]) / 2.0;
    }
  }
  // Where the control polygon first rises through zero, in [0, 1].
  double rising_zero() const {
    for (int k = 0; k < degree; ++k) {
      if (c[k] <= 0.0 && c[k + 1] > 0.0) {
        return (k + c[k] / (c[k] - c[k + 1])) / degree;
      }
    }
    return 0.5;
  }
};

// Adds a·b to out (out has degree m + n and starts zeroed by the caller);
// element(i, j) is the product of the i-th and j-th coefficients.
template <class F>
void add_product(int m, int n, double sign, F&& element, Bernstein& out) {
  out.degree = m + n;
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= n; ++j) {
      out.c[i + j] += sign * kChoose(m, i) * kChoose(n, j) / kChoose(m + n, i + j) * element(i, j);
    }
  }
}

// One knot interval [lo, hi] of the range, its span index and the squared
// distance from the query to the box of its control points.
struct KnotPart {
  double bound_sq;
  double lo;
  double hi;
  int span;
};

// An axis-aligned box, empty until it grows.
struct Box3 {
  CPoint3 low{DBL_MAX, DBL_MAX, DBL_MAX};
  CPoint3 high{-DBL_MAX, -DBL_MAX, -DBL_MAX};

  void grow(const CPoint3& q) {
    low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
    high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
  }
  double distance_sq(const CPoint3& p) const {
    auto gap = [](double v, double lo, double hi) {
      return v < lo ? lo - v : (v > hi ? v - hi : 0.0);
    };
    const double dx = gap(p.x, low.x, high.x), dy = gap(p.y, low.y, high.y),
                 dz = gap(p.z, low.z, high.z);
    return dx * dx + dy * dy + dz * dz;
  }
};

int knot_parts(const CNURBS& c, const CPoint3& p, std::vector<KnotPart>& parts) {
  const int m = c.control_count();
  const int deg = c.degree();
  std::vector<CPoint3> unweighted;
  if (c.is_rational()) {
    unweighted.resize(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) unweighted[j] = c.control_point(j);
  }
  const CPoint3* ctrl = c.is_rational() ? unweighted.data() : c.points()->data();
  return for_each_knot_interval(*c.knots(), m, c.start_param(), c.end_param(),
                                [&](int span, double lo, double hi) {
                                  Box3 box;
                                  for (int j = span - deg; j <= span; ++j)
                                    box.grow(ctrl[j >= 0 && j < m ? j : ((j % m) + m) % m]);
                                  parts.push_back({box.distance_sq(p), lo, hi, span});
                                  return kCurveOk;
                                });
}

// A control point with its weight (the stored point is already weighted).
struct Weighted {
  CPoint3 pw;
  double w = 1.0;
};

// The Bézier points of the curve over [part.lo, part.hi]: the blossom at
// (lo, …, lo, hi, …, hi), de Boor's steps taking lo at the first p − k
// levels and hi at the rest for the k-th point.
void bezier_points(const CNURBS& c, const KnotPart& part, Weighted* b) {
  const int p = c.degree();
  double u[2 * kMaxDegree];  // knots span − p + 1 .. span + p
  for (int j = 0; j < 2 * p; ++j) u[j] = c.knot(part.span - p + 1 + j);
  Weighted first[kMaxDegree + 1];
  for (int j = 0; j <= p; ++j) {
    first[j] = {c.points()->point(part.span - p + j), c.weight(part.span - p + j)};
  }
  for (int k = 0; k <= p; ++k) {
    Weighted d[kMaxDegree + 1];
    std::copy(first, first + p + 1, d);
    for (int r = 1; r <= p; ++r) {
      const double t = r <= p - k ? part.lo : part.hi;
      for (int j = p; j >= r; --j) {
        const double a = (t - u[j - 1]) / (u[p + j - r] - u[j - 1]);
        d[j] = {(1.0 - a) * d[j - 1].pw + a * d[j].pw, (1.0 - a) * d[j - 1].w + a * d[j].w};
      }
    }
    b[k] = d[p];
  }
}

// (C − P)·C' over the interval up to a positive factor, from its Bézier
// points: with B = Cw − P·w (the weighted offset), w·(B·B') − w'·(B·B).
// noise bounds the rounding of the coefficients.
Bernstein turn_polynomial(const Weighted* b, int p, const CPoint3& target, bool rational,
                          double& noise) {
  CPoint3 off[kMaxDegree + 1];  // B
  CPoint3 doff[kMaxDegree];     // B' / p
  double dw[kMaxDegree];        // w' / p
  double off_max = 0.0, doff_max = 0.0, w_max = 0.0, dw_max = 0.0;
  for (int k = 0; k <= p; ++k) {
    off[k] = b[k].pw - target * b[k].w;
    off_max = std::fmax(off_max, vec_length(off[k]));
    w_max = std::fmax(w_max, b[k].w);
  }
  for (int k = 0; k < p; ++k) {
    doff[k] = off[k + 1] - off[k];
    dw[k] = b[k + 1].w - b[k].w;
    doff_max = std::fmax(doff_max, vec_length(doff[k]));
    dw_max = std::fmax(dw_max, std::fabs(dw[k]));
  }
  constexpr double kRounding = 1e-13;
  Bernstein g;
  if (!rational) {
    add_product(
        p, p - 1, 1.0, [&](int i, int j) { return vec_dot(off[i], doff[j]); }, g);
    noise = kRounding * off_max * doff_max;
    return g;
  }
  Bernstein along, across;  // B·B' / p and B·B
  add_product(
      p, p - 1, 1.0, [&](int i, int j) { return vec_dot(off[i], doff[j]); }, along);
  add_product(
      p, p, 1.0, [&](int i, int j) { return vec_dot(off[i], off[j]); }, across);
  add_product(
      p, along.degree, 1.0, [&](int i, int j) { return b[i].w * along.c[j]; }, g);
  add_product(
      p - 1, across.degree, -1.0, [&](int i, int j) { return dw[i] * across.c[j]; }, g);
  noise = kRounding * off_max * (w_max * doff_max + dw_max * off_max);
  return g;
}

struct Foot {
  double t = 0.0;
  CPoint3 point;
  double dsq = DBL_MAX;
};

// The projection of p onto the curve within [lo, hi] from t: the osculating
// line and circle steps of solve_newton, each trial evaluation of C, C' and
// C'' serving as the next frame, a step that does not come nearer halved.
// Ends when the step falls below tiny (C − P is then orthogonal to the
// curve to working precision), when the step is pinned at an end of the
// interval, once within the threshold, or after 20 steps.
Foot project_within(const CNURBS& c, const CPoint3& p, double lo, double hi, double t, double tiny,
                    double thr_sq) {
  Foot foot;
  CPoint3 d[3];
  if (c.eval_derivs(t, 2, d) != kCurveOk) return foot;
  auto dist_sq = [&](const CPoint3& q) { return vec_dot(q - p, q - p); };
  foot = {t, d[0], dist_sq(d[0])};
  CPointProjection pb(&c, p, 0.0);
  for (int i = 0; i < 20 && !(foot.dsq < thr_sq); ++i) {
    double k = 0.0;
    if (frame_of_derivs(d, kCurveNormal, pb.frame.point, pb.frame.tangent, k, &pb.frame.speed) !=
        kCurveOk) {
      break;
    }
    set_osculating_circle(pb.frame, k);
    if (pb.frame.radius == 0.0) break;
    const int st = pb.frame.radius == kCurveInfinity ? pb.line_step() : pb.circle_step();
    if (st != kCurveOk || pb.failed) break;
    bool moved = false;
    double step = pb.step;
    for (int halving = 0; halving < 30 && std::fabs(step) > tiny && !moved; ++halving) {
      const double u = std::clamp(foot.t + step, lo, hi);
      if (u == foot.t) break;
      CPoint3 e[3];
      if (c.eval_derivs(u, 2, e) != kCurveOk) break;
      const double esq = dist_sq(e[0]);
      if (esq <= foot.dsq) {
        foot = {u, e[0], esq};
        std::copy(e, e + 3, d);
        moved = true;
      }
      step /= 2.0;
    }
    if (!moved) break;
  }
  return foot;
}

// The local minima of the distance over one knot interval; true once one
// is within the threshold.
class IntervalSearch {
 public:
  IntervalSearch(const CNURBS& c, const KnotPart& part, NearestCandidate& nearest, double noise)
      : c_(c), part_(part), nearest_(nearest), noise_(noise), tiny_(1e-12 * (part.hi - part.lo)) {}

  // end is the interval's last Bézier point: the curve there seen from
  // inside the interval.
  bool run(const Bernstein& g, const CPoint3& end) {
    // The ends first where the distance falls towards them: inside the
    // range they are no breaks, and the turns inside do not show them.
    if (g.c[0] >= -noise_ && take_at(0.0)) return true;
    if (g.c[g.degree] <= noise_ && take_end(end)) return true;
    return isolate(g, 0.0, 1.0, 0);
  }

 private:
  double param(double u) const { return part_.lo + u * (part_.hi - part_.lo); }

  bool take_at(double u) {
    CPoint3 q;
    return c_.eval_point(param(u), q) == kCurveOk && nearest_.take(param(u), q);
  }

  // The curve at the end knot belongs to the next interval: where it jumps
  // there (a knot of full multiplicity), the end is approached from inside.
  bool take_end(const CPoint3& end) {
    CPoint3 q;
    if (c_.eval_point(part_.hi, q) != kCurveOk) return false;
    if (vec_distance(q, end) <= kCurveTol * (1.0 + vec_length(end))) {
      return nearest_.take(part_.hi, q);
    }
    const double inside = part_.hi - tiny_;
    return c_.eval_point(inside, q) == kCurveOk && nearest_.take(inside, q);
  }

  bool project(double a, double b, double seed) {
    const Foot f = project_within(c_, nearest_.target(), param(a), param(b), param(seed), tiny_,
                                  nearest_.threshold_sq());
    return f.dsq != DBL_MAX && nearest_.take(f.t, f.point);
  }

  // [a, b] of the interval with the turn polynomial g over it: halved until
  // each piece turns at most once; a piece where the distance falls and
  // then rises gets one projection, from where the control polygon of g
  // rises through zero. A g lost in its rounding (the distance about
  // constant, as from the centre of an arc) gets one from the middle.
  bool isolate(const Bernstein& g, double a, double b, int depth) {
    int first = 0;
    const int changes = g.sign_changes(noise_, first);
    if (first == 0) return project(a, b, (a + b) / 2.0);
    if (changes == 0) return false;
    if (changes > 1 && depth < kMaxHalvings) {
      Bernstein left, right;
      g.split(left, right);
      const double mid = (a + b) / 2.0;
      // A turn at the halving point itself shows in neither half.
      if (std::fabs(right.c[0]) <= noise_ && take_at(mid)) return true;
      return isolate(left, a, mid, depth + 1) || isolate(right, mid, b, depth + 1);
    }
    if (changes == 1 && first > 0) return false;  // a farthest point
    return project(a, b, changes == 1 ? a + (b - a) * g.rising_zero() : (a + b) / 2.0);
  }

  const CNURBS& c_;
  const KnotPart& part_;
  NearestCandidate& nearest_;
  double noise_;
  double tiny_;
};

// The interval's own search, unless the box of its Bézier points (tighter
// than that of its control points) keeps it out.
bool search_knot_part(const CNURBS& c, const KnotPart& part, NearestCandidate& nearest) {
  const int p = c.degree();
  Weighted b[kMaxDegree + 1];
  bezier_points(c, part, b);
  Box3 box;
  for (int k = 0; k <= p; ++k) box.grow(b[k].pw / b[k].w);
  if (box.distance_sq(nearest.target()) >= nearest.best()) return false;
  double noise = 0.0;
  const Bernstein g = turn_polynomial(b, p, nearest.target(), c.is_rational() != 0, noise);
  return IntervalSearch(c, part, nearest, noise).run(g, b[p].pw / b[p].w);
}

}  // namespace

int nurbs_closest_point(const CNURBS& c, NearestCandidate& nearest) {
  if (c.knots() == nullptr || c.points() == nullptr) return kCurveBadArgument;
  if (c.degree() < 1 || c.degree() > kMaxDegree ||
      (c.period() == 0.0 &&
       (c.start_param() < c.knot(0) || c.end_param() > c.knot(c.control_count())))) {
    return kCurveNotProvided;
  }
  std::vector<KnotPart> parts;
  parts.reserve(static_cast<size_t>(c.control_count()));
  const int s = knot_parts(c, nearest.target(), parts);
  if (s != kCurveOk) return s;
  // The nearest-looking interval first; then those its answer leaves in,
  // by their bounds.
  // (The intervals come in the order of their parameters, which breaks
  // ties.)
  auto by_bound = [](const KnotPart& a, const KnotPart& b) {
    return a.bound_sq != b.bound_sq ? a.bound_sq < b.bound_sq : a.lo < b.lo;
  };
  bool done = false;
  if (!parts.empty()) {
    const auto first = std::min_element(parts.begin(), parts.end(), by_bound);
    done = first->bound_sq < nearest.best() && search_knot_part(c, *first, nearest);
    first->bound_sq = DBL_MAX;
  }
  std::erase_if(parts, [&](const KnotPart& part) { return part.bound_sq >= nearest.best(); });
  std::sort(parts.begin(), parts.end(), by_bound);
  for (const KnotPart& part : parts) {
    if (done || part.bound_sq >= nearest.best()) break;
    done = search_knot_part(c, part, nearest);
  }
  return kCurveOk;
}
