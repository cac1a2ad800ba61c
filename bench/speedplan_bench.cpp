// Velocity planning throughput on long paths.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "speedplan/planner/speedplan.h"

namespace {

// A long cutting path: straight stretches, gentle arcs and sharp corners.
SpeedplanPath LongPath(std::size_t segments) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  SpeedplanPath path;
  path.path.reserve(segments + 1);
  path.path.push_back({0, 0});
  double heading = 0;
  while (path.path.size() <= segments) {
    const double kind = u(rng);
    const double turn = kind < 0.6 ? (u(rng) - 0.5) * 0.2 : (u(rng) - 0.5) * 3;
    heading += turn;
    const double len = kind < 0.9 ? 0.3 + u(rng) * 2 : 5 + u(rng) * 50;
    const dpoint2D& p = path.path.back();
    path.path.push_back({p.x + len * std::cos(heading), p.y + len * std::sin(heading)});
  }
  path.contour = path.path;
  path.min_x = path.min_y = -1e9;
  path.max_x = path.max_y = 1e9;
  return path;
}

void BM_TrapezoidPlanning(benchmark::State& state) {
  const std::size_t segments = static_cast<std::size_t>(state.range(0));
  CSpeedplan planner;
  planner.SetMessageSink([](const std::string&) {});
  planner.SetAnalyParameter(0.2, 15, 0.1);
  planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 200, 2000, 150, 40000);
  SpeedplanPath path = LongPath(segments);
  std::vector<MyPoint> points;
  if (planner.GetPreLinesVel_one_p(path, nullptr, points, {}, 1) != 1) {
    state.SkipWithError("preprocessing failed");
    return;
  }
  std::vector<MyPoint> in, out;
  std::vector<Gk_Pt> a, b;
  for (auto _ : state) {
    state.PauseTiming();
    in = points;
    state.ResumeTiming();
    planner.GetLinesVel_1(in, out, a, b);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (points.size() - 1)));
  state.counters["segments"] = static_cast<double>(points.size() - 1);
  state.counters["planned_points"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TrapezoidPlanning)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The S-curve road: a preprocessed path (fillets included) of about the
// given number of points, planned with the shipped start acceleration and jerk.
void BM_SCurvePlanning(benchmark::State& state) {
  CSpeedplan planner;
  planner.SetMessageSink([](const std::string&) {});
  planner.SetAnalyParameter(0.2, 15, 0.1);
  planner.SetMotionParameter(5, 100, 100, 5, 5, 3000, 300, 5000, 150, 40000);
  SpeedplanPath path = LongPath(static_cast<std::size_t>(state.range(0)) / 3);
  std::vector<MyPoint> points;
  if (planner.GetPreLinesVel_newone_p_s(path, nullptr, points, 0, {}, 2) != 1) {
    state.SkipWithError("preprocessing failed");
    return;
  }
  points.resize(std::min<std::size_t>(points.size(), static_cast<std::size_t>(state.range(0))));
  points.back().nPos = 3;
  std::vector<MyPoint> in, out;
  double time = 0;
  for (auto _ : state) {
    state.PauseTiming();
    in = points;
    state.ResumeTiming();
    if (planner.GetLinesnewVel_S(in, out, time) != 0) state.SkipWithError("planning failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["planned_points"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SCurvePlanning)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
