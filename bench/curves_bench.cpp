// Curve work the job builders pay for per entity: rebuilding the combined
// cutting path, and tessellating bulge polylines and circles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/polyline.h"

namespace {

// A closed n-gon of radius 100 with a lead-in that touches the middle of
// its last side, so the rebuild walks every segment.
void BM_UpEdgeNewOnSegment(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < n; ++i) {
    double const a = 2 * std::numbers::pi * i / n;
    pts.emplace_back(100 * std::cos(a), 100 * std::sin(a), 0.0);
  }
  pts.push_back(pts.front());
  Dw_Lines lines;
  lines.init(static_cast<int>(pts.size()), pts.data());
  Gk_Pt const touch = pts[n - 1] + (pts[n] - pts[n - 1]) / 2.0;
  Gk_Pt_List lead_in;
  lead_in.add_tail(touch + Gk_Vec(5, -5, 0));
  lead_in.add_tail(touch);
  lines.SetStartAndEndEdge(lead_in, Gk_Pt_List());
  for (auto _ : state) {
    benchmark::DoNotOptimize(lines.UpEdgeNew());
    benchmark::DoNotOptimize(lines.edge_New().count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpEdgeNewOnSegment)->Arg(100)->Arg(10000);

// A closed zig-zag of n vertices, every segment an arc, with width.
void BM_PolylineBuild(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Dw_Polyline* p = api_dw_create_polyline(n);
    for (int i = 0; i < n; ++i)
      p->pline_pos()[i] = {Gk_Pt(10.0 * i, (i % 2) * 10.0, 0), 0.5, 0.0, 0.0};
    p->closed(true);
    p->global_width(state.range(1) != 0 ? 1.0 : 0.0);
    state.ResumeTiming();
    p->build_draw();
    benchmark::DoNotOptimize(p->segment_set().count());
    state.PauseTiming();
    delete p;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PolylineBuild)->Args({100, 0})->Args({100, 1})->Args({1000, 1});

void BM_CircleBuild(benchmark::State& state) {
  Dw_Circle circle(Gk_Pt(0, 0, 0), static_cast<double>(state.range(0)));
  for (auto _ : state) {
    circle.build_draw();
    benchmark::DoNotOptimize(circle.segment_set().count());
  }
}
BENCHMARK(BM_CircleBuild)->Arg(1)->Arg(100);

}  // namespace
