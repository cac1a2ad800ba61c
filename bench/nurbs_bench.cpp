// NURBS evaluation, closest point and tessellation through this library and
// SISL, side by side on the same seeded curves (points or queries per
// second in the items_per_second column).
#include <benchmark/benchmark.h>
#include <sisl.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "geomkit/curves/nurbs.h"

namespace {

// Holds the same curve in both libraries. SISL's copy is freed by the destructor, so copying is
// deleted: a copy would free the same SISLCurve twice.
struct Curves {
  std::unique_ptr<CNURBS> ours;
  SISLCurve* sisl = nullptr;
  Curves() = default;
  Curves(const Curves&) = delete;
  Curves& operator=(const Curves&) = delete;
  ~Curves() {
    if (sisl != nullptr) freeCurve(sisl);
  }
};

// A clamped curve of 40 control points on a seeded random walk; degree 3,
// rational (weights 0.5 .. 2) or not.
std::unique_ptr<Curves> make(bool rational) {
  // The seed depends only on the kind, so every run builds the same polynomial curve and the same
  // (different) rational one.
  std::mt19937 rng(rational ? 2 : 1);
  std::uniform_real_distribution<double> step(-10.0, 10.0);
  std::uniform_real_distribution<double> wd(0.5, 2.0);
  const int n = 40, p = 3;
  int s = 0;
  auto* knots = new CKnotVector(p, n, s);
  // Knots 0 to 3 are zero and each later knot steps by one. For n = 40 and p = 3, index 39 holds
  // 36 and index 40 holds 37.
  for (int i = 0; i < n; ++i) knots->set_knot(i, i <= p ? 0.0 : i - p);
  knots->set_knot(n, n - p);
  auto* pts = new CPointArray(n, 4, s);
  auto* weights = rational ? new CRealArray(n, &s) : nullptr;
  CPoint3 at{0, 0, 0};
  std::vector<double> coef;
  for (int i = 0; i < n; ++i) {
    // x advances by 10 to 30 per control point, so the walk always moves rightwards, while y
    // wanders by up to 30 either way.
    at += CPoint3{20.0 + step(rng), step(rng) * 3.0, 0.0};
    const double w = rational ? wd(rng) : 1.0;
    pts->data()[i] = at * w;
    if (weights != nullptr) (*weights)[i] = w;
    // SISL takes rational coefficients in homogeneous form (x·w, y·w, z·w, w), so the weight is
    // appended after the weighted point. Polynomial curves get three values per point.
    coef.insert(coef.end(), {at.x * w, at.y * w, 0.0});
    if (rational) coef.push_back(w);
  }
  auto c = std::make_unique<Curves>();
  c->ours = std::make_unique<CNURBS>(knots, pts, weights, s);
  std::vector<double> full;
  // Copies n + p + 1 knots (44 here), the count SISL needs for order p + 1, so both libraries
  // share an identical knot vector.
  for (int i = 0; i < n + p + 1; ++i) full.push_back(c->ours->knot(i));
  // The arguments are: order p + 1 = 4; kind 2 for rational and 1 for polynomial; dimension 3; and
  // 1 so SISL copies the arrays, since the local vectors die on return.
  c->sisl = newCurve(n, p + 1, full.data(), coef.data(), rational ? 2 : 1, 3, 1);
  return c;
}

std::vector<double> params(const CNURBS& c, int count) {
  // A fixed seed gives both evaluation benchmarks the same 1024 parameters, spread uniformly over
  // the curve's parameter range.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(c.start_param(), c.end_param());
  std::vector<double> t(static_cast<size_t>(count));
  for (double& v : t) v = u(rng);
  return t;
}

void BM_EvalOurs(benchmark::State& state) {
  auto c = make(state.range(0) != 0);
  const auto ts = params(*c->ours, 1024);
  for (auto _ : state) {
    for (double t : ts) {
      CPoint3 p;
      c->ours->eval_point(t, p);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ts.size()));
}

void BM_EvalSisl(benchmark::State& state) {
  auto c = make(state.range(0) != 0);
  const auto ts = params(*c->ours, 1024);
  for (auto _ : state) {
    for (double t : ts) {
      double out[3];
      int left = 0, stat = 0;
      // left is recreated for every call, so no knot-interval hint carries over from the previous
      // parameter.
      s1221(c->sisl, 0, t, &left, out, &stat);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ts.size()));
}

// Each query is a curve point moved by up to 15 in x and y, so it stays near the curve but rarely
// lies on it.
std::vector<CPoint3> queries(const CNURBS& c, int count) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> off(-15.0, 15.0);
  std::vector<CPoint3> q;
  for (double t : params(c, count)) {
    CPoint3 p;
    c.eval_point(t, p);
    q.push_back(p + CPoint3{off(rng), off(rng), 0.0});
  }
  return q;
}

void BM_ClosestOurs(benchmark::State& state) {
  auto c = make(state.range(0) != 0);
  const auto qs = queries(*c->ours, 64);
  for (auto _ : state) {
    for (const CPoint3& q : qs) {
      CPoint3 foot;
      double t = 0, d = 0;
      c->ours->closest_point(q, 1e-9, kCurveInfinity, foot, t, d);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(qs.size()));
}

void BM_ClosestSisl(benchmark::State& state) {
  auto c = make(state.range(0) != 0);
  const auto qs = queries(*c->ours, 64);
  for (auto _ : state) {
    for (const CPoint3& q : qs) {
      double point[3] = {q.x, q.y, q.z};
      double t = 0, d = 0;
      int stat = 0;
      s1957(c->sisl, point, 3, 1e-9, 1e-9, &t, &d, &stat);
      benchmark::DoNotOptimize(d);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(qs.size()));
}

// Only counts points, so the tessellation timing leaves out any cost of storing them.
class CountSink : public CPointSink {
 public:
  int has_points() const override { return count > 0 ? 1 : 0; }
  int add_point(const CPoint3&, double) override {
    ++count;
    return kCurveOk;
  }
  int64_t count = 0;
};

// Points per second at a chord tolerance of 0.01 drawing units.
void BM_TessellateOurs(benchmark::State& state) {
  auto c = make(state.range(0) != 0);
  int64_t points = 0;
  for (auto _ : state) {
    CountSink sink;
    // The 0.01 tolerance matches the one passed to SISL below.
    c->ours->tessellate(0.01, nullptr, sink);
    points += sink.count;
  }
  // Items are all points produced over all iterations, so items_per_second reads as points per
  // second, not curves.
  state.SetItemsProcessed(points);
}

void BM_TessellateSisl(benchmark::State& state) {
  auto c = make(state.range(0) != 0);
  int64_t points = 0;
  for (auto _ : state) {
    double* out = nullptr;
    int n = 0, stat = 0;
    // The call allocates out, and it is released on every pass so memory does not grow across
    // iterations.
    s1613(c->sisl, 0.01, &out, &n, &stat);
    points += n;
    std::free(out);
  }
  state.SetItemsProcessed(points);
}

}  // namespace

// Argument 0 selects the polynomial curve and 1 the rational one.
BENCHMARK(BM_EvalOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_EvalSisl)->Arg(0)->Arg(1);
BENCHMARK(BM_ClosestOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_ClosestSisl)->Arg(0)->Arg(1);
BENCHMARK(BM_TessellateOurs)->Arg(0)->Arg(1);
BENCHMARK(BM_TessellateSisl)->Arg(0)->Arg(1);
