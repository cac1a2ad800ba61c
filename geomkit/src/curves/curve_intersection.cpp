// Intersections of two curves and fillet trim parameters.
#include "geomkit/curves/curve_intersection.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

// Linear scan: a parameter within kCurveTol of one already in the list counts as a duplicate.
bool listed(const CRealArray& list, double t) {
  for (int i = 0; i < list.count(); ++i) {
    if (std::fabs(list[i] - t) < kCurveTol) return true;
  }
  return false;
}

// Circle data of a circle-kind curve: centre, axes and the radius when both
// axes have one length (within 1e-6).
bool true_circle(const CCurve* c, CPoint3& centre, CPoint3& u, CPoint3& v, double& r) {
  // Fails when the curve does not provide origin or axes, or when the axis lengths differ by more
  // than 1e-6; r is the longer axis length either way.
  if (c->curve_origin(centre) != kCurveOk || c->curve_axes(u, v) != kCurveOk) return false;
  const double a = vec_length(u), b = vec_length(v);
  r = std::fmax(a, b);
  return std::fabs(a - b) <= 1e-6;
}

// The parameter of direction d on a circle with axes u, v.
double circle_angle(const CPoint3& d, const CPoint3& u, const CPoint3& v) {
  // Each component along an axis is divided by that axis's squared length, so for a circle of
  // radius r and d = r(cos θ, sin θ) in the axes' frame the arguments are sin θ and cos θ and
  // atan2 returns θ; the length of d does not change the angle.
  return std::atan2(vec_dot(d, v) / vec_dot(v, v), vec_dot(d, u) / vec_dot(u, u));
}

}  // namespace

CCurvePair::~CCurvePair() = default;

int CCurvePair::add_hit(double t1, double t2, CRealArray& list1, CRealArray& list2) const {
  // Pairs are stored with the curves possibly swapped, so the parameters are swapped back first
  // and list1 always belongs to the caller's first curve. A hit whose parameter is already in
  // either list is dropped, which keeps near-duplicates out.
  if (swapped) std::swap(t1, t2);
  if (listed(list1, t1) || listed(list2, t2)) return kCurveOk;
  const int s = list1.append(t1);
  return s == kCurveOk ? list2.append(t2) : s;
}

int CCurvePair::intersect(CRealArray& list1, CRealArray& list2, double tolerance) {
  CRealArray s1, s2;
  int s = curve1->sample_params(s1);
  if (s == kCurveOk) s = curve2->sample_params(s2);
  if (s != kCurveOk) return s;
  // Generic case: every sample of one curve is tried as a starting point against every sample of
  // the other, so the work grows with the product of the sample counts; a pair that refine_pair
  // cannot settle is skipped.
  for (int i = 0; i < s1.count(); ++i) {
    for (int j = 0; j < s2.count(); ++j) {
      double t1 = 0.0, t2 = 0.0;
      if (refine_pair(curve1, curve2, s1[i], s2[j], t1, t2, tolerance) != kCurveOk) continue;
      s = add_hit(t1, t2, list1, list2);
      if (s != kCurveOk) return s;
    }
  }
  return kCurveOk;
}

int CCurvePair::fillet_params(double a, double b, double& r, double& t1, double& t2) {
  t1 = t2 = 0.0;
  // a and b are the fractions of each curve's parameter range the fillet may use, each in
  // (kCurveMergeTol, 1]; anything else, NaN included, returns -1.
  if (!(a > kCurveMergeTol && a <= 1.0 && b > kCurveMergeTol && b <= 1.0)) return -1;
  const double lo1 = curve1->start_param(), hi1 = curve1->end_param();
  const double lo2 = curve2->start_param(), hi2 = curve2->end_param();
  int side = 1;
  // curve_side at the joint, the end of curve1 and the start of curve2, gives the sign of the
  // offset distance.
  int s = curve_side(curve1, curve2, hi1, lo2, side);
  if (s != kCurveOk) return s;
  // The trim window: with curve1 on [0, 10] and a 0.3, limit1 is 7, so t1 must fall in [7, 10]; t2
  // must likewise fall in [lo2, limit2] at the start of curve2.
  const double limit1 = hi1 - a * (hi1 - lo1);
  const double limit2 = lo2 + b * (hi2 - lo2);
  double rho = side * r;
  // Both curves are offset by rho and refine_pair looks for where the offsets meet, seeded first
  // at the joint and then at the window limits; a meeting inside both windows gives the trim
  // parameters. Each failed attempt halves the radius, so r, r/2 and r/4 are tried, and r is
  // updated to the radius used only on success.
  for (int attempt = 0; attempt < 3; ++attempt, rho /= 2.0) {
    COffsetCurve o1(curve1, rho), o2(curve2, rho);
    for (const auto& [s1, s2] : {std::pair{hi1, lo2}, std::pair{limit1, limit2}}) {
      double u1 = 0.0, u2 = 0.0;
      if (refine_pair(&o1, &o2, s1, s2, u1, u2, kCurveTol) != kCurveOk) continue;
      if (u1 >= limit1 && u1 <= hi1 && u2 >= lo2 && u2 <= limit2) {
        r = std::fabs(rho);
        t1 = u1;
        t2 = u2;
        return kCurveOk;
      }
    }
  }
  return kCurveNoResult;
}

// --- lines and circles --------------------------------------------------------------------

int CLinePair::intersect(CRealArray& list1, CRealArray& list2, double) {
  CPoint3 o1, o2, d1, d2, unused;
  if (curve1->curve_origin(o1) != kCurveOk || curve2->curve_origin(o2) != kCurveOk ||
      curve1->curve_axes(d1, unused) != kCurveOk || curve2->curve_axes(d2, unused) != kCurveOk) {
    return kCurveNotProvided;
  }
  const double l1 = vec_length(d1), l2 = vec_length(d2);
  // A zero-length direction gives no hit but still succeeds.
  if (l1 <= kCurveTol || l2 <= kCurveTol) return kCurveOk;
  const CPoint3 u1 = d1 / l1, u2 = d2 / l2;
  // Cramer's rule on o1 + s1·u1 = o2 + s2·u2 gives s1 = det(w, u2)/D and s2 = det(w, u1)/D with D
  // = det(u1, u2); dividing by l1 and l2 turns these unit distances into parameters of the
  // unnormalised directions. Parallel lines, with |D| <= kCurveTol, give no hit.
  const double D = vec_triple(u1, u2);
  if (std::fabs(D) <= kCurveTol) return kCurveOk;
  const CPoint3 w = o2 - o1;
  double t1 = vec_triple(w, u2) / (D * l1);
  double t2 = vec_triple(w, u1) / (D * l2);  // −det(u1, w) = det(w, u1)
  // The hit counts only when normalize_param accepts both parameters; the tolerance argument is
  // not used for lines.
  if (curve1->normalize_param(t1) && curve2->normalize_param(t2)) {
    return add_hit(t1, t2, list1, list2);
  }
  return kCurveOk;
}

int CLinePair::fillet_params(double a, double b, double& r, double& t1, double& t2) {
  t1 = t2 = 0.0;
  if (!(a > kCurveMergeTol && a <= 1.0 && b > kCurveMergeTol && b <= 1.0)) return -1;
  CPoint3 s1, e1, s2, e2;
  curve1->start_point(s1);
  curve1->end_point(e1);
  curve2->start_point(s2);
  curve2->end_point(e2);
  const double L1 = vec_distance(s1, e1), L2 = vec_distance(s2, e2);
  if (L1 <= kCurveMergeTol || L2 <= kCurveMergeTol) return kCurveNoResult;
  const double c = vec_dot((e1 - s1) / L1, (e2 - s2) / L2);
  // c is the cosine of the angle between the two directions; a nearly reversed pair, with c close
  // to -1, has no fillet.
  if (c + 1.0 < kCurveTol) return kCurveNoResult;
  // k = sqrt((1 − c)/(1 + c)) is the tangent of half that angle, so the setback from the corner is
  // r·k: perpendicular lines give c 0, k 1 and a setback of r, while collinear ones give zero.
  const double k = std::sqrt(std::fmax(1.0 - c, 0.0) / (1.0 + c));
  double setback = r * k;
  const double room = std::fmin(a * L1, b * L2);
  if (setback > room) {
    setback = room;
    if (k > 0.0) r = setback / k;
  }
  // setback/L1 is the setback as a fraction of the line's length, taken back from the end of
  // curve1 and forward from the start of curve2.
  t1 = curve1->end_param() - setback / L1;
  t2 = curve2->start_param() + setback / L2;
  return kCurveOk;
}

int CLineCirclePair::intersect(CRealArray& list1, CRealArray& list2, double tolerance) {
  CPoint3 o, d, unused, c, u, v;
  double r = 0.0;
  if (curve1->curve_origin(o) != kCurveOk || curve1->curve_axes(d, unused) != kCurveOk ||
      curve2->curve_origin(c) != kCurveOk || curve2->curve_axes(u, v) != kCurveOk) {
    return kCurveNotProvided;
  }
  (void)r;
  CPoint3 n;
  // n is the unit normal of the line; a zero direction gives no hits.
  if (vec_normalize(vec_perp(d), n) != kCurveOk) return kCurveOk;
  double roots[2];
  int count = 0;
  // solve_trig is given the projections onto n of the circle's two axes and of c − o; its roots
  // are candidate circle parameters, and a solver failure means no hits.
  if (solve_trig(vec_dot(n, u), vec_dot(n, v), vec_dot(n, c - o), roots, count) != kCurveOk) {
    return kCurveOk;
  }
  for (int i = 0; i < count; ++i) {
    double theta = roots[i];
    // Each root is kept only if it normalises onto the circle's range and the circle point lies
    // within tolerance of the line, measured through closest_point.
    if (!curve2->normalize_param(theta)) continue;
    CPoint3 p, foot;
    curve2->eval_point(theta, p);
    double t = 0.0, dist = 0.0;
    if (curve1->closest_point(p, kCurveTol, kCurveInfinity, foot, t, dist) != kCurveOk) continue;
    if (dist < tolerance) {
      const int s = add_hit(t, theta, list1, list2);
      if (s != kCurveOk) return s;
    }
  }
  return kCurveOk;
}

int CCirclePair::intersect(CRealArray& list1, CRealArray& list2, double tolerance) {
  CPoint3 c1, u1, v1, c2, u2, v2;
  double r1 = 0.0, r2 = 0.0;
  // A curve that is not a true circle, with unequal axes, sends the pair to the sampling search.
  if (!true_circle(curve1, c1, u1, v1, r1) || !true_circle(curve2, c2, u2, v2, r2)) {
    return CCurvePair::intersect(list1, list2, tolerance);
  }
  const double d = vec_distance(c1, c2);
  // Concentric circles within kCurveMergeTol report no hits, equal radii included.
  if (d <= kCurveMergeTol) return kCurveOk;  // concentric: no crossing
  // Work from the smaller circle.
  const CCurve* a = curve1;
  const CCurve* b = curve2;
  bool flip = false;
  if (r2 < r1) {
    std::swap(a, b);
    std::swap(c1, c2);
    std::swap(u1, u2);
    std::swap(v1, v2);
    std::swap(r1, r2);
    flip = true;
  }
  // Law of cosines at c1: the angle alpha between c2 − c1 and a hit has cos alpha = (d² + r1² −
  // r2²)/(2·d·r1), and |e| > g means the circles miss. Example: r1 3, r2 4 and d 5 give e 18, g
  // 30, x 0.6 and alpha about 53.13 degrees either side of beta.
  const double e = d * d + r1 * r1 - r2 * r2;
  const double g = 2.0 * d * r1;
  if (std::fabs(e) > g) return kCurveOk;
  const double x = e / g;
  const double beta = circle_angle(c2 - c1, u1, v1);
  double angles[2];
  int count = 0;
  // Near tangency the two roots merge into one hit, toward c2 when x is positive and away from it
  // otherwise.
  if (std::fabs(x) > 0.999999999) {
    angles[count++] = beta + (x > 0.0 ? 0.0 : std::numbers::pi);
  } else {
    const double alpha = std::acos(x);
    angles[count++] = beta - alpha;
    angles[count++] = beta + alpha;
  }
  // The pair's stored swap and the local one each reverse the order, so they cancel when both are
  // set; the result is swapped back only when exactly one applies.
  const bool swap_back = swapped != flip;
  for (int i = 0; i < count; ++i) {
    double ta = angles[i];
    if (!a->normalize_param(ta)) continue;
    CPoint3 p;
    a->eval_point(ta, p);
    // The other curve's parameter comes from the angle of the hit around its own centre rather
    // than from a second solve.
    double tb = circle_angle(p - c2, u2, v2);
    if (!b->normalize_param(tb)) continue;
    double t1 = ta, t2 = tb;
    if (swap_back) std::swap(t1, t2);
    if (listed(list1, t1) || listed(list2, t2)) continue;
    list1.append(t1);
    list2.append(t2);
  }
  return kCurveOk;
}

int make_curve_pair(const CCurve* c1, const CCurve* c2, int allow_swap,
                    std::unique_ptr<CCurvePair>& pair) {
  bool swapped = false;
  // Ordering the curves by kind means a mixed pair reaches the same branch below whichever order
  // it was given in; swapped records the swap so the pair returns hits in the caller's order. With
  // allow_swap 0 no reordering happens.
  if (allow_swap && c2->curve_kind() < c1->curve_kind()) {
    std::swap(c1, c2);
    swapped = true;
  }
  const int k1 = c1->curve_kind(), k2 = c2->curve_kind();
  CCurvePair* made = nullptr;
  if (k1 == CCurve::kLine && k2 == CCurve::kLine) {
    made = new (std::nothrow) CLinePair(c1, c2, swapped);
  } else if (k1 == CCurve::kLine && k2 == CCurve::kCircle) {
    made = new (std::nothrow) CLineCirclePair(c1, c2, swapped);
  } else if (k1 == CCurve::kCircle && k2 == CCurve::kCircle) {
    made = new (std::nothrow) CCirclePair(c1, c2, swapped);
  } else {
    made = new (std::nothrow) CCurvePair(c1, c2, swapped);
  }
  // The caller's pointer takes ownership; on failed allocation it is left empty and kCurveNoMemory
  // is returned.
  pair.reset(made);
  return made != nullptr ? kCurveOk : kCurveNoMemory;
}

int intersect_curves(const CCurve* c1, const CCurve* c2, CRealArray& list1, CRealArray& list2,
                     double tolerance) {
  if (c1 == nullptr || c2 == nullptr) return kCurveBadArgument;
  std::unique_ptr<CCurvePair> pair;
  int s = make_curve_pair(c1, c2, 1, pair);
  if (s != kCurveOk) return s;
  s = pair->intersect(list1, list2, tolerance);  // hits come back in the callers' order
  // kCurveNoResult from the pair is not treated as an error, so the end point pass below still
  // runs. The lists are appended to, never cleared.
  if (s != kCurveOk && s != kCurveNoResult) return s;
  // The end points of each curve on the other.
  auto ends = [&](const CCurve* a, const CCurve* b, CRealArray& la, CRealArray& lb) {
    for (double ta : {a->start_param(), a->end_param()}) {
      CPoint3 p, foot;
      double tb = 0.0, dist = 0.0;
      if (a->eval_point(ta, p) != kCurveOk) continue;
      if (b->closest_point(p, kCurveTol, kCurveInfinity, foot, tb, dist) != kCurveOk) continue;
      if (dist < tolerance && !listed(la, ta) && !listed(lb, tb)) {
        la.append(ta);
        lb.append(tb);
      }
    }
  };
  // Each curve's start and end within tolerance of the other curve are added too, catching
  // touching ends that the pair's own search may not report; the second call passes the lists
  // reversed so they stay matched to c1 and c2.
  ends(c1, c2, list1, list2);
  ends(c2, c1, list2, list1);
  return kCurveOk;
}
