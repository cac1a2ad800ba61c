// Spline entry points: fit and tessellate through CNURBS, with the small
// status codes the kernel's spline entity understands.
#include "geomkit/curves/spline_generation.h"

#include "geomkit/curves/curve_matrices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

using Point3 = double[3];

// Collects tessellation points into a growable array handed to the caller.
class PointCollector : public CPointSink {
 public:
  ~PointCollector() override { delete[] points_; }
  int has_points() const override { return count_ > 0 ? 1 : 0; }
  int add_point(const CPoint3& p, double) override {
    if (count_ == capacity_) {
      // Geometric growth: a long spline must not copy its points over and
      // over (a fixed step of 20 made tessellation quadratic).
      const int grown = capacity_ < 20 ? 20 : capacity_ + capacity_ / 2;
      auto* block = new (std::nothrow) Point3[static_cast<size_t>(grown)];
      if (block == nullptr) return kCurveNoMemory;
      if (count_ > 0) std::memcpy(block, points_, sizeof(Point3) * static_cast<size_t>(count_));
      delete[] points_;
      points_ = block;
      capacity_ = grown;
    }
    points_[count_][0] = p.x;
    points_[count_][1] = p.y;
    points_[count_][2] = p.z;
    ++count_;
    return kCurveOk;
  }
  int hand_over(int* count, double (**points)[3]) {
    if (count == nullptr || points == nullptr) return kCurveBadArgument;
    *count = count_;
    *points = points_;
    points_ = nullptr;
    count_ = capacity_ = 0;
    return kCurveOk;
  }

 private:
  Point3* points_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

// The polyline of a curve at the given precision into out_count / out_pts.
int polyline_step(const CCurve& curve, double precision, int* out_count, double (**out_pts)[3]) {
  const double a = 2.0 * precision * precision;
  int s = kCurveBadArgument;
  PointCollector sink;
  if (std::fabs(a) > kCurveTol) {
    s = curve.tessellate(1.0 / a, nullptr, sink);
    if (s == kCurveOk) s = sink.hand_over(out_count, out_pts);
  }
  if (s != kCurveOk) {
    if (out_count != nullptr) *out_count = 0;
    if (out_pts != nullptr) *out_pts = nullptr;
  }
  return s;
}

CPoint3 point_of(const double* p) {
  return {p[0], p[1], p[2]};
}

bool present(const double* v) {
  return v != nullptr && std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > kCurveTol;
}

// The clamped cubic band system of the open fit: m kept points, m + 2
// control points, end rows by tangent or zero second derivative.
// Knots count in `unit`s of length (see fit_knot_unit): the tangent rows
// take their lengths back to the drawing's.
int solve_open_fit(CKnotVector& knots, double unit, const CPointArray& kept, const CPoint3* t0,
                   const CPoint3* t1, CPointArray& ctrl) {
  const int m = kept.count();
  int s = kCurveOk;
  CBandMatrix a(m + 2, 2, s);
  if (s != kCurveOk) return s;
  s = ctrl.make_room(0, m + 2);
  if (s != kCurveOk) return s;
  auto k = [&](int i) { return knots.knot(i); };
  a.element(0, 0) = 1.0;
  ctrl.data()[0] = kept.data()[0];
  a.element(1, 1) = 1.0;
  if (t0 != nullptr) {
    a.element(1, 0) = -1.0;
    ctrl.data()[1] = *t0 * ((k(4) - k(3)) * unit * 0.333333333333333);
  } else {
    const double h = k(4) - k(3);
    const double H = k(5) - k(3) + h;
    a.element(1, 0) = -(k(5) - k(3)) / H;
    a.element(1, 2) = -h / H;
  }
  double N[10];
  for (int i = 2; i <= m - 1; ++i) {
    knots.basis(i + 1, k(i + 2), N);
    for (int j = 0; j < 4; ++j) a.element(i, i - 2 + j) = N[j];
    ctrl.data()[i] = kept.data()[i - 1];
  }
  a.element(m, m) = 1.0;
  if (t1 != nullptr) {
    a.element(m, m + 1) = -1.0;
    ctrl.data()[m] = *t1 * ((k(m + 2) - k(m + 1)) * unit * -0.333333333333333);
  } else {
    const double h = k(m + 2) - k(m + 1);
    const double H = k(m + 2) - k(m) + h;
    a.element(m, m + 1) = -(k(m + 2) - k(m)) / H;
    a.element(m, m - 1) = -h / H;
  }
  a.element(m + 1, m + 1) = 1.0;
  ctrl.data()[m + 1] = kept.data()[m - 1];
  s = a.factor();
  if (s == kCurveOk) s = a.solve_points(ctrl);
  return s;
}

}  // namespace

int gr_splinegen_status(int status) {
  switch (status) {
    case kCurveOk:
      return 0;
    case kCurveNoMemory:
      return -2;
    case kCurveBadArgument:
      return -1;
    case kCurveTooCurved:
      return 933;
    default:
      return -3;
  }
}

namespace {

// A B-spline in homogeneous form over a whole knot vector (points + degree
// + 1 knots): the form drawing files give.
struct WholeSpline {
  int degree = 3;
  std::vector<double> knots;
  std::vector<double> points;  // x·w, y·w, z·w, w per control point

  int count() const { return static_cast<int>(points.size() / 4); }

  // Boehm's insertion of one knot u (within the knots' range).
  void insert(double u) {
    const int p = degree;
    const int k =
        static_cast<int>(std::upper_bound(knots.begin(), knots.end(), u) - knots.begin()) - 1;
    std::vector<double> q(points.size() + 4);
    for (int i = 0; i < count() + 1; ++i) {
      for (int c = 0; c < 4; ++c) {
        double v = 0.0;
        if (i <= k - p) {
          v = points[4 * i + c];
        } else if (i > k) {
          v = points[4 * (i - 1) + c];
        } else {
          const double a = (u - knots[i]) / (knots[i + p] - knots[i]);
          v = a * points[4 * i + c] + (1.0 - a) * points[4 * (i - 1) + c];
        }
        q[4 * i + c] = v;
      }
    }
    points.swap(q);
    knots.insert(knots.begin() + k + 1, u);
  }

  // The same curve over [knots[p], knots[n]] with p + 1 equal knots at the
  // start: the knot there is inserted until the curve passes through a
  // control point, and what lies before it is dropped.
  void clamp_start() {
    const int p = degree;
    const double a = knots[static_cast<std::size_t>(p)];
    while (std::count(knots.begin(), knots.end(), a) < p) insert(a);
    const int j = static_cast<int>(std::find(knots.begin(), knots.end(), a) - knots.begin());
    if (j == 0) return;  // p + 1 or more equal knots already
    knots.erase(knots.begin(), knots.begin() + (j - 1));
    knots.front() = a;
    points.erase(points.begin(), points.begin() + 4 * (j - 1));
  }

  void reverse() {
    std::reverse(knots.begin(), knots.end());
    for (double& u : knots) u = -u;
    const int n = count();
    for (int i = 0; i < n / 2; ++i) std::swap_ranges(&points[4 * i], &points[4 * i + 4], &points[4 * (n - 1 - i)]);
  }
};

// Counts and arrays the curve library can take.
bool arguments_fit(int degree, int knot_count, const double* knots, int npts,
                   double (*pts)[3], const double* weights) {
  return npts >= 1 && npts < knot_count && degree >= 1 && degree <= 9 && knots != nullptr &&
         pts != nullptr && weights != nullptr;
}

// Weights the curve accepts: none below kCurveTol. Checked before the knots
// are clamped, which blends neighbouring weights and could hide a bad one,
// so that zero, negative and tiny weights all get the curve's own answer.
bool weights_fit(int npts, const double* weights) {
  return std::all_of(weights, weights + npts, [](double w) { return w >= kCurveTol; });
}

int nurbs_polyline(int degree, int npts, const double* knots, const double* homogeneous,
                   double precision, int* out_count, double (**out_pts)[3]) {
  int s = kCurveOk;
  auto kv = std::unique_ptr<CKnotVector>(new (std::nothrow) CKnotVector(degree, npts, s));
  if (!kv) return gr_splinegen_status(kCurveNoMemory);
  if (s != kCurveOk) return gr_splinegen_status(s);
  for (int i = 0; i < npts; ++i) kv->set_knot(i, knots[i]);
  kv->set_knot(npts, knots[npts]);
  auto points = std::unique_ptr<CPointArray>(new (std::nothrow) CPointArray(npts, 4, s));
  auto w = std::unique_ptr<CRealArray>(new (std::nothrow) CRealArray(npts, &s));
  if (!points || !w) return gr_splinegen_status(kCurveNoMemory);
  if (s != kCurveOk) return gr_splinegen_status(s);
  for (int i = 0; i < npts; ++i) {
    const double* h = homogeneous + 4 * i;
    points->data()[i] = CPoint3{h[0], h[1], h[2]};
    (*w)[i] = h[3];
  }
  CNURBS curve(kv.release(), points.release(), w.release(), s);
  if (s == kCurveOk && out_pts != nullptr) s = polyline_step(curve, precision, out_count, out_pts);
  return gr_splinegen_status(s);
}

}  // namespace

int gr_splinegen1(int degree, int, int knot_count, double* knots, double, int npts,
                  double (*pts)[3], double* weights, double, double precision, int* out_count,
                  double (**out_pts)[3]) {
  if (out_count != nullptr) *out_count = 0;
  if (out_pts != nullptr) *out_pts = nullptr;
  if (!arguments_fit(degree, knot_count, knots, npts, pts, weights)) return -1;
  if (!weights_fit(npts, weights)) return gr_splinegen_status(kCurveBadKnots);
  WholeSpline w;
  w.degree = degree;
  for (int i = 0; i < npts; ++i) {
    const CPoint3 p = point_of(pts[i]) * weights[i];
    w.points.insert(w.points.end(), {p.x, p.y, p.z, weights[i]});
  }
  const int whole = npts + degree + 1;
  if (knot_count < whole) {
    // Fewer knots than a whole vector: the stored period (npts knots and
    // the period end), as the library keeps its vectors.
    w.knots.assign(knots, knots + npts + 1);
    return nurbs_polyline(degree, npts, w.knots.data(), w.points.data(), precision, out_count,
                          out_pts);
  }
  // A whole vector, clamped or not: the curve over [u_p, u_n] as an open
  // clamped curve, so that an open spline stays open and a closed one made
  // of wrapped control points closes once.
  w.knots.assign(knots, knots + whole);
  if (!std::is_sorted(w.knots.begin(), w.knots.end()) ||
      !(w.knots[static_cast<std::size_t>(npts)] > w.knots[static_cast<std::size_t>(degree)])) {
    return gr_splinegen_status(kCurveBadKnots);
  }
  w.clamp_start();
  w.reverse();
  w.clamp_start();
  w.reverse();
  return nurbs_polyline(degree, w.count(), w.knots.data(), w.points.data(), precision, out_count,
                        out_pts);
}

double fit_knot_unit(int n, const double (*pts)[3]) {
  double most = 0.0;
  for (int i = 0; i < n; ++i)
    for (double v : pts[i]) most = std::fmax(most, std::fabs(v));  // NaN is passed over
  // n chords of at most 2·√3 times the largest coordinate each.
  if (!std::isfinite(most) || most <= std::numeric_limits<double>::max() / 4.0 / n) return 1.0;
  int exponent = 0;
  std::frexp(most, &exponent);  // most < 2^exponent, which may itself not be a double
  return std::ldexp(1.0, exponent - 4);
}

long GetFittingSpline(int n, double (*pts)[3], double fit_tol, double* start_tangent,
                      double* end_tangent, int closed, CNURBS*& curve) {
  curve = nullptr;
  if (n < 1 || pts == nullptr) return kCurveBadArgument;
  fit_tol = std::fmax(fit_tol, kCurveTol);
  int s = kCurveOk;
  auto knots = std::unique_ptr<CKnotVector>(new (std::nothrow) CKnotVector(3, 1, s));
  if (!knots) return kCurveNoMemory;
  if (s != kCurveOk) return s;
  knots->set_knot(0, 0.0);
  CPointArray kept(4);
  s = kept.append(point_of(pts[0]));
  const double unit = fit_knot_unit(n, pts);
  const double per_unit = 1.0 / unit;  // a power of two: the scaling is exact
  double t = 0.0;
  for (int i = 1; i < n && s == kCurveOk; ++i) {
    const double d = vec_distance(point_of(pts[i]) * per_unit, kept.point(-1) * per_unit);
    if (d > fit_tol * per_unit) {
      // More points than a knot vector holds are refused as soon as
      // they are seen, not after all of them have been gathered.
      if (knots->count() == kMaxKnots) return kCurveKnotLimit;
      t += d;
      s = knots->append(t);
      if (s == kCurveOk) s = kept.append(point_of(pts[i]));
    }
  }
  if (s != kCurveOk) return s;
  const int m = kept.count();
  if (m < 2) return kCurveBadArgument;
  knots->remove(knots->count() - 1, 1);
  knots->set_length(t);

  CPoint3 t0, t1;
  bool has_t0 = present(start_tangent);
  bool has_t1 = present(end_tangent);
  if (has_t0) t0 = point_of(start_tangent);
  if (has_t1) t1 = point_of(end_tangent);
  if (closed != 0) {
    CNURBS* ring = nullptr;
    s = interpolate_closed(*knots, kept, ring);
    if (s != kCurveOk) return s;
    CPoint3 p;
    s = ring->eval_tangent(ring->start_param(), p, t0);
    delete ring;
    if (s != kCurveOk) return s;
    t0 = t0 * per_unit;  // per unit of length, as a given tangent is
    t1 = t0;
    has_t0 = has_t1 = true;
    for (double* out : {start_tangent, end_tangent}) {
      if (out != nullptr) {
        out[0] = t0.x;
        out[1] = t0.y;
        out[2] = t0.z;
      }
    }
  }
  s = knots->insert_copies(0.0, 0, 3);
  if (s != kCurveOk) return s;
  auto ctrl = std::unique_ptr<CPointArray>(new (std::nothrow) CPointArray(4));
  if (!ctrl) return kCurveNoMemory;
  s = solve_open_fit(*knots, unit, kept, has_t0 ? &t0 : nullptr, has_t1 ? &t1 : nullptr, *ctrl);
  if (s != kCurveOk) return s;
  auto* result = new (std::nothrow) CNURBS(knots.get(), ctrl.get(), s);
  if (result == nullptr) return kCurveNoMemory;
  knots.release();
  ctrl.release();
  if (s != kCurveOk) {
    delete result;
    return s;
  }
  curve = result;
  return kCurveOk;
}

int gr_splinegen2(int, int n, double (*pts)[3], double fit_tol, double* start_tangent,
                  double* end_tangent, int closed, double precision, int* poly_count,
                  double (**poly)[3], int* ctrl_count, double (**ctrl)[3], int* knot_count,
                  double** knots) {
  if (ctrl_count != nullptr) *ctrl_count = 0;
  if (ctrl != nullptr) *ctrl = nullptr;
  if (knot_count != nullptr) *knot_count = 0;
  if (knots != nullptr) *knots = nullptr;
  CNURBS* raw = nullptr;
  int s =
      static_cast<int>(GetFittingSpline(n, pts, fit_tol, start_tangent, end_tangent, closed, raw));
  if (s != kCurveOk) {
    if (poly_count != nullptr) *poly_count = 0;
    if (poly != nullptr) *poly = nullptr;
    return gr_splinegen_status(s);
  }
  std::unique_ptr<CNURBS> curve(raw);
  const int c = curve->control_count();
  if (ctrl != nullptr) {
    *ctrl = new (std::nothrow) Point3[static_cast<size_t>(c)];
    if (*ctrl == nullptr) s = kCurveNoMemory;
    for (int i = 0; i < c && s == kCurveOk; ++i) {
      const CPoint3 q = curve->control_point(i);
      (*ctrl)[i][0] = q.x;
      (*ctrl)[i][1] = q.y;
      (*ctrl)[i][2] = q.z;
    }
    if (ctrl_count != nullptr && s == kCurveOk) *ctrl_count = c;
  }
  if (knots != nullptr && s == kCurveOk) {
    *knots = new (std::nothrow) double[static_cast<size_t>(c) + 4];
    if (*knots == nullptr) s = kCurveNoMemory;
    for (int i = 0; i < c + 4 && s == kCurveOk; ++i) (*knots)[i] = curve->knot(i);
    if (knot_count != nullptr && s == kCurveOk) *knot_count = c + 4;
  }
  if (poly != nullptr && s == kCurveOk) s = polyline_step(*curve, precision, poly_count, poly);
  if (s != kCurveOk) {
    if (ctrl != nullptr) {
      delete[] * ctrl;
      *ctrl = nullptr;
    }
    if (knots != nullptr) {
      delete[] * knots;
      *knots = nullptr;
    }
    if (ctrl_count != nullptr) *ctrl_count = 0;
    if (knot_count != nullptr) *knot_count = 0;
  }
  return gr_splinegen_status(s);
}

// --- Generate_Spline ------------------------------------------------------------------

Generate_Spline g_computer_spline;

Generate_Spline::Generate_Spline() = default;

Generate_Spline::Generate_Spline(int degree, int count, double fit_tol, const double* start_tangent,
                                 const double* end_tangent, int closed, double precision) {
  init(degree, count, fit_tol, start_tangent, end_tangent, closed, precision);
}

Generate_Spline::~Generate_Spline() {
  delete[] m_fpt;
  release_outputs();
}

void Generate_Spline::release_outputs() {
  delete[] m_poly;
  delete[] m_ctrl;
  delete[] m_knots;
  m_poly = nullptr;
  m_ctrl = nullptr;
  m_knots = nullptr;
  m_poly_count = m_ctrl_count = m_knot_count = 0;
}

void Generate_Spline::init(int degree, int count, double fit_tol, const double* start_tangent,
                           const double* end_tangent, int closed, double precision) {
  delete[] m_fpt;
  m_fpt = nullptr;
  release_outputs();
  m_degree = degree;
  m_count = count > 0 ? count : 0;
  m_fit_tol = fit_tol;
  for (int i = 0; i < 3; ++i) {
    m_start_tangent[i] = start_tangent != nullptr ? start_tangent[i] : 0.0;
    m_end_tangent[i] = end_tangent != nullptr ? end_tangent[i] : 0.0;
  }
  m_closed = closed;
  m_precision = precision;
  if (m_count > 0) {
    m_fpt = new (std::nothrow) Point3[static_cast<size_t>(m_count)]();
    if (m_fpt == nullptr) m_count = 0;
  }
}

int Generate_Spline::generate() {
  if (m_count == 0) return 0;
  release_outputs();
  return gr_splinegen2(m_degree, m_count, m_fpt, m_fit_tol, m_start_tangent, m_end_tangent,
                       m_closed, m_precision, &m_poly_count, &m_poly, &m_ctrl_count, &m_ctrl,
                       &m_knot_count, &m_knots);
}
