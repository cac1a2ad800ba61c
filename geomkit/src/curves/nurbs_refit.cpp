// Interpolation at Greville abscissae and what is built on it: trimming,
// knot insertion and the closed interpolation of fit points.
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "geomkit/curves/curve_matrices.h"
#include "geomkit/curves/nurbs.h"

namespace {

// The matrix of a refit: dense when small, else banded (bordered when the
// curve is periodic). Owns its parts.
struct RefitSystem {
  std::unique_ptr<CDenseMatrix> dense;
  std::unique_ptr<CBandMatrix> band;
  std::unique_ptr<CBorderedMatrix> bordered;
  // Points into whichever of the three parts build chose; the unique_ptrs above own it.
  CMatrix* matrix = nullptr;

  // Fewer than 2p + 1 unknowns give a dense count × count matrix; otherwise a band of half-width p
  // over count − border rows, wrapped in a bordered matrix when border is above 0. E.g. p = 3: 6
  // unknowns go dense, 7 go banded. A failed allocation leaves matrix null and reports
  // kCurveNoMemory; otherwise the constructors' status is returned.
  int build(int count, int p, int border) {
    int s = kCurveOk;
    if (count < 2 * p + 1) {
      dense.reset(new (std::nothrow) CDenseMatrix(count, s));
      matrix = dense.get();
    } else {
      band.reset(new (std::nothrow) CBandMatrix(count - border, p, s));
      matrix = band.get();
      if (band && s == kCurveOk && border > 0) {
        bordered.reset(new (std::nothrow) CBorderedMatrix(band.get(), border, s));
        matrix = bordered.get();
      }
    }
    if (matrix == nullptr) return kCurveNoMemory;
    return s;
  }
};

}  // namespace

// Replaces control points first … first + count − 1 so the curve interpolates source at their
// Greville abscissae, holding every other control point fixed. Each row h evaluates source at the
// average of knots first+h+1 … first+h+p, spreads the p + 1 basis values over the unknown columns
// and moves the fixed points' share to the right side. One factorisation then solves the points
// and, for a rational curve, the weights. On any failure no point has been changed yet.
int CNURBS::refit(const CCurve& source, int first, int count) {
  if (knots_ == nullptr || points_ == nullptr) return kCurveBadArgument;
  const int p = degree();
  const int m = control_count();
  // A request longer than the curve is cut to all m points.
  if (count > m) count = m;
  if (count <= 0 || m == 0) return kCurveBadArgument;
  const bool rational = weights_ != nullptr;
  RefitSystem sys;
  // A periodic curve puts p columns of the wrap into the border.
  int s = sys.build(count, p, knots_->is_periodic() ? p : 0);
  if (s != kCurveOk) return s;
  int ps = kCurveOk;
  CPointArray rhs(count, 4, ps);
  CRealArray wrhs(rational ? count : 0, &s);
  if (ps != kCurveOk || s != kCurveOk) return kCurveNoMemory;
  // Room for the p + 1 basis values of one span, so the degree can be at most 9.
  double N[10];
  for (int h = 0; h < count; ++h) {
    double g = 0.0;
    for (int i = 1; i <= p; ++i) g += knot(first + h + i);
    // E.g. p = 3, first = 0, h = 0: g = (k1 + k2 + k3) / 3.
    g /= p;
    CPoint3 q;
    double w = 1.0;
    s = rational ? source.eval_homogeneous(g, q, w) : source.eval_point(g, q);
    if (s != kCurveOk) return s;
    int span = 0;
    s = span_basis(g, span, N);
    if (s != kCurveOk) return s;
    for (int j = 0; j <= p; ++j) {
      const int ctrl = span - p + j;
      // Index relative to first, wrapped into 0 … m − 1 so periodic indices below 0 or past m land
      // on the ring: ctrl = −1, first = 0, m = 8 gives column 7.
      const int col = ((ctrl - first) % m + m) % m;
      if (col < count) {
        sys.matrix->element(h, col) += N[j];
      } else {
        // A fixed control point: its known share leaves the right side, for the point and the
        // weight alike.
        q -= N[j] * points_->point(ctrl);
        w -= N[j] * weight(ctrl);
      }
    }
    rhs.data()[h] = q;
    if (rational) wrhs[h] = w;
  }
  // Factored once; the point and weight solves both reuse it.
  s = sys.matrix->factor();
  if (s == kCurveOk) s = sys.matrix->solve_points(rhs);
  if (s == kCurveOk && rational) s = sys.matrix->solve_scalars(wrhs);
  if (s != kCurveOk) return s;
  for (int h = 0; h < count; ++h) {
    points_->set_point(first + h, rhs.data()[h]);
    if (rational) {
      const int i = ((first + h) % m + m) % m;
      (*weights_)[i] = wrhs[h];
    }
  }
  return kCurveOk;
}

// On every failure result stays this and the curve is unchanged. On success result is a new curve
// refit from this one over the knots cut to [a, b], and this object is deleted, so it must have
// been allocated with new and the caller must switch to result.
int CNURBS::trim(double a, double b, CCurve*& result) {
  result = this;
  if (b - a < kCurveTol) return kCurveBadArgument;
  if (knots_ == nullptr) return kCurveBadArgument;
  const int m = control_count();
  // A range that already covers the whole knot span within kCurveTol keeps the curve as it is.
  if (std::fabs(a - knot(0)) <= kCurveTol && std::fabs(b - knot(m)) <= kCurveTol) {
    return kCurveOk;
  }
  int s = kCurveOk;
  auto* knots = new (std::nothrow) CKnotVector(*knots_, a, b, degree(), s);
  if (knots == nullptr) return kCurveNoMemory;
  if (s != kCurveOk) {
    delete knots;
    return s;
  }
  const int count = knots->count();
  auto* points = new (std::nothrow) CPointArray(count, 4, s);
  CRealArray* weights = nullptr;
  if (points != nullptr && s == kCurveOk && weights_ != nullptr) {
    weights = new (std::nothrow) CRealArray(count, &s);
    if (weights != nullptr && s == kCurveOk) {
      for (int i = 0; i < count; ++i) (*weights)[i] = 1.0;  // solved below
    }
  }
  if (points == nullptr || (weights_ != nullptr && weights == nullptr) || s != kCurveOk) {
    delete knots;
    delete points;
    delete weights;
    return kCurveNoMemory;
  }
  // The placeholder points are solved below; validation comes after that.
  auto part = std::unique_ptr<CNURBS>(new (std::nothrow) CNURBS);
  if (!part) {
    delete knots;
    delete points;
    delete weights;
    return kCurveNoMemory;
  }
  part->knots_ = knots;
  part->points_ = points;
  part->weights_ = weights;
  // Solving every control point of the new vector samples this curve at the new Greville
  // abscissae.
  s = part->refit(*this, 0, count);
  if (s == kCurveOk) s = part->validate();
  if (s != kCurveOk) return s;
  part->user_flag_ = user_flag_;
  result = part.release();
  delete this;
  return kCurveOk;
}

// Inserts knot t up to k times, reporting the knot's index and the number n actually inserted; n =
// 0 leaves the curve alone. All work happens on a copy, so a failure leaves this curve untouched;
// the copy's points near the knot are refit from this unchanged curve and then swapped in.
int CNURBS::insert_knot(double t, int k, int& index, int& n) {
  index = 0;
  n = 0;
  if (knots_ == nullptr) return kCurveBadArgument;
  int s = kCurveOk;
  CNURBS copy(*this, s);
  if (s != kCurveOk) return s;
  const int m = control_count();
  const bool periodic = knots_->is_periodic();
  s = copy.knots_->insertion_count(t, k, index, n);
  if (s != kCurveOk || n == 0) return s;
  // New points open just before the old point index − 1; at the seam of a
  // periodic curve that is the end, and the ring turns by n so that every
  // old point keeps its knots.
  const int at = index >= 1 ? index - 1 : m - 1;
  s = copy.points_->make_room(at, n);
  if (s == kCurveOk && copy.weights_ != nullptr) s = copy.weights_->make_room(at, n);
  if (s != kCurveOk) return s;
  if (index == 0 && periodic) {
    copy.points_->rotate(-n);
    if (copy.weights_ != nullptr) {
      CRealArray& w = *copy.weights_;
      std::vector<double> turned(static_cast<size_t>(w.count()));
      for (int i = 0; i < w.count(); ++i) turned[(i + n) % w.count()] = w[i];
      for (int i = 0; i < w.count(); ++i) w[i] = turned[i];
    }
  }
  // n insertions change n + p − 1 control points starting p before index: e.g. p = 3, n = 1 refits
  // 3 points from index − 3. A negative start wraps inside refit.
  s = copy.refit(*this, index - degree(), n + degree() - 1);
  if (s != kCurveOk) return s;
  const int flag = user_flag_;
  const double lo = t_min_, hi = t_max_;
  // Range and flag are put back after the swap, so only the knots and control points change.
  swap(copy);
  t_min_ = lo;
  t_max_ = hi;
  user_flag_ = flag;
  return kCurveOk;
}

// The last fit point is dropped and the remaining a − 1 points are solved as the right side of a
// band of a − 2 rows bordered by one. E.g. a = 6 gives 5 unknowns: 4 band rows plus the border.
int interpolate_closed(const CKnotVector& knots_in, const CPointArray& points_in, CNURBS*& curve) {
  curve = nullptr;
  const int a = points_in.count();
  if (a < 4 || knots_in.count() != a - 1) return kCurveBadArgument;
  int s = kCurveOk;
  CBandMatrix band(a - 2, 1, s);
  if (s != kCurveOk) return s;
  CBorderedMatrix matrix(&band, 1, s);
  if (s != kCurveOk) return s;
  auto knots = std::make_unique<CKnotVector>(knots_in, s);
  if (s != kCurveOk) return s;
  auto points = std::make_unique<CPointArray>(points_in, s);
  if (s != kCurveOk) return s;
  points->remove(a - 1, 1);
  points->rotate(2);
  double N[10];
  for (int i = 0; i <= a - 2; ++i) {
    const int span = i + 2;
    knots->basis(span, knots->knot(span), N);
    matrix.element(i, i - 1) = N[0];
    matrix.element(i, i) = N[1];
    matrix.element(i, i + 1) = N[2];
  }
  s = matrix.factor();
  if (s == kCurveOk) s = matrix.solve_points(*points);
  if (s != kCurveOk) return s;
  auto* result = new (std::nothrow) CNURBS(knots.get(), points.get(), s);
  if (result == nullptr) return kCurveNoMemory;
  // Released only after result exists, so a failed allocation still frees both.
  knots.release();
  points.release();
  if (s != kCurveOk) {
    delete result;
    return s;
  }
  curve = result;
  return kCurveOk;
}
