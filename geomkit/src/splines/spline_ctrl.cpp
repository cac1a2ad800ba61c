/*
 * Samples B-spline curves and a tensor-product surface by evaluating the Cox–de Boor basis at
 * evenly spaced parameters. Arrays are 1-based: control points b[1..npts], weights h[1..npts],
 * knots x[1..npts+k] and results p[1..p1]. Each public curve entry calls curve with a knot kind, a
 * dimension count and whether to shift the results down to index 0. A knot vector set with SetKnot
 * replaces the generated one for the next curve call only.
 */
#include "geomkit/splines/spline_ctrl.h"

#include <algorithm>

namespace {

// A parameter this close below its end value is taken as the end, so that
// the last sample lands exactly on the last control point.
constexpr double kEndSnap = 5e-6;

// For example, with end 3, t = 2.999998 becomes 3. This matters because basis gives a non-zero
// value at the last knot only when t equals it exactly.
double snapped(double t, double end) {
  return t < end && end - t < kEndSnap ? end : t;
}

}  // namespace

// Knots go to indices 1..n behind an unused slot 0, matching the 1-based arrays. A negative n is
// taken as 0.
void CSpline_Ctrl::SetKnot(const double* knots, long n) {
  m_knots.assign(static_cast<size_t>(std::max(n, 0L)) + 1, 0.0);
  if (knots != nullptr) std::copy_n(knots, std::max(n, 0L), m_knots.begin() + 1);
  m_preset = true;
}

// Open uniform knots: k zeros, unit steps, then k copies of the end. For npts = 4 and k = 3 this
// gives x[1..7] = 0,0,0,1,2,2,2.
void CSpline_Ctrl::knot(int npts, int k, std::vector<double>& x) {
  const int nplusc = npts + k;
  x.assign(static_cast<size_t>(nplusc) + 1, 0.0);
  for (int i = 2; i <= nplusc; ++i) x[i] = i > k && i < npts + 2 ? x[i - 1] + 1.0 : x[i - 1];
}

// Periodic knots x[i] = i − 1; for npts = 4 and k = 3 this gives 0..6.
void CSpline_Ctrl::knotu(int npts, int k, std::vector<double>& x) {
  const int nplusc = npts + k;
  x.assign(static_cast<size_t>(nplusc) + 1, 0.0);
  for (int i = 1; i <= nplusc; ++i) x[i] = i - 1;
}

// Order 1 is 1 on the half-open knot span holding t. Each later pass raises the order by one. Zero
// terms are skipped, which avoids 0/0 over repeated knots. At the last knot every span excludes t,
// so n[npts] is set to 1 there. n[0] is left unused.
void CSpline_Ctrl::basis(int k, double t, int npts, const std::vector<double>& x,
                         std::vector<double>& n) {
  const int nplusc = npts + k;
  std::vector<double> temp(static_cast<size_t>(nplusc) + 1, 0.0);
  for (int i = 1; i < nplusc; ++i) temp[i] = x[i] <= t && t < x[i + 1] ? 1.0 : 0.0;
  for (int m = 2; m <= k; ++m) {
    for (int i = 1; i <= nplusc - m; ++i) {
      const double d = temp[i] != 0.0 ? (t - x[i]) * temp[i] / (x[i + m - 1] - x[i]) : 0.0;
      const double e =
          temp[i + 1] != 0.0 ? (x[i + m] - t) * temp[i + 1] / (x[i + m] - x[i + 1]) : 0.0;
      temp[i] = d + e;
    }
  }
  if (t == x[nplusc]) temp[npts] = 1.0;
  n.assign(static_cast<size_t>(npts) + 1, 0.0);
  for (int i = 1; i <= npts; ++i) n[i] = temp[i];
}

// Each basis value is scaled by its weight and divided by the weighted sum. A zero sum gives all
// zeros.
void CSpline_Ctrl::rbasis(int k, double t, int npts, const std::vector<double>& x, const double* h,
                          std::vector<double>& n) {
  basis(k, t, npts, x, n);
  double sum = 0.0;
  for (int i = 1; i <= npts; ++i) sum += n[i] * h[i];
  for (int i = 1; i <= npts; ++i) n[i] = sum != 0.0 ? n[i] * h[i] / sum : 0.0;
}

// Results are added to what p[1..p1] already holds. Only the first dims coordinates are touched.
// Open knots run t from 0 to the last knot. Periodic knots run t from k − 1 to npts: for npts = 4,
// k = 3 and p1 = 5, t is 2, 2.5, 3, 3.5, 4.
void CSpline_Ctrl::curve(int npts, int k, int p1, const Gk_Pt* b, const double* h, Gk_Pt* p,
                         Knots kind, int dims, bool move_down) {
  if (npts < 1 || k < 1 || p1 < 1 || b == nullptr || p == nullptr) return;
  // A preset vector is used only when it has more than npts + k entries, and it is dropped either
  // way.
  const int nplusc = npts + k;
  std::vector<double> x;
  if (m_preset && static_cast<int>(m_knots.size()) > nplusc)
    x = m_knots;
  else if (kind == Knots::kOpen)
    knot(npts, k, x);
  else
    knotu(npts, k, x);
  // A preset knot vector serves one curve.
  m_preset = false;
  m_knots.clear();

  const bool periodic = kind == Knots::kPeriodic;
  const double end = periodic ? npts : x[nplusc];
  double t = periodic ? k - 1 : 0.0;
  const double step = periodic ? (npts - k + 1.0) / (p1 - 1) : x[nplusc] / (p1 - 1);
  std::vector<double> n;
  for (int i = 1; i <= p1; ++i, t += step) {
    t = snapped(t, end);
    if (h != nullptr)
      rbasis(k, t, npts, x, h, n);
    else
      basis(k, t, npts, x, n);
    for (int j = 1; j <= npts; ++j) {
      for (int d = 0; d < dims; ++d) p[i].coordinate(d) += n[j] * b[j].coordinate(d);
    }
  }
  if (move_down) std::copy(p + 1, p + p1 + 1, p);
}

// Unlike the other entries, this keeps its results at p[1..p1].
void CSpline_Ctrl::bspline2D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p) {
  curve(npts, k, p1, b, nullptr, p, Knots::kOpen, 2, false);
}

void CSpline_Ctrl::bspline3D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p) {
  curve(npts, k, p1, b, nullptr, p, Knots::kOpen, 3, true);
}

void CSpline_Ctrl::rbspline2D(int npts, int k, int p1, const Gk_Pt* b, const double* h, Gk_Pt* p) {
  if (h != nullptr) curve(npts, k, p1, b, h, p, Knots::kOpen, 2, true);
}

void CSpline_Ctrl::rbspline3D(int npts, int k, int p1, const Gk_Pt* b, const double* h, Gk_Pt* p) {
  if (h != nullptr) curve(npts, k, p1, b, h, p, Knots::kOpen, 3, true);
}

void CSpline_Ctrl::bsplineu2D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p) {
  curve(npts, k, p1, b, nullptr, p, Knots::kPeriodic, 2, true);
}

void CSpline_Ctrl::bsplineu3D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p) {
  curve(npts, k, p1, b, nullptr, p, Knots::kPeriodic, 3, true);
}

// b is an npts × mpts grid: b[(i − 1)·mpts + j], 1-based. q[0..p1·p2] is zeroed first, then filled
// with one row of p2 samples for each u sample. Both directions use open knots, and zero basis
// products are skipped.
void CSpline_Ctrl::bsplsurf3D(const Gk_Pt* b, int k, int l, int npts, int mpts, int p1, int p2,
                              Gk_Pt* q) {
  if (b == nullptr || q == nullptr || npts < 1 || mpts < 1 || k < 1 || l < 1 || p1 < 1 || p2 < 1)
    return;
  std::fill(q, q + p1 * p2 + 1, Gk_Pt());
  std::vector<double> x, y, nu, mw;
  knot(npts, k, x);
  knot(mpts, l, y);
  const double uend = x[npts + k];
  const double wend = y[mpts + l];
  const double ustep = uend / (p1 - 1);
  const double wstep = wend / (p2 - 1);
  double u = 0.0;
  for (int iu = 1; iu <= p1; ++iu, u += ustep) {
    u = snapped(u, uend);
    basis(k, u, npts, x, nu);
    double w = 0.0;
    for (int iw = 1; iw <= p2; ++iw, w += wstep) {
      w = snapped(w, wend);
      basis(l, w, mpts, y, mw);
      Gk_Pt& out = q[(iu - 1) * p2 + iw];
      for (int i = 1; i <= npts; ++i) {
        if (nu[i] == 0.0) continue;
        for (int j = 1; j <= mpts; ++j) {
          if (mw[j] == 0.0) continue;
          const Gk_Pt& c = b[(i - 1) * mpts + j];
          const double weight = nu[i] * mw[j];
          out = Gk_Pt(out.x() + weight * c.x(), out.y() + weight * c.y(), out.z() + weight * c.z());
        }
      }
    }
  }
}
