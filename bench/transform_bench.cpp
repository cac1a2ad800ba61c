// Transform composition, inversion and point transformation.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geomkit/values/transform.h"

namespace {

// Combines a uniform scale of 2.5, a rotation of 0.3 rad about z and a translation by (120, -40,
// 0), so the composed matrix has rotation, scale and offset parts all non-trivial.
Gk_Tran view_like_transform() {
  return scale_transf(2.5) * rotate_transf(0.3, Gk_Vec(0, 0, 1)) *
         translate_transf(Gk_Vec(120, -40, 0));
}

// Scaling x by 2 alone before rotating makes the matrix non-uniform, unlike the view-like one; it
// is the shear=1 case of BM_Inverse.
Gk_Tran sheared_transform() {
  return scale_transf(2, 1, 1) * rotate_transf(0.3, Gk_Vec(0, 0, 1));
}

std::vector<Gk_Pt> random_points(std::size_t n) {
  // The fixed seed 7 gives every run the same points; z stays 0.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coord(-1000, 1000);
  std::vector<Gk_Pt> pts(n);
  for (Gk_Pt& p : pts) p = Gk_Pt(coord(rng), coord(rng), 0.0);
  return pts;
}

void BM_Compose(benchmark::State& state) {
  const Gk_Tran a = view_like_transform();
  const Gk_Tran b = reflect_transf(Gk_Vec(1, 1, 0)) * translate_transf(Gk_Vec(5, 5, 0));
  for (auto _ : state) {
    Gk_Tran c = a * b;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_Compose);

void BM_Inverse(benchmark::State& state) {
  // range(0) is the "shear" argument: 0 inverts the view-like transform, 1 the sheared one.
  const Gk_Tran t = state.range(0) ? sheared_transform() : view_like_transform();
  for (auto _ : state) {
    Gk_Tran inv = t.inverse();
    benchmark::DoNotOptimize(inv);
  }
}
BENCHMARK(BM_Inverse)->Arg(0)->Arg(1)->ArgName("shear");

void BM_TransformPoints(benchmark::State& state) {
  const Gk_Tran t = view_like_transform();
  const std::vector<Gk_Pt> src = random_points(static_cast<std::size_t>(state.range(0)));
  std::vector<Gk_Pt> dst(src.size());
  for (auto _ : state) {
    // Writing to a separate dst leaves src unchanged, so every iteration transforms the same
    // inputs.
    for (std::size_t i = 0; i < src.size(); ++i) dst[i] = src[i] * t;
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformPoints)->Arg(1024)->Arg(65536);

void BM_TransformPointsInPlace(benchmark::State& state) {
  const Gk_Tran t = view_like_transform();
  const Gk_Tran back = t.inverse();
  std::vector<Gk_Pt> pts = random_points(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    for (Gk_Pt& p : pts) p *= t;
    for (Gk_Pt& p : pts) p *= back;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_TransformPointsInPlace)->Arg(1024);

}  // namespace
