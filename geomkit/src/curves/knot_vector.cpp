/*
 * A knot vector stored as a CRealArray together with a degree from 1 to 9, a length_ that spans
 * the parameter range (the period when periodic) and a cached span. knot(i) extends the stored
 * knots past either end by whole multiples of length_, and find_span, multiplicity,
 * insertion_count, breaks and reverse_in_place read through it. validate must run after the knots
 * are filled, because it snaps near-equal knots, checks their order and sets span_. basis
 * evaluates the B-spline functions, with optional first and second derivatives, for a span from
 * find_span.
 */
#include "geomkit/curves/knot_vector.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

bool degree_ok(int p) {
  return p >= 1 && p <= 9;
}

// floor(i / m) for any sign of i.
int wraps(int i, int m) {
  // Examples: wraps(5, 4) = 1, wraps(−1, 4) = −1 and wraps(−5, 4) = −2.
  return i >= 0 ? i / m : -((-i + m - 1) / m);
}

}  // namespace

// Reserves n slots through make_room. A degree outside 1..9, or n above kMaxKnots, gives
// kCurveBadKnots.
CKnotVector::CKnotVector(int p, int n, int& status) : degree_(p) {
  if (n > kMaxKnots || !degree_ok(p)) {
    status = kCurveBadKnots;
    return;
  }
  status = n > 0 ? make_room(0, n) : kCurveOk;
}

CKnotVector::CKnotVector(const CKnotVector& src, int& status)
    : CRealArray(src, status), degree_(src.degree_), span_(src.span_), length_(src.length_) {}

// Builds the knots for [a, b]: p + 1 copies of a, followed by the source knots after a's span that
// lie more than kCurveTol below b. length_ is b − a, and validate then checks the result.
CKnotVector::CKnotVector(const CKnotVector& src, double a, double b, int p, int& status)
    : degree_(p) {
  if (!degree_ok(p)) {
    status = kCurveBadArgument;
    return;
  }
  length_ = b - a;
  status = kCurveOk;
  for (int i = 0; i <= p && status == kCurveOk; ++i) status = append(a);
  int span = 0;
  if (status == kCurveOk) status = src.find_span(a, span);
  if (status != kCurveOk) return;
  // Bounded by the knots of the range: every step moves past one of them.
  for (int i = span + 1; count() <= kMaxKnots; ++i) {
    const double u = src.knot(i);
    if (u >= b - kCurveTol) break;
    status = append(u);
    if (status != kCurveOk) return;
  }
  status = validate();
}

// Example: stored knots {0, 1, 2, 3} with length 4 give knot(5) = 1 + 4 = 5 and knot(−1) = 3 − 4 =
// −1.
double CKnotVector::knot(int i) const {
  const int m = count();
  if (i >= 0 && i < m) return (*this)[i];
  if (m == 0) return 0.0;
  const int k = wraps(i, m);
  return (*this)[i - k * m] + k * length_;
}

// Index count() is not stored; setting it defines length_ from the first knot.
void CKnotVector::set_knot(int i, double u) {
  if (i == count()) {
    length_ = u - (count() > 0 ? (*this)[0] : 0.0);
  } else if (i >= 0 && i < count()) {
    (*this)[i] = u;
  }
}

int CKnotVector::insert_copies(double u, int at, int n) {
  if (n < 0) return kCurveBadKnots;
  if (count() + n > kMaxKnots) return kCurveKnotLimit;
  if (at < 0 || at > count()) return kCurveBadArgument;
  const int s = make_room(at, n);
  if (s != kCurveOk) return s;
  for (int i = 0; i < n; ++i) (*this)[at + i] = u;
  return kCurveOk;
}

// The index is taken modulo the count, and a removal that runs past the end continues at the
// front. With 6 knots, index 4 and n 3, knots 4 and 5 are removed and then knot 0. The method
// returns the new count and resets the span cache to the last knot.
int CKnotVector::remove(int index, int n) {
  const int m = count();
  if (n < 0 || n > m || m == 0) return -1;
  int start = index % m;
  if (start < 0) start += m;
  const int tail = n < m - start ? n : m - start;
  CRealArray::remove(start, tail);
  if (n > tail) CRealArray::remove(0, n - tail);
  span_ = count() > 0 ? count() - 1 : 0;
  return count();
}

// Requires length_ ≥ kCurveTol, at least min(degree, 3) knots and a non-empty array. Knots within
// kCurveTol of the start of their run are set equal to it, so later multiplicity tests can compare
// with ==. A decreasing knot fails, and the last knot must stay more than kCurveTol below u0 +
// length_.
int CKnotVector::validate() {
  const int m = count();
  if (!degree_ok(degree_) || length_ < kCurveTol) return kCurveBadKnots;
  if (m < (degree_ < 3 ? degree_ : 3)) return kCurveBadKnots;
  if (m == 0) return kCurveBadKnots;
  double* u = items();
  double run_start = u[0];
  for (int i = 1; i < m; ++i) {
    if (std::fabs(u[i] - run_start) <= kCurveTol) {
      u[i] = run_start;
    } else if (u[i] < u[i - 1]) {
      return kCurveBadKnots;
    } else {
      run_start = u[i];
    }
  }
  if (u[0] + length_ < u[m - 1] + kCurveTol || m > kMaxKnots) return kCurveBadKnots;
  span_ = m - 1;
  return kCurveOk;
}

bool CKnotVector::is_periodic() const {
  // A start of degree + 1 equal knots reads as non-periodic; any other start counts as periodic.
  return count() > 0 && knot(degree_) != (*this)[0];
}

// For a periodic vector, t is first shifted by whole periods into [u0, u0 + length_], at most 8
// times each way, and further shifts fail with −1. The search starts from the cached span, steps
// forward up to twice or back once, and otherwise falls back to search(). The span returned is s +
// w·m, so knot(span) lies at the unshifted t.
int CKnotVector::find_span(double t, int& span) const {
  const int m = count();
  if (m < 1) return kCurveBadKnots;
  const double* u = items();
  int w = 0;
  if (is_periodic()) {
    while (t < u[0] && w >= -8) {
      t += length_;
      --w;
    }
    while (t > u[0] + length_ && w <= 8) {
      t -= length_;
      ++w;
    }
    if (w < -8 || w > 8) return -1;
  }
  // The last s with u_s <= t, starting from the cached span.
  int s = span_ < 0 || span_ >= m ? m - 1 : span_;
  if (t >= u[s]) {
    if (s + 1 < m && t >= u[s + 1]) ++s;
    if (s + 1 < m && t >= u[s + 1]) ++s;
    if (s + 1 < m && t >= u[s + 1]) s = search(t, s + 1, m - 1);
  } else if (s >= 1 && t >= u[s - 1]) {
    --s;
  } else {
    s = t < u[0] ? 0 : search(t, 0, s > 0 ? s - 1 : 0);
  }
  while (s < m - 1 && u[s] >= u[s + 1]) ++s;
  span_ = s;
  span = s + w * m;
  return kCurveOk;
}

// When t is within kCurveTol of knot(span) or knot(span + 1), t is set to that knot and the run of
// equal knots is counted both ways, at most count() + degree + 1 steps each. first and last then
// bracket the run. Otherwise mult is 0 and [first, last] is [span, span + 1].
int CKnotVector::multiplicity(double& t, int& first, int& last, int& mult) const {
  int span = 0;
  const int s = find_span(t, span);
  if (s != kCurveOk) return s;
  int at = -1;
  if (std::fabs(t - knot(span)) <= kCurveTol) {
    at = span;
  } else if (std::fabs(t - knot(span + 1)) <= kCurveTol) {
    at = span + 1;
  }
  if (at < 0) {
    first = span;
    last = span + 1;
    mult = 0;
    return kCurveOk;
  }
  t = knot(at);
  const int limit = count() + degree_ + 1;
  int a = at;
  int b = at;
  while (at - a < limit && std::fabs(knot(a - 1) - t) <= kCurveTol) --a;
  while (b - at < limit && std::fabs(knot(b + 1) - t) <= kCurveTol) ++b;
  first = a;
  last = b + 1;
  mult = b - a + 1;
  return kCurveOk;
}

int CKnotVector::insertion_count(double& t, int k, int& index, int& n) {
  int first = 0, last = 0, mult = 0;
  int s = multiplicity(t, first, last, mult);
  if (s != kCurveOk) return s;
  // This is the number of copies that brings the multiplicity to degree − k. Example: degree 3,
  // mult 1 and k 0 give 2 copies, inserted just after the run.
  n = degree_ - mult - k;
  index = last;
  if (n < 1) {
    n = 0;
    return kCurveOk;
  }
  // Bring the place into the stored period; the value moves with it.
  const int m = count();
  const int q = wraps(index, m);
  index -= q * m;
  double value = t - q * length_;
  if (index == 0 && q != 0) value = (*this)[0];
  s = insert_copies(value, index, n);
  return s;
}

// The caller owns the list, which is deleted and set to null on failure. It holds a when a <
// knot(p), then each distinct knot in [a, b] whose multiplicity exceeds p − k, then b when b lies
// beyond knot(p) + length_. Example: p = 3 and k = 1 list the knots of multiplicity 3 or more.
// insert_sorted with kCurveTol merges near-duplicates.
int CKnotVector::breaks(double a, double b, int k, CRealArray*& list) const {
  list = new (std::nothrow) CRealArray;
  if (list == nullptr) return kCurveNoMemory;
  const int p = degree_;
  const int m = count();
  int where = 0;
  int s = kCurveOk;
  if (a < knot(p)) s = list->insert_sorted(a, kCurveTol, where);
  for (int i = 1; i <= m && s == kCurveOk;) {
    const double v = knot(i);
    int lo = i;
    int hi = i;
    while (i - lo <= p && knot(lo - 1) == v) --lo;
    while (hi - i <= p && knot(hi + 1) == v) ++hi;
    const int mult = hi - lo + 1;
    if (v >= a && v <= b && mult > p - k) s = list->insert_sorted(v, kCurveTol, where);
    // Jumps past the whole run, so each distinct knot value is considered once.
    i = hi + 1;
  }
  if (s == kCurveOk && b > knot(p) + length_) s = list->insert_sorted(b, kCurveTol, where);
  if (s != kCurveOk) {
    delete list;
    list = nullptr;
  }
  return s;
}

void CKnotVector::range(double& t_min, double& t_max, double& period) const {
  t_min = count() > 0 ? (*this)[0] : 0.0;
  t_max = t_min + length_;
  // An open vector reports period 0.
  period = is_periodic() ? length_ : 0.0;
}

int CKnotVector::reverse_in_place() {
  const int m = count();
  const int p = degree_;
  std::vector<double> mirrored(static_cast<size_t>(m));
  // Each knot is mirrored against knot(p + m) through the extended knot(), so the spacing is
  // reversed while length_ is kept.
  for (int i = 0; i < m; ++i) mirrored[i] = knot(p + m) - knot(p + m - i);
  for (int i = 0; i < m; ++i) (*this)[i] = mirrored[i];
  span_ = m > 0 ? m - 1 : 0;
  return kCurveOk;
}

// Evaluates the Cox–de Boor triangle on 2p surrounding knots, where u[p−1] = knot(span) and u[p] =
// knot(span + 1). The three rows rotate, so that afterwards prev and prev2 hold the degree p − 1
// and p − 2 values the derivative formulas need. The arrays of 18 and 10 entries fit because
// degree_ok keeps p at 9 or below. Passing null for dn or d2n skips them.
void CKnotVector::basis(int span, double t, double* n, double* dn, double* d2n) const {
  const int p = degree_;
  double u[18] = {};
  for (int j = 0; j < 2 * p; ++j) u[j] = knot(span - p + 1 + j);
  double rows[3][10] = {};
  double* prev2 = rows[0];  // row r − 2
  double* prev = rows[1];   // row r − 1
  double* cur = rows[2];
  cur[0] = 1.0;
  for (int r = 1; r <= p; ++r) {
    double* tmp = prev2;
    prev2 = prev;
    prev = cur;
    cur = tmp;
    const double* R = prev;
    cur[0] = (u[p] - t) / (u[p] - u[p - r]) * R[0];
    for (int j = 1; j < r; ++j) {
      cur[j] = (t - u[p - 1 - r + j]) / (u[p - 1 + j] - u[p - 1 - r + j]) * R[j - 1] +
               (u[p + j] - t) / (u[p + j] - u[p - r + j]) * R[j];
    }
    cur[r] = (t - u[p - 1]) / (u[p - 1 + r] - u[p - 1]) * R[r - 1];
  }
  for (int j = 0; j <= p; ++j) n[j] = cur[j];
  if (dn != nullptr) {
    const double* R = prev;  // row p − 1
    dn[0] = -p * R[0] / (u[p] - u[0]);
    for (int j = 1; j < p; ++j) {
      dn[j] = p * (R[j - 1] / (u[p - 1 + j] - u[j - 1]) - R[j] / (u[p + j] - u[j]));
    }
    dn[p] = p * R[p - 1] / (u[2 * p - 1] - u[p - 1]);
  }
  if (d2n != nullptr) {
    // Degree-1 functions are piecewise linear, so their second derivatives are zero.
    if (p == 1) {
      d2n[0] = d2n[1] = 0.0;
      return;
    }
    const double* Q = prev2;  // row p − 2
    const double f = p * (p - 1.0);
    for (int j = 0; j <= p; ++j) {
      double v = 0.0;
      if (j >= 2) v += Q[j - 2] / ((u[p + j - 1] - u[j - 1]) * (u[p + j - 2] - u[j - 1]));
      if (j >= 1 && j <= p - 1) {
        v -= Q[j - 1] / (u[p + j - 1] - u[j]) *
             (1.0 / (u[p + j - 1] - u[j - 1]) + 1.0 / (u[p + j] - u[j]));
      }
      if (j <= p - 2) v += Q[j] / ((u[p + j] - u[j + 1]) * (u[p + j] - u[j]));
      d2n[j] = f * v;
    }
  }
}

// Writes the count, the degree, length_ and then each stored knot; span_ is not written.
void CKnotVector::write(CWriteCursor& cursor) const {
  cursor.put_i32(count());
  cursor.put_i32(degree_);
  cursor.put_f64(length_);
  for (int i = 0; i < count(); ++i) cursor.put_f64((*this)[i]);
}
