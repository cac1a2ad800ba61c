// Closed-polyline offset and point-in-polygon through this library, GEOS and
// Clipper, side by side on the same seeded inputs. The reference libraries get
// their own input forms prepared outside the timed loops.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <clipper.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/polyline_offset.h"

namespace {

constexpr double kClipperScale = 1e6;  // Clipper works on integers: a millionth of a drawing unit

// A closed, lobed contour of n vertices: radius about 100, five lobes and a
// seeded radial jitter of up to a hundredth of an edge; counter-clockwise,
// the last point repeating the first.
std::vector<Gk_Pt> lobed_contour(int n, unsigned seed) {
  // Every caller passes seed 6, so each library sees the same contour for a given n.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.01, 0.01);
  std::vector<Gk_Pt> pts;
  const double step = TWO_PI / n;
  for (int i = 0; i < n; ++i) {
    const double a = i * step;
    // Lobes move r between 85 and 115. With n = 100, step ≈ 0.0628, so the jitter term reaches
    // ±0.01·0.0628·100 ≈ ±0.063.
    const double r = 100.0 * (1.0 + 0.15 * std::sin(5 * a)) + jitter(rng) * step * 100.0;
    pts.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
  }
  // The closing repeat makes the vector n + 1 points long.
  pts.push_back(pts.front());
  return pts;
}

ClipperLib::Path to_clipper(const std::vector<Gk_Pt>& pts) {
  ClipperLib::Path path;
  // Stops before the repeated last point because a Clipper path closes itself. Coordinates are
  // scaled and rounded, e.g. 100.0 becomes 100000000.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    path.emplace_back(std::llround(pts[i].x() * kClipperScale),
                      std::llround(pts[i].y() * kClipperScale));
  }
  return path;
}

// Owns a GEOS context created in the member initialiser, before the constructor body uses it. The
// polygon owns its ring and the ring owns the sequence, so destroying poly frees all three. It
// must be destroyed before the context is finished.
struct GeosPolygon {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* poly = nullptr;

  explicit GeosPolygon(const std::vector<Gk_Pt>& pts) {
    // The size includes the repeated closing point, which a GEOS linear ring needs. Coordinates
    // are 2-D.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
    for (size_t i = 0; i < pts.size(); ++i) {
      GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), pts[i].x(), pts[i].y());
    }
    poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  }
  ~GeosPolygon() {
    GEOSGeom_destroy_r(ctx, poly);
    GEOS_finish_r(ctx);
  }
  GeosPolygon(const GeosPolygon&) = delete;
  GeosPolygon& operator=(const GeosPolygon&) = delete;
};

// Offset distances: inwards by 2 (second argument 0) and outwards by 5 (1).
// With 10000 vertices an edge is much shorter than either, so the moved edges
// overlap at the kinks the jitter makes and the trimming has work to do.
double distance_of(const benchmark::State& state) {
  // The sign follows this library, positive moving inwards. The reference benchmarks negate it
  // into their own convention.
  return state.range(1) == 0 ? 2.0 : -5.0;
}

// Six cases: three vertex counts times two sides, passed as range(0) and range(1).
void offset_args(benchmark::internal::Benchmark* b) {
  for (const int n : {100, 1000, 10000}) {
    for (const int side : {0, 1}) {
      b->Args({n, side});
    }
  }
  b->Unit(benchmark::kMicrosecond);
}

void BM_Offset_Geomkit(benchmark::State& state) {
  const auto pts = lobed_contour(static_cast<int>(state.range(0)), 6);
  const double d = distance_of(state);
  std::vector<Gk_Pt> out(pts.size() + 1);
  for (auto _ : state) {
    int count = 0;
    // count is reset before each call. The flag and numeric arguments are held fixed across all
    // sizes and sides, so only n and d vary.
    const long ok = api_dw_offset_pts_new(pts.data(), static_cast<int>(pts.size()), true, 1,
                                          Gk_Pt(), d, out.data(), count, 50, 121.0);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
  }
  // Items are input vertices, which lets throughput be compared across the three contour sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Offset_Geomkit)->Apply(offset_args);

void BM_Offset_GeomkitBisector(benchmark::State& state) {
  const auto pts = lobed_contour(static_cast<int>(state.range(0)), 6);
  const double d = distance_of(state);
  std::vector<Gk_Pt> out(pts.size() + 1);
  for (auto _ : state) {
    int count = 0;
    api_dw_offset_pts(pts.data(), static_cast<int>(pts.size()), out.data(), count, d);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Offset_GeomkitBisector)->Apply(offset_args);

void BM_Offset_Clipper(benchmark::State& state) {
  // The integer path is built outside the timed loop, so conversion cost is not measured.
  const auto path = to_clipper(lobed_contour(static_cast<int>(state.range(0)), 6));
  const double delta = -distance_of(state) * kClipperScale;  // Clipper grows for positive delta
  for (auto _ : state) {
    // Built afresh each pass because AddPath would otherwise keep adding to the same object. The
    // miter limit of 1e9, like GEOS's below, keeps sharp corners from being cut off.
    ClipperLib::ClipperOffset offset(1e9);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    offset.Execute(result, delta);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Offset_Clipper)->Apply(offset_args);

void BM_Offset_Geos(benchmark::State& state) {
  const GeosPolygon g(lobed_contour(static_cast<int>(state.range(0)), 6));
  const double d = -distance_of(state);  // GEOS grows for a positive width
  for (auto _ : state) {
    GEOSGeometry* result =
        GEOSBufferWithStyle_r(g.ctx, g.poly, d, 8, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_MITRE, 1e9);
    benchmark::DoNotOptimize(result);
    GEOSGeom_destroy_r(g.ctx, result);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Offset_Geos)->Apply(offset_args);

// --- Point in polygon: 1000 seeded points over the contour's box per pass ---

std::vector<Gk_Pt> query_points() {
  // The ±120 box covers the contour (radius at most about 115), so some points fall outside it and
  // some fall between lobes.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(-120.0, 120.0);
  std::vector<Gk_Pt> q;
  for (int i = 0; i < 1000; ++i) {
    q.emplace_back(coord(rng), coord(rng), 0.0);
  }
  return q;
}

void pip_args(benchmark::internal::Benchmark* b) {
  for (const int n : {100, 1000, 10000}) {
    b->Args({n});
  }
  b->Unit(benchmark::kMicrosecond);
}

void BM_PointInPolygon_Geomkit(benchmark::State& state) {
  const auto pts = lobed_contour(static_cast<int>(state.range(0)), 6);
  const auto q = query_points();
  for (auto _ : state) {
    int inside = 0;
    for (const Gk_Pt& p : q) {
      // Passes all n + 1 points, including the repeated closing point.
      inside += is_pos_in_region(p, pts.data(), static_cast<int>(pts.size())) ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.size()));
}
BENCHMARK(BM_PointInPolygon_Geomkit)->Apply(pip_args);

void BM_PointInPolygon_Clipper(benchmark::State& state) {
  const auto path = to_clipper(lobed_contour(static_cast<int>(state.range(0)), 6));
  std::vector<ClipperLib::IntPoint> q;
  for (const Gk_Pt& p : query_points()) {
    q.emplace_back(std::llround(p.x() * kClipperScale), std::llround(p.y() * kClipperScale));
  }
  for (auto _ : state) {
    int inside = 0;
    for (const auto& p : q) {
      // Clipper returns -1 for a point on the boundary, so != 0 counts boundary points as inside.
      inside += ClipperLib::PointInPolygon(p, path) != 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.size()));
}
BENCHMARK(BM_PointInPolygon_Clipper)->Apply(pip_args);

void BM_PointInPolygon_Geos(benchmark::State& state) {
  const GeosPolygon g(lobed_contour(static_cast<int>(state.range(0)), 6));
  std::vector<GEOSGeometry*> q;
  for (const Gk_Pt& p : query_points()) {
    // Points are created before the timed loop so only the containment test is measured. They are
    // destroyed after it with the same context.
    q.push_back(GEOSGeom_createPointFromXY_r(g.ctx, p.x(), p.y()));
  }
  for (auto _ : state) {
    int inside = 0;
    for (GEOSGeometry* p : q) {
      // GEOS returns 2 on error, so only a result of exactly 1 counts. A point on the boundary is
      // not contained.
      inside += GEOSContains_r(g.ctx, g.poly, p) == 1 ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  for (GEOSGeometry* p : q) {
    GEOSGeom_destroy_r(g.ctx, p);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.size()));
}
BENCHMARK(BM_PointInPolygon_Geos)->Apply(pip_args);

// GEOS with its indexed form of the polygon, built once per polygon.
void BM_PointInPolygon_GeosPrepared(benchmark::State& state) {
  const GeosPolygon g(lobed_contour(static_cast<int>(state.range(0)), 6));
  // Preparation happens outside the timed loop. The prepared form refers to g.poly, so it is
  // destroyed below while g is still alive.
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(g.ctx, g.poly);
  std::vector<GEOSGeometry*> q;
  for (const Gk_Pt& p : query_points()) {
    q.push_back(GEOSGeom_createPointFromXY_r(g.ctx, p.x(), p.y()));
  }
  for (auto _ : state) {
    int inside = 0;
    for (GEOSGeometry* p : q) {
      inside += GEOSPreparedContains_r(g.ctx, prepared, p) == 1 ? 1 : 0;
    }
    benchmark::DoNotOptimize(inside);
  }
  for (GEOSGeometry* p : q) {
    GEOSGeom_destroy_r(g.ctx, p);
  }
  GEOSPreparedGeom_destroy_r(g.ctx, prepared);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.size()));
}
BENCHMARK(BM_PointInPolygon_GeosPrepared)->Apply(pip_args);

}  // namespace
