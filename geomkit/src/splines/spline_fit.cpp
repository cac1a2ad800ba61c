/*
 * Fits an interpolating cubic through 2-D points, with tangents weighted by ratios of neighbouring
 * chord lengths, and samples it into a polyline. The constructors copy the points, or keep none
 * when the input is null or the count is not positive. Generate (open) or GenClosed (closed) must
 * run before sampling: it fills the start tangents m_tx/m_ty and end tangents m_ex/m_ey.
 * GetCurveCount sizes the output array, and GetCurve fills it, with more samples on longer chords
 * relative to m_step.
 */
#include "geomkit/splines/spline_fit.h"

#include <cmath>

namespace {

// trunc(v) within 4..200 samples; 4 for a value that is not a number.
int samples_for(double v) {
  // The negated test also catches NaN, which a zero chord over a zero step gives. An infinite
  // value, from a positive chord over a zero step, gives 200. Chord 10 with step 0.5 gives 20.
  if (!(v >= 4.0)) return 4;
  if (v >= 200.0) return 200;
  return static_cast<int>(v);
}

}  // namespace

void Spline_fit::allocate() {
  for (auto* v : {&m_x, &m_y, &m_dx, &m_dy, &m_tx, &m_ty, &m_ex, &m_ey, &m_ratio, &m_lower, &m_diag,
                  &m_upper})
    v->assign(static_cast<size_t>(m_count), 0.0);
}

Spline_fit::Spline_fit(const Gk_Pt* pts, int n, double step)
    : m_step(step), m_count(n > 0 && pts != nullptr ? n : 0) {
  allocate();
  for (int i = 0; i < m_count; ++i) {
    m_x[i] = pts[i].x();
    m_y[i] = pts[i].y();
  }
}

Spline_fit::Spline_fit(const double* xs, const double* ys, int n, double step)
    : m_step(step), m_count(n > 0 && xs != nullptr && ys != nullptr ? n : 0) {
  allocate();
  for (int i = 0; i < m_count; ++i) {
    m_x[i] = xs[i];
    m_y[i] = ys[i];
  }
}

// The index wraps, so chord(n − 1) is the closing edge from the last point to the first.
double Spline_fit::chord(int i) const {
  const int j = (i + 1) % m_count;
  return std::hypot(m_x[j] - m_x[i], m_y[j] - m_y[i]);
}

// Row i reads lower·t[i−1] + diag·t[i] + upper·t[i+1] = rhs, with r the ratio of the previous
// chord to the next. m_ratio[n − 2] is forced to 1 so the last row does not use the closing chord.
void Spline_fit::Generate() {
  const int n = m_count;
  if (n < 2) return;
  for (int i = 0; i + 1 < n; ++i) {
    m_dx[i] = m_x[i + 1] - m_x[i];
    m_dy[i] = m_y[i + 1] - m_y[i];
  }
  for (int i = 0; i + 2 < n; ++i) m_ratio[i] = chord(i) / chord(i + 1);
  m_ratio[n - 2] = 1.0;
  for (int i = 1; i + 1 < n; ++i) {
    const double r = m_ratio[i - 1];
    m_lower[i] = 1.0;
    m_diag[i] = 2.0 * r * (r + 1.0);
    m_upper[i] = r * r * m_ratio[i];
    m_tx[i] = 3.0 * (r * r * m_dx[i] + m_dx[i - 1]);
    m_ty[i] = 3.0 * (r * r * m_dy[i] + m_dy[i - 1]);
  }
  m_diag[0] = 2.0;
  m_upper[0] = m_ratio[0];
  m_tx[0] = 3.0 * m_dx[0];
  m_ty[0] = 3.0 * m_dy[0];
  m_lower[n - 1] = 1.0;
  m_diag[n - 1] = 2.0 * m_ratio[n - 2];
  m_tx[n - 1] = 3.0 * m_dx[n - 2];
  m_ty[n - 1] = 3.0 * m_dy[n - 2];
  MatrixSolve(m_tx);
  MatrixSolve(m_ty);
  for (int i = 0; i + 1 < n; ++i) {
    m_ex[i] = m_tx[i + 1] * m_ratio[i];
    m_ey[i] = m_ty[i + 1] * m_ratio[i];
  }
}

void Spline_fit::GenClosed() {
  const int n = m_count;
  if (n < 2) return;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    m_dx[i] = m_x[j] - m_x[i];
    m_dy[i] = m_y[j] - m_y[i];
    m_ratio[i] = chord(i) / chord(j);
  }
  for (int i = 0; i < n; ++i) {
    const int prev = (i + n - 1) % n;
    const double r = m_ratio[prev];
    m_lower[i] = 1.0;
    m_diag[i] = 2.0 * r * (r + 1.0);
    m_upper[i] = r * r * m_ratio[i];
    m_tx[i] = 3.0 * (r * r * m_dx[i] + m_dx[prev]);
    m_ty[i] = 3.0 * (r * r * m_dy[i] + m_dy[prev]);
  }
  MatrixSolveEX(m_tx);
  MatrixSolveEX(m_ty);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    m_ex[i] = m_ratio[i] * m_tx[j];
    m_ey[i] = m_ratio[i] * m_ty[j];
  }
}

// A single Jacobi step. The guess rhs/diag is put into the off-diagonal terms once, so the result
// is an approximation of the solution. It needs n ≥ 2.
void Spline_fit::MatrixSolve(std::vector<double>& rhs) const {
  const int n = m_count;
  std::vector<double> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[i] = rhs[i] / m_diag[i];
  rhs[0] = (rhs[0] - m_upper[0] * s[1]) / m_diag[0];
  for (int i = 1; i + 1 < n; ++i)
    rhs[i] = (rhs[i] - m_lower[i] * s[i - 1] - m_upper[i] * s[i + 1]) / m_diag[i];
  rhs[n - 1] = (rhs[n - 1] - m_lower[n - 1] * s[n - 2]) / m_diag[n - 1];
}

// Ten Jacobi sweeps whose neighbours wrap around, starting from b/diag. The right side is copied
// first because rhs is overwritten on each sweep.
void Spline_fit::MatrixSolveEX(std::vector<double>& rhs) const {
  const int n = m_count;
  const std::vector<double> b = rhs;
  std::vector<double> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[i] = b[i] / m_diag[i];
  for (int sweep = 0; sweep < 10; ++sweep) {
    for (int i = 0; i < n; ++i) {
      const int prev = (i + n - 1) % n;
      const int next = (i + 1) % n;
      rhs[i] = (b[i] - m_lower[i] * s[prev] - m_upper[i] * s[next]) / m_diag[i];
    }
    s = rhs;
  }
}

int Spline_fit::span_samples(int i) const {
  return samples_for(chord(i) / m_step);
}

// Counts samples + 1 per span. GetCurve writes samples per span plus one final point, so this is
// an upper bound. For example, 3 points at 4 samples each give 10 here, and 9 points are written.
int Spline_fit::GetCurveCount() const {
  if (m_count < 2) return 0;
  int total = 0;
  for (int i = 0; i + 1 < m_count; ++i) total += span_samples(i) + 1;
  return total;
}

// Writing starts at out[index], and index is left just past the last point written, so several
// curves can share one array. Only x and y are set. h3 carries the point along the chord, while h1
// and h2 vanish at both ends. At u = 0.5, h1 = 0.125, h2 = −0.125 and h3 = 0.5.
void Spline_fit::GetCurve(Gk_Pt* out, long& index) const {
  if (m_count < 2 || out == nullptr) return;
  for (int i = 0; i + 1 < m_count; ++i) {
    const int c = span_samples(i);
    out[index].set_x(m_x[i]);
    out[index].set_y(m_y[i]);
    ++index;
    for (int j = 1; j < c; ++j) {
      const double u = static_cast<double>(j) / c;
      const double h1 = u * (u - 1.0) * (u - 1.0);
      const double h2 = u * u * (u - 1.0);
      const double h3 = u * u * (3.0 - 2.0 * u);
      out[index].set_x(m_x[i] + m_tx[i] * h1 + m_ex[i] * h2 + m_dx[i] * h3);
      out[index].set_y(m_y[i] + m_ty[i] * h1 + m_ey[i] * h2 + m_dy[i] * h3);
      ++index;
    }
  }
  out[index].set_x(m_x[m_count - 1]);
  out[index].set_y(m_y[m_count - 1]);
  ++index;
}
