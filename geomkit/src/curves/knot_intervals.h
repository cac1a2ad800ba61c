// The knot intervals of a curve's range, shared by the seed parameters and
// the closest-point search.
#pragma once

#include <algorithm>

#include "geomkit/curves/knot_vector.h"

// Calls f(span, lo, hi) for every non-empty piece [lo, hi] of a knot
// interval [knot(span), knot(span + 1)] inside [a, b], in order; stops at
// the first status f answers other than kCurveOk and answers it. Bounded by
// the knots passed (a few periods at most for a periodic curve).
template <class F>
int for_each_knot_interval(const CKnotVector& knots, int control_count, double a, double b, F&& f) {
  int span = 0;
  int s = knots.find_span(a, span);
  const int limit = span + 20 * (control_count + knots.degree() + 1);
  for (int i = span; s == kCurveOk && i < limit && knots.knot(i) < b; ++i) {
    const double lo = std::fmax(knots.knot(i), a);
    const double hi = std::fmin(knots.knot(i + 1), b);
    if (hi > lo) s = f(i, lo, hi);
  }
  return s;
}
