// Spline entities as drawings bring them: tessellating from control points
// with knots, fitting through fit points, and picking on the contour.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cadcore/curves/bspline.h"
#include "geomkit/lists/point_list.h"

namespace {

// n points on a wave of amplitude 20, 10 units apart.
Gk_Pt_List wave(int n) {
  Gk_Pt_List l;
  for (int i = 0; i < n; ++i) l.add_tail(Gk_Pt(10.0 * i, 20.0 * std::sin(0.7 * i), 0.0));
  return l;
}

// A clamped cubic over the wave with uniform inner knots.
std::unique_ptr<Dw_Bspline> control_spline(int n) {
  auto s = std::make_unique<Dw_Bspline>(wave(n), Gk_Pt_List());
  s->create_kont_array(static_cast<unsigned long>(n + 4));
  double* k = s->knot();
  for (int i = 0; i < n + 4; ++i) k[i] = std::fmin(std::fmax(i - 3, 0), n - 3);
  return s;
}

void BM_BuildFromControlPoints(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  auto owned = control_spline(n);
  Dw_Bspline& s = *owned;
  for (auto _ : state) {
    s.build_draw();
    benchmark::DoNotOptimize(s.segment_set().count());
  }
  state.counters["contour"] = s.segment_set().count();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildFromControlPoints)->Arg(50)->Arg(1000);

void BM_BuildFromFitPoints(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  Dw_Bspline s(Gk_Pt_List(), wave(n));
  for (auto _ : state) {
    s.build_draw();
    benchmark::DoNotOptimize(s.segment_set().count());
  }
  state.counters["contour"] = s.segment_set().count();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildFromFitPoints)->Arg(50)->Arg(1000);

// A miss walks every fit point, every control point and every segment.
void BM_PickMiss(benchmark::State& state) {
  int const n = static_cast<int>(state.range(0));
  auto owned = control_spline(n);
  Dw_Bspline& s = *owned;
  s.fitpts().init(wave(n));
  s.build_draw();
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(s.pick(Gk_Pt(0, 1000, 0), unused, 0.5, hit, code, index));
  state.SetItemsProcessed(state.iterations() * s.segment_set().count());
}
BENCHMARK(BM_PickMiss)->Arg(1000);

}  // namespace
