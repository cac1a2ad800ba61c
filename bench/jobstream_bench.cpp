// Move encoding throughput: 10,000,000 mixed moves into one job stream.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "jobstream/language/job_stream.h"

namespace {

// Each Move is a relative displacement, passed to EmitMoveXY as dx and dy.
struct Move {
  double dx, dy;
};

// A mix like a cutting job: mostly short steps along curves, some axis-
// parallel moves, a few long travels.
std::vector<Move> MixedMoves(std::size_t n) {
  // The fixed seed 11 makes the pool the same on every run.
  std::mt19937_64 rng(11);
  // There are 20 equally likely kinds. 0 (5%) gives travel up to 500, 1 and 2 (10%) give moves up
  // to 20, 3 and 4 (5% each) give axis-parallel moves up to 5, and the remaining 75% give steps up
  // to 0.12.
  std::uniform_int_distribution<int> kind(0, 19);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<Move> moves(n);
  for (Move& m : moves) {
    switch (kind(rng)) {
      case 0:
        m = {unit(rng) * 500, unit(rng) * 500};
        break;
      case 1:
      case 2:
        m = {unit(rng) * 20, unit(rng) * 20};
        break;
      case 3:
        m = {unit(rng) * 5, 0};
        break;
      case 4:
        m = {0, unit(rng) * 5};
        break;
      default:
        m = {unit(rng) * 0.12, unit(rng) * 0.12};
        break;
    }
  }
  return moves;
}

void BM_EmitMixedMoves(benchmark::State& state) {
  constexpr std::size_t kMoves = 10'000'000;
  // The pool size is a power of two, so i & (size - 1) wraps like a modulo. The 10,000,000 moves
  // cycle through the 1,048,576 entries about 9.5 times.
  const std::vector<Move> pool = MixedMoves(1 << 20);
  JobStream stream;
  std::size_t bytes = 0;
  for (auto _ : state) {
    stream.Clear();
    // The remainders and ix, iy are reset on every pass, so each iteration encodes exactly the
    // same bytes.
    stream.ResetXYRemainders();
    int ix = 0, iy = 0;
    for (std::size_t i = 0; i < kMoves; ++i) {
      const Move& m = pool[i & (pool.size() - 1)];
      stream.EmitMoveXY(m.dx, m.dy, ix, iy, true);
    }
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.bytes().data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kMoves));
  // The byte count from the last iteration is divided by the 10,000,000 moves it encoded.
  state.counters["bytes_per_move"] = static_cast<double>(bytes) / kMoves;
  state.counters["moves_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kMoves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmitMixedMoves)->Unit(benchmark::kMillisecond);

}  // namespace
