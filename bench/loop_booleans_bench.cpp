// Union and cut of two overlapping contours through this library, GEOS and
// Clipper, side by side on the same seeded inputs (1,000 and 10,000 vertices
// each). The reference libraries get their input forms outside the timing.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <clipper.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geomkit/planar/loop.h"

namespace {

// At this scale the coordinates, which stay within about 175 in magnitude, become integers up to
// about 1.75e8. This keeps one-micro-unit resolution.
constexpr double kScale = 1e6;  // Clipper works on integers

// A lobed contour of n vertices about (cx, 0): radius about 100, five lobes,
// a seeded radial jitter; counter-clockwise.
std::vector<Gk_Pt> lobed(int n, double cx, unsigned seed) {
  // Each seed gives the same jitter on every run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.01, 0.01);
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < n; ++i) {
    // The angle increases by 2π/n per vertex, which is what makes the contour counter-clockwise.
    const double a = i * TWO_PI / n;
    // The five-lobe term moves the radius between 85 and 115. The jitter is at most 1% of the arc
    // between neighbouring vertices: for n = 1000 that arc is about 0.63, so the jitter stays
    // under 0.0063.
    const double r = 100.0 * (1.0 + 0.15 * std::sin(5 * a)) + jitter(rng) * 100.0 * TWO_PI / n;
    pts.emplace_back(cx + r * std::cos(a), r * std::sin(a), 0.0);
  }
  return pts;
}

struct Inputs {
  std::vector<Gk_Pt> a, b;
  // Contour b is shifted 60 along x and uses a different seed. Contour a spans x from about -115
  // to 115 and b from about -55 to 175, so the two overlap only partly.
  explicit Inputs(int n) : a(lobed(n, 0.0, 1)), b(lobed(n, 60.0, 2)) {}
};

// Every benchmark that applies these args runs once with 1,000 vertices per contour and once with
// 10,000.
void args(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

void BM_Union_Geomkit(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  // The loops are built outside the timed loop, so only the boolean operation is measured.
  const Gk_Loop a(in.a.data(), static_cast<int>(in.a.size()));
  const Gk_Loop b(in.b.data(), static_cast<int>(in.b.size()));
  for (auto _ : state) {
    // The unique_ptr deletes each result in the same iteration, so the memory used does not grow
    // across iterations.
    std::unique_ptr<Gk_Loop> u(a.create_union_loop(b));
    benchmark::DoNotOptimize(u.get());
  }
  // The items counted are the vertices of both inputs, 2n per iteration.
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_Union_Geomkit)->Apply(args);

void BM_Cut_Geomkit(benchmark::State& state) {
  const Inputs in(static_cast<int>(state.range(0)));
  const Gk_Loop a(in.a.data(), static_cast<int>(in.a.size()));
  const Gk_Loop b(in.b.data(), static_cast<int>(in.b.size()));
  for (auto _ : state) {
    std::unique_ptr<Gk_Loop> c(a.cut_by_loop(b));
    benchmark::DoNotOptimize(c.get());
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_Cut_Geomkit)->Apply(args);

ClipperLib::Path to_clipper(const std::vector<Gk_Pt>& pts) {
  ClipperLib::Path path;
  for (const Gk_Pt& p : pts) {
    // Each coordinate is scaled and rounded to the nearest integer.
    path.emplace_back(std::llround(p.x() * kScale), std::llround(p.y() * kScale));
  }
  return path;
}

// A fresh Clipper is made on every iteration, and adding the paths is inside the timing; only the
// conversion to integers happens outside it.
void clipper_run(benchmark::State& state, ClipperLib::ClipType type) {
  const Inputs in(static_cast<int>(state.range(0)));
  const auto a = to_clipper(in.a), b = to_clipper(in.b);
  for (auto _ : state) {
    ClipperLib::Clipper c;
    // Passing true marks each path as a closed polygon.
    c.AddPath(a, ClipperLib::ptSubject, true);
    c.AddPath(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(type, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}

void BM_Union_Clipper(benchmark::State& state) {
  clipper_run(state, ClipperLib::ctUnion);
}
BENCHMARK(BM_Union_Clipper)->Apply(args);

void BM_Cut_Clipper(benchmark::State& state) {
  clipper_run(state, ClipperLib::ctDifference);
}
BENCHMARK(BM_Cut_Clipper)->Apply(args);

struct GeosPair {
  // ctx is declared before a and b, so it is initialised first, and make can use it from the
  // constructor's initialiser list.
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* a = nullptr;
  GEOSGeometry* b = nullptr;
  explicit GeosPair(const Inputs& in) : a(make(in.a)), b(make(in.b)) {}
  GEOSGeometry* make(const std::vector<Gk_Pt>& pts) const {
    // The sequence gets n + 1 points because a linear ring must end where it begins. The last
    // index wraps back to pts[0] through i % pts.size().
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size() + 1), 2);
    for (size_t i = 0; i <= pts.size(); ++i) {
      const Gk_Pt& p = pts[i % pts.size()];
      GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.x(), p.y());
    }
    // The ring becomes owned by the polygon, so destroying the polygon frees the ring as well.
    return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  }
  // Both geometries are destroyed before their context is finished.
  ~GeosPair() {
    GEOSGeom_destroy_r(ctx, a);
    GEOSGeom_destroy_r(ctx, b);
    GEOS_finish_r(ctx);
  }
  // Copying is deleted so that the context and geometries are never destroyed twice.
  GeosPair(const GeosPair&) = delete;
  GeosPair& operator=(const GeosPair&) = delete;
};

void BM_Union_Geos(benchmark::State& state) {
  // The temporary Inputs lives only until the constructor returns, which is long enough because
  // make copies its coordinates into GEOS sequences.
  const GeosPair g(Inputs(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    GEOSGeometry* r = GEOSUnion_r(g.ctx, g.a, g.b);
    benchmark::DoNotOptimize(r);
    // Each result is freed in the same iteration it is created, and the free is inside the timing.
    GEOSGeom_destroy_r(g.ctx, r);
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_Union_Geos)->Apply(args);

void BM_Cut_Geos(benchmark::State& state) {
  const GeosPair g(Inputs(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    GEOSGeometry* r = GEOSDifference_r(g.ctx, g.a, g.b);
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(g.ctx, r);
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_Cut_Geos)->Apply(args);

}  // namespace
