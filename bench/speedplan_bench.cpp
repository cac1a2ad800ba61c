// Velocity planning throughput on long paths, the heap the planning calls
// hold at their peak (counted by this program's operator new), and the peak
// resident memory of a job's pass over one long path (in a forked child).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "speedplan/planner/speedplan.h"

namespace {

// Live heap bytes handed out through operator new, and the highest value
// since the last reset.
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void* Counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const long long live = g_live += static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Uncounted(void* p) {
  if (p == nullptr) return;
  g_live -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

// Peak heap (MB) that `call` held above what was live when it started.
template <typename Call>
double PeakMegabytes(Call&& call) {
  const long long base = g_live.load();
  g_peak = base;
  call();
  return static_cast<double>(g_peak.load() - base) / (1024.0 * 1024.0);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace {

// A path of `points` points from the origin; `step` gives each move's turn
// and length.
template <typename Step>
SpeedplanPath WalkedPath(std::size_t points, Step&& step) {
  SpeedplanPath path;
  path.path.reserve(points);
  path.path.push_back({0, 0});
  double heading = 0;
  while (path.path.size() < points) {
    double turn = 0, len = 0;
    step(turn, len);
    heading += turn;
    const dpoint2D& p = path.path.back();
    path.path.push_back({p.x + len * std::cos(heading), p.y + len * std::sin(heading)});
  }
  path.contour = path.path;
  path.min_x = path.min_y = -1e9;
  path.max_x = path.max_y = 1e9;
  return path;
}

// A long cutting path: straight stretches, gentle arcs and sharp corners.
SpeedplanPath LongPath(std::size_t segments) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  return WalkedPath(segments + 1, [&](double& turn, double& len) {
    const double kind = u(rng);
    turn = kind < 0.6 ? (u(rng) - 0.5) * 0.2 : (u(rng) - 0.5) * 3;
    len = kind < 0.9 ? 0.3 + u(rng) * 2 : 5 + u(rng) * 50;
  });
}

// A finely tessellated path, as curves come from the drawing: arcs of 0.5 to
// 30 mm radius in steps of 0.05 mm, which the trapezoidal preprocessing
// merges to about one point per 0.2 mm while it keeps their shape.
SpeedplanPath FinePath(std::size_t points) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  int left = 0;
  double arc_turn = 0;
  return WalkedPath(points, [&](double& turn, double& len) {
    if (left == 0) {
      const double side = u(rng) < 0.5 ? -0.05 : 0.05;
      arc_turn = side / (0.5 + u(rng) * 30);
      left = 20 + static_cast<int>(u(rng) * 200);
    }
    --left;
    turn = arc_turn;
    len = 0.05;
  });
}

CSpeedplan& TrapezoidPlanner(CSpeedplan& planner) {
  planner.SetMessageSink([](const std::string&) {});
  planner.SetAnalyParameter(0.2, 15, 0.1);
  planner.SetMotionParameter(5, 100, 100, 5, 5, 1000, 200, 2000, 150, 40000);
  return planner;
}

// The shipped start acceleration and jerk, with a cut acceleration of 3000.
CSpeedplan& SCurvePlanner(CSpeedplan& planner) {
  planner.SetMessageSink([](const std::string&) {});
  planner.SetAnalyParameter(0.2, 15, 0.1);
  planner.SetMotionParameter(5, 100, 100, 5, 5, 3000, 300, 5000, 150, 40000);
  return planner;
}

// What a pass added to the resident memory of the process at its peak, and
// the time of its planning calls. It runs in a forked child, so that neither
// the memory this program already holds nor what earlier passes left in its
// heap counts.
struct PassFigures {
  double ms = -1;  // negative: the pass failed
  double peak_mb = 0;
};

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// `pass` answers the milliseconds its calls took, negative when one failed.
template <typename Pass>
bool RunInChild(Pass&& pass, PassFigures& figures) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fd[0]);
    const double start = ResidentMegabytes();
    PassFigures got;
    got.ms = pass();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    got.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0 - start;
    const bool written = write(fd[1], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    _exit(written ? 0 : 1);
  }
  close(fd[1]);
  const bool read_all =
      read(fd[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(fd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return read_all && WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.ms >= 0.0;
}

// A job's pass over one long path in a child process: the path as the
// planner reads it from the entity (freed when the preprocessing is done, as
// the entity's own call does), the preprocessed list and the plan, in lists
// the pass makes afresh. `sCurve` takes the S-curve road's preprocessing
// instead and stops there.
template <bool sCurve>
void BM_PathPassProcess(benchmark::State& state) {
  const std::size_t segments = static_cast<std::size_t>(state.range(0));
  double peak_mb = 0;
  for (auto _ : state) {
    PassFigures got;
    const bool ok = RunInChild(
        [&] {
          CSpeedplan planner;
          std::vector<MyPoint> list, plan;
          auto path = std::make_unique<SpeedplanPath>(LongPath(segments));
          const auto t0 = std::chrono::steady_clock::now();
          const auto ms = [&t0] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
          };
          if (sCurve) {
            SCurvePlanner(planner);
            return planner.GetPreLinesVel_newone_p_s(*path, nullptr, list, 0, {}, 2) == 1 ? ms()
                                                                                          : -1.0;
          }
          if (TrapezoidPlanner(planner).GetPreLinesVel_one_p(*path, nullptr, list, {}, 1) != 1)
            return -1.0;
          path.reset();
          std::vector<Gk_Pt> a, b;
          return planner.GetLinesVel_1(list, plan, a, b) == 1 ? ms() : -1.0;
        },
        got);
    if (!ok) {
      state.SkipWithError("the pass failed");
      return;
    }
    state.SetIterationTime(got.ms / 1000.0);
    peak_mb += got.peak_mb;
  }
  state.counters["process_peak_MB"] = peak_mb / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathPassProcess<false>)
    ->Name("BM_TrapezoidPassProcess")
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathPassProcess<true>)
    ->Name("BM_SCurvePreprocessingProcess")
    ->Arg(333'333)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_TrapezoidPreprocessingFine(benchmark::State& state) {
  CSpeedplan planner;
  TrapezoidPlanner(planner);
  SpeedplanPath path = FinePath(static_cast<std::size_t>(state.range(0)));
  std::vector<MyPoint> points;
  // Warm: the list has its storage before timing starts, as a job's list
  // has after its first entities.
  planner.GetPreLinesVel_one_p(path, nullptr, points, {}, 1);
  for (auto _ : state) {
    if (planner.GetPreLinesVel_one_p(path, nullptr, points, {}, 1) != 1)
      state.SkipWithError("preprocessing failed");
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * path.path.size()));
  state.counters["kept_points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_TrapezoidPreprocessingFine)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_TrapezoidPlanning(benchmark::State& state) {
  const std::size_t segments = static_cast<std::size_t>(state.range(0));
  CSpeedplan planner;
  TrapezoidPlanner(planner);
  SpeedplanPath path = LongPath(segments);
  std::vector<MyPoint> points;
  if (planner.GetPreLinesVel_one_p(path, nullptr, points, {}, 1) != 1) {
    state.SkipWithError("preprocessing failed");
    return;
  }
  std::vector<MyPoint> in, out;
  std::vector<Gk_Pt> a, b;
  // Warm: the output and work lists have their pages before timing starts.
  in = points;
  planner.GetLinesVel_1(in, out, a, b);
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

const std::vector<MyPoint>& TrapezoidInput() {
  static const std::vector<MyPoint> points = [] {
    CSpeedplan planner;
    SpeedplanPath path = LongPath(1'000'000);
    std::vector<MyPoint> out;
    TrapezoidPlanner(planner).GetPreLinesVel_one_p(path, nullptr, out, {}, 1);
    return out;
  }();
  return points;
}

// What a job builder sees: a new planner and a new output vector, planned
// into twice. The time is the second call's (output and work lists reused);
// the counters give the first call's time and the heap the first call held at
// its peak above its input (output and work lists).
void BM_TrapezoidSecondCall(benchmark::State& state) {
  const std::vector<MyPoint>& points = TrapezoidInput();
  double first_ms = 0, peak_mb = 0;
  for (auto _ : state) {
    CSpeedplan planner;
    TrapezoidPlanner(planner);
    std::vector<MyPoint> in = points, out;
    std::vector<Gk_Pt> a, b;
    const auto t0 = std::chrono::steady_clock::now();
    peak_mb += PeakMegabytes([&] { planner.GetLinesVel_1(in, out, a, b); });
    const auto t1 = std::chrono::steady_clock::now();
    in = points;
    const auto t2 = std::chrono::steady_clock::now();
    planner.GetLinesVel_1(in, out, a, b);
    const auto t3 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(out.data());
    first_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
  }
  state.counters["first_call_ms"] = first_ms / static_cast<double>(state.iterations());
  state.counters["call_peak_MB"] = peak_mb / static_cast<double>(state.iterations());
  state.counters["input_MB"] =
      static_cast<double>(points.size() * sizeof(MyPoint)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TrapezoidSecondCall)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// S-curve preprocessing of the path the S-curve planning below starts from
// (a third of a million segments, fillets at every corner).
void BM_SCurvePreprocessing(benchmark::State& state) {
  CSpeedplan planner;
  SCurvePlanner(planner);
  const SpeedplanPath source = LongPath(static_cast<std::size_t>(state.range(0)));
  double peak_mb = 0;
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SpeedplanPath path = source;
    std::vector<MyPoint> points;
    state.ResumeTiming();
    peak_mb += PeakMegabytes([&] {
      if (planner.GetPreLinesVel_newone_p_s(path, nullptr, points, 0, {}, 2) != 1)
        state.SkipWithError("preprocessing failed");
    });
    made = points.size();
    state.PauseTiming();
    points = {};
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(made);
  state.counters["call_peak_MB"] = peak_mb / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SCurvePreprocessing)->Arg(333'333)->Iterations(3)->Unit(benchmark::kMillisecond);

// The S-curve road: a preprocessed path (fillets included) of about the
// given number of points, planned with the shipped start acceleration and jerk.
void BM_SCurvePlanning(benchmark::State& state) {
  CSpeedplan planner;
  SCurvePlanner(planner);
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
