/*
 * Fits a planar cubic B-spline through a list of points using chord-length knots and one of three
 * end conditions, then samples it. Points and knots are built either at once (ReSetData,
 * SetFitPts, Calc_knot) or one point at a time (AddPoint, MovePoint, RemovePoint); both ways keep
 * m + 6 knots with the end knot repeated four times, and m_control_count should equal m + 2.
 * GetControlPt solves a tridiagonal system, or a dense one for the third-derivative end rows, for
 * the control points. GetOutPtCount gives the number of points GetOutPt writes at m_offset steps
 * per span, so it can size the output buffer.
 */
#include "geomkit/curves/bspline_fit.h"

#include <algorithm>
#include <cmath>

CBSpline_fit::CBSpline_fit() = default;

CBSpline_fit::CBSpline_fit(int type) : m_type(type) {}

CBSpline_fit::CBSpline_fit(const CBSpline_fit* src) {
  if (src != nullptr) *this = *src;
}

CBSpline_fit::~CBSpline_fit() = default;

double CBSpline_fit::chord(size_t j) const {
  const Gk_Pt& a = m_fit_pts[j];
  const Gk_Pt& b = m_fit_pts[j - 1];
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

void CBSpline_fit::SetFitPts(const Gk_Pt* pts, long n) {
  m_fit_pts.assign(pts, pts + std::max(n, 0L));
}

void CBSpline_fit::ReSetData() {
  m_control_count = 2;
  m_control_pts.clear();
  m_knot_vec.clear();
}

void CBSpline_fit::Calc_knot() {
  const size_t m = m_fit_pts.size();
  // GetControlPt requires the count to be m + 2, so ReSetData must first have set it to 2.
  m_control_count += static_cast<int>(m);
  // A vector of another length (left from other fit points) is rebuilt.
  if (m_knot_vec.size() != m + 6) m_knot_vec.assign(m + 6, 0.0);
  // Knots 0..3 stay zero and each later knot adds one chord; chords 1 and 2 for three points give
  // 0,0,0,0,1,3,3,3,3.
  for (size_t j = 1; j < m; ++j) m_knot_vec[j + 3] = m_knot_vec[j + 2] + chord(j);
  // The max guards against m = 0, where m + 2 would fall below index 3.
  const double last = m_knot_vec[std::max<size_t>(m + 2, 3)];
  m_knot_vec[m + 3] = m_knot_vec[m + 4] = m_knot_vec[m + 5] = last;
}

void CBSpline_fit::AddPoint(Gk_Pt p) {
  m_fit_pts.push_back(p);
  ++m_control_count;
  if (m_knot_vec.empty()) {
    // The first point gets seven zero knots, matching m + 6 for m = 1.
    m_knot_vec.assign(7, 0.0);
    return;
  }
  const size_t m = m_fit_pts.size();
  const double g = m_knot_vec.back() + (m >= 2 ? chord(m - 1) : 0.0);
  const size_t k = m_knot_vec.size();
  // The last three knots and one new knot all take the new total; from 0,0,0,0,0,0,0 a chord g
  // gives 0,0,0,0,g,g,g,g.
  for (size_t i = k >= 3 ? k - 3 : 0; i < k; ++i) m_knot_vec[i] = g;
  m_knot_vec.push_back(g);
}

void CBSpline_fit::MovePoint(Gk_Pt p) {
  if (m_fit_pts.empty()) return;
  m_fit_pts.back() = p;
  const size_t m = m_fit_pts.size();
  const size_t k = m_knot_vec.size();
  if (m < 2 || k < 5) return;
  // k - 5 is the knot at the second-to-last point, so g is the total length ending at the moved
  // point.
  const double g = m_knot_vec[k - 5] + chord(m - 1);
  for (size_t i = k - 4; i < k; ++i) m_knot_vec[i] = g;
}

void CBSpline_fit::RemovePoint() {
  if (m_fit_pts.empty()) return;
  m_fit_pts.pop_back();
  --m_control_count;
  const size_t k = m_knot_vec.size();
  if (k < 5) {
    m_knot_vec.clear();
    return;
  }
  const double fifth = m_knot_vec[k - 5];
  m_knot_vec.pop_back();
  // After the pop, the last four knots repeat the old k - 5 knot, which is the new end; for two
  // points this leaves seven zeros.
  for (size_t i = k - 5; i < k - 1; ++i) m_knot_vec[i] = fifth;
}

double CBSpline_fit::Base(int i, int k, double t) const {
  // An index or order outside the knot vector gives 0.
  if (i < 0 || k < 1 || i + k >= static_cast<int>(m_knot_vec.size())) return 0.0;
  const auto u = [&](int j) { return m_knot_vec[static_cast<size_t>(j)]; };
  if (k == 4 && i == m_control_count && t == u(i)) return 1.0;
  // The intervals are half-open, so every order-1 function is 0 at the last knot.
  if (k == 1) return (u(i) <= t && t < u(i + 1)) ? 1.0 : 0.0;
  double v = 0.0;
  const double d1 = u(i + k - 1) - u(i);
  const double d2 = u(i + k) - u(i + 1);
  // Zero spans from repeated knots are skipped, so their term counts as 0.
  if (d1 != 0.0) v += (t - u(i)) / d1 * Base(i, k - 1, t);
  if (d2 != 0.0) v += (u(i + k) - t) / d2 * Base(i + 1, k - 1, t);
  return v;
}

namespace {

// Rows a·P_{i−1} + b·P_i + c·P_{i+1} = (rx, ry).
struct Tridiagonal {
  explicit Tridiagonal(int n) : a(n, 0.0), b(n, 0.0), c(n, 0.0), rx(n, 0.0), ry(n, 0.0) {}
  // Forward elimination and back substitution; false on a zero pivot.
  bool solve(std::vector<Gk_Pt>& out) {
    const int n = static_cast<int>(b.size());
    for (int i = 1; i < n; ++i) {
      // This is the Thomas algorithm without pivoting; a pivot that is zero or not finite makes it
      // fail.
      if (!usable(b[i - 1])) return false;
      const double f = a[i] / b[i - 1];
      b[i] -= f * c[i - 1];
      rx[i] -= f * rx[i - 1];
      ry[i] -= f * ry[i - 1];
    }
    out.assign(static_cast<size_t>(n), Gk_Pt());
    for (int i = n - 1; i >= 0; --i) {
      if (!usable(b[i])) return false;
      const double nx = i + 1 < n ? out[i + 1].x() : 0.0;
      const double ny = i + 1 < n ? out[i + 1].y() : 0.0;
      const double x = (rx[i] - c[i] * nx) / b[i];
      const double y = (ry[i] - c[i] * ny) / b[i];
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
      out[static_cast<size_t>(i)] = Gk_Pt(x, y, 0.0);
    }
    return true;
  }
  // Rejects pivots that are not finite or whose magnitude is at most 1e-300.
  static bool usable(double v) { return std::isfinite(v) && std::fabs(v) > 1e-300; }

  std::vector<double> a, b, c, rx, ry;
};

// Gaussian elimination with partial pivoting of rows·P = (rx, ry); false
// when singular.
bool solve_dense(std::vector<std::vector<double>> a, std::vector<double> rx, std::vector<double> ry,
                 std::vector<Gk_Pt>& out) {
  const size_t n = a.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    if (!Tridiagonal::usable(a[pivot][col])) return false;
    std::swap(a[pivot], a[col]);
    std::swap(rx[pivot], rx[col]);
    std::swap(ry[pivot], ry[col]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r][col] / a[col][col];
      if (f == 0.0) continue;
      for (size_t k = col; k < n; ++k) a[r][k] -= f * a[col][k];
      rx[r] -= f * rx[col];
      ry[r] -= f * ry[col];
    }
  }
  out.assign(n, Gk_Pt());
  // The countdown i-- > 0 runs to 0 without the unsigned index wrapping.
  for (size_t i = n; i-- > 0;) {
    double x = rx[i], y = ry[i];
    for (size_t k = i + 1; k < n; ++k) {
      x -= a[i][k] * out[k].x();
      y -= a[i][k] * out[k].y();
    }
    x /= a[i][i];
    y /= a[i][i];
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    out[i] = Gk_Pt(x, y, 0.0);
  }
  return true;
}

}  // namespace

// The jump of N_{i,4}''' at knot j (the spans on either side are cubics:
// their third differences at equal steps give the third derivatives).
double CBSpline_fit::third_derivative_jump(int i, int j) const {
  auto third = [&](double lo, double hi) {
    // The samples at lo + h, 2h, 3h and 3.5h stay inside the open span, away from the knots where
    // the cubic piece changes.
    const double h = (hi - lo) / 4.0;
    const double f0 = Base(i, 4, lo + h), f1 = Base(i, 4, lo + 2 * h);
    const double f2 = Base(i, 4, lo + 3 * h), f3 = Base(i, 4, lo + 3.5 * h);
    // Steps of h, h, h/2: divided differences of a cubic.
    const double d01 = (f1 - f0) / h, d12 = (f2 - f1) / h, d23 = (f3 - f2) / (0.5 * h);
    const double d012 = (d12 - d01) / (2 * h), d123 = (d23 - d12) / (1.5 * h);
    // The four points span 2.5h, and 3! times the third divided difference is the constant third
    // derivative.
    return 6.0 * (d123 - d012) / (2.5 * h);
  };
  // Knots j - 1 and j + 1 bound the two spans on either side of knot j.
  const double u0 = m_knot_vec[j - 1], u1 = m_knot_vec[j], u2 = m_knot_vec[j + 1];
  return third(u1, u2) - third(u0, u1);
}

bool CBSpline_fit::GetControlPt(bool) {
  const int n = m_control_count;
  const int m = static_cast<int>(m_fit_pts.size());
  m_control_pts.clear();
  if (m_type < kZeroTangent || m_type > kNotAKnot || m < 2 || n != m + 2 ||
      static_cast<int>(m_knot_vec.size()) != m + 6) {
    return false;
  }
  const int K = m + 6;
  const auto u = [&](int j) { return m_knot_vec[static_cast<size_t>(j)]; };
  Tridiagonal s(n);
  // Rows 0 and n - 1 fix P_0 and P_{n-1} to the first and last fit points (clamped ends).
  s.b[0] = s.b[n - 1] = 1.0;
  s.rx[0] = m_fit_pts[0].x();
  s.ry[0] = m_fit_pts[0].y();
  s.rx[n - 1] = m_fit_pts[m - 1].x();
  s.ry[n - 1] = m_fit_pts[m - 1].y();
  // Fit point i - 1 lies at knot i + 2, where only N_{i-1}, N_i and N_{i+1} are nonzero; fit point
  // 1 sits at knot 4. Rows 1 and n - 2 are left for the end condition.
  for (int i = 2; i <= n - 3; ++i) {
    const double t = u(i + 2);
    s.a[i] = Base(i - 1, 4, t);
    s.b[i] = Base(i, 4, t);
    s.c[i] = Base(i + 1, 4, t);
    s.rx[i] = m_fit_pts[i - 1].x();
    s.ry[i] = m_fit_pts[i - 1].y();
  }
  switch (m_type) {
    case kZeroTangent: {
      // Row 1 sets 3(P_1 - P_0)/u(4) to 0, which makes the start derivative zero because u(3) is
      // 0; row n - 2 does the same at the end.
      s.a[1] = -3.0 / u(4);
      s.b[1] = 3.0 / u(4);
      const double h = u(K - 4) - u(K - 5);
      s.b[n - 2] = -3.0 / h;
      s.c[n - 2] = 3.0 / h;
      break;
    }
    case kZeroCurvature:
      // Second-difference rows with knot-spacing weights and a zero right side give zero second
      // derivative at each end.
      s.a[1] = u(5);
      s.b[1] = -(u(4) + u(5));
      s.c[1] = u(4);
      s.a[n - 2] = u(K - 4) - u(K - 5);
      s.b[n - 2] = u(K - 6) + u(K - 5) - 2.0 * u(K - 4);
      s.c[n - 2] = u(K - 4) - u(K - 6);
      break;
    default: {
      if (m >= 4) {
        // Continuous third derivative at the first and last interior knots:
        // the jump rows couple five control points each.
        std::vector<std::vector<double>> rows(n, std::vector<double>(n, 0.0));
        for (int i = 0; i < n; ++i) {
          if (i > 0) rows[i][i - 1] = s.a[i];
          rows[i][i] = s.b[i];
          if (i + 1 < n) rows[i][i + 1] = s.c[i];
        }
        rows[1].assign(n, 0.0);
        rows[n - 2].assign(n, 0.0);
        for (int i = 0; i <= 4; ++i) {
          // Knot 4 is the first interior knot and K - 5 = m + 1 the last; N_0..N_4 and
          // N_{n-5}..N_{n-1} are the functions nonzero there.
          rows[1][i] = third_derivative_jump(i, 4);
          rows[n - 2][n - 5 + i] = third_derivative_jump(n - 5 + i, K - 5);
        }
        return solve_dense(rows, s.rx, s.ry, m_control_pts);
      }
      // Too few points for two interior knots: the fixed four-term rows.
      const double A = u(4), B = u(5), C = u(6);
      s.a[1] = 1.0 / (A * A);
      s.b[1] = -(1.0 / (A * A) + 1.0 / (B * B) + 1.0 / (A * B));
      s.c[1] = 1.0 / (B * B) + 1.0 / (A * B) + 1.0 / (B * C);
      const double w3 = -1.0 / (B * C);  // the term in P_3
      const double U = u(K - 4) - u(K - 5), V = u(K - 4) - u(K - 6), V3 = u(K - 4) - u(K - 7);
      const double w4 = 1.0 / (V * V3);  // the term in P_{n−4}
      s.a[n - 2] = -(1.0 / (U * V) + 1.0 / (V * V) + 1.0 / (V * V3));
      s.b[n - 2] = 1.0 / (U * V) + 1.0 / (V * V) + 1.0 / (U * U);
      s.c[n - 2] = -1.0 / (U * U);
      if (n == 4) {
        // No interpolation row in between: P_3 and P_0 are the fixed ends.
        s.rx[1] -= w3 * s.rx[3];
        s.ry[1] -= w3 * s.ry[3];
        s.rx[2] -= w4 * s.rx[0];
        s.ry[2] -= w4 * s.ry[0];
        break;
      }
      // Row 2 holds P_1, P_2, P_3: subtract the multiple that cancels P_3.
      double f = w3 / s.c[2];
      s.b[1] -= f * s.a[2];
      s.c[1] -= f * s.b[2];
      s.rx[1] -= f * s.rx[2];
      s.ry[1] -= f * s.ry[2];
      // Row n − 3 holds P_{n−4}, P_{n−3}, P_{n−2}: cancel P_{n−4}.
      f = w4 / s.a[n - 3];
      s.a[n - 2] -= f * s.b[n - 3];
      s.b[n - 2] -= f * s.c[n - 3];
      s.rx[n - 2] -= f * s.rx[n - 3];
      s.ry[n - 2] -= f * s.ry[n - 3];
      break;
    }
  }
  return s.solve(m_control_pts);
}

long CBSpline_fit::GetOutPtCount() const {
  const int n = m_control_count;
  // Spans 3..n-1 each contribute trunc(d/m_offset) clamped to 4..200, plus 1 for the final point;
  // span lengths 1.0 and 0.2 with m_offset 0.1 give 1 + 10 + 4 = 15.
  if (n < 4 || static_cast<int>(m_knot_vec.size()) < n + 4) return 1;
  long count = 1;
  for (int i = 3; i <= n - 1; ++i) {
    const double d = m_knot_vec[i + 1] - m_knot_vec[i];
    count += std::clamp(static_cast<long>(std::trunc(d / m_offset)), 4L, 200L);
  }
  return count;
}

long CBSpline_fit::GetOutPt(Gk_Pt* out, long& count) const {
  count = 0;
  const int n = m_control_count;
  if (n >= 4 && static_cast<int>(m_control_pts.size()) == n &&
      static_cast<int>(m_knot_vec.size()) >= n + 4) {
    for (int i = 3; i <= n - 1; ++i) {
      const double d = m_knot_vec[i + 1] - m_knot_vec[i];
      long c = static_cast<long>(std::trunc(d / m_offset));
      double step = m_offset;
      // A clamped count resets the step to d/4 or d/200 so the samples still spread over the span.
      if (c < 4) {
        c = 4;
        step = d * 0.25;
      } else if (c > 200) {
        c = 200;
        step = d * 0.005;
      }
      for (long j = 0; j < c; ++j) {
        const double t = m_knot_vec[i] + j * step;
        double x = 0.0, y = 0.0;
        // Only N_{i-3}..N_i are nonzero on span i.
        for (int k = i - 3; k <= i; ++k) {
          const double w = Base(k, 4, t);
          x += w * m_control_pts[k].x();
          y += w * m_control_pts[k].y();
        }
        out[count].set_x(x);
        out[count].set_y(y);
        ++count;
      }
    }
  }
  // Each span's samples stop short of its end knot, so the curve's end is taken as the last fit
  // point.
  if (!m_fit_pts.empty()) out[count++] = m_fit_pts.back();
  return 1;
}
