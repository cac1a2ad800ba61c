// The smoothing preview's Apply on 50 jagged outlines of 4,000 vertices
// (200,000 in all), each smoothed as Apply smooths it; and size-36 notches
// with a half size cut into a 100,000-vertex contour.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "cadcore/curves/lines.h"
#include "view/notches/notch_outline.h"
#include "view/smoothing/smooth_curves.h"

namespace {

// Each point lies on a circle of radius 60 with seven lobes of ±10, centred at (cx, cy). Each
// coordinate gets ±0.2 of noise. The first point is repeated at the end to close the outline, so n
// = 4000 yields 4001 points.
std::vector<Gk_Pt> JaggedOutline(int n, double cx, double cy, std::mt19937& random) {
  std::uniform_real_distribution<double> noise(-0.2, 0.2);
  std::vector<Gk_Pt> pts;
  pts.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    // For example, r is 60 at t = 0 and reaches 70 at t = π/14.
    const double r = 60 + 10 * std::sin(7 * t);
    pts.emplace_back(cx + r * std::cos(t) + noise(random), cy + r * std::sin(t) + noise(random), 0);
  }
  pts.push_back(pts.front());
  return pts;
}

void BM_SmoothApplyFiftyJaggedOutlines(benchmark::State& state) {
  std::mt19937 random(11);
  std::vector<std::unique_ptr<Dw_Lines>> outlines;
  for (int i = 0; i < 50; ++i) {
    // The outlines sit on a grid of 10 columns by 5 rows, 150 apart. Their largest diameter is
    // 140, so no two overlap.
    const std::vector<Gk_Pt> pts = JaggedOutline(4000, 150.0 * (i % 10), 150.0 * (i / 10), random);
    auto l = std::make_unique<Dw_Lines>(static_cast<int>(pts.size()));
    l->init(static_cast<int>(pts.size()), pts.data());
    // Outlines are built and drawn once before timing, so only MakeSmoothedCurve is measured.
    // Freeing results at the end of each iteration is also timed.
    l->build_draw();
    outlines.push_back(std::move(l));
  }
  for (auto _ : state) {
    std::vector<std::unique_ptr<Dw_Lines>> results;
    for (auto& l : outlines) results.emplace_back(MakeSmoothedCurve(*l, 0.1));
    benchmark::DoNotOptimize(results.data());
  }
  // This counts 4001 per outline, including the closing point.
  state.counters["vertices"] = 50 * 4001;
}
BENCHMARK(BM_SmoothApplyFiftyJaggedOutlines)->Unit(benchmark::kMillisecond);

void BM_SizeNotchesOnALongContour(benchmark::State& state) {
  std::mt19937 random(5);
  const std::vector<Gk_Pt> contour = JaggedOutline(100000, 0, 0, random);
  NotchSettings settings;
  settings.size = 36;
  settings.half = true;
  // A pick on the last segment: the search runs over the whole contour.
  const Gk_Pt& a = contour[contour.size() - 2];
  const Gk_Pt& b = contour.back();
  const Gk_Pt pick((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0);
  for (auto _ : state) {
    bool ok = false;
    std::vector<Gk_Pt> outline = BuildNotchedOutline(contour, pick, settings, ok);
    if (!ok) state.SkipWithError("the teeth did not fit");
    benchmark::DoNotOptimize(outline.data());
  }
}
BENCHMARK(BM_SizeNotchesOnALongContour)->Unit(benchmark::kMillisecond);

}  // namespace
