// Throughput of the memory surface's own raster routines at 32 bits per pixel:
// lines (a fan of segments in every octant) and even-odd polygon fills (a
// ring with a hole), reported in pixels per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Surface {
  Gk_Qdc q;
  BITMAP bm{};
  explicit Surface(int depth) {
    q.CreateCompatibleDC(nullptr, kWidth, kHeight, depth);
    ::GetObject(q.GetBitmap(), sizeof(bm), &bm);
  }
  // Pixels no longer white (every byte 0xFF) since creation.
  std::int64_t written() const {
    const auto* bits = static_cast<const std::uint32_t*>(bm.bmBits);
    std::int64_t n = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) n += bits[i] != 0xFFFFFFFFu;
    return n;
  }
};

// Segments from the centre to points on a circle that stays inside the
// surface, so no clipping is involved.
std::vector<POINT> fan_ends(int count) {
  std::vector<POINT> ends;
  for (int i = 0; i < count; ++i) {
    const double a = 2 * std::numbers::pi * i / count;
    ends.push_back({static_cast<LONG>(kWidth / 2 + 360 * std::cos(a)),
                    static_cast<LONG>(kHeight / 2 + 360 * std::sin(a))});
  }
  return ends;
}

void BM_QdcLine32(benchmark::State& state) {
  Surface s(32);
  s.q.SetColor(0x0000FF, false);
  const std::vector<POINT> ends = fan_ends(256);
  // Every line sets max(|dx|, |dy|) pixels (the second point never).
  std::int64_t per_pass = 0;
  for (const POINT& e : ends)
    per_pass += std::max(std::abs(e.x - kWidth / 2), std::abs(e.y - kHeight / 2));
  for (auto _ : state) {
    for (const POINT& e : ends) s.q.Line(kWidth / 2, kHeight / 2, e.x, e.y);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(per_pass * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QdcLine32);

// A 64-gon ring with a 32-gon hole, centred.
std::vector<POINT> ring_polygon() {
  std::vector<POINT> pts;
  auto ring = [&](int n, double r) {
    const size_t first = pts.size();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      pts.push_back({static_cast<LONG>(kWidth / 2 + r * std::cos(a)),
                     static_cast<LONG>(kHeight / 2 + r * std::sin(a))});
    }
    pts.push_back(pts[first]);
  };
  ring(64, 370);
  ring(32, 150);
  return pts;
}

void BM_QdcPolygonFill32(benchmark::State& state) {
  const std::vector<POINT> pts = ring_polygon();
  std::int64_t per_pass = 0;
  {
    Surface probe(32);
    probe.q.Polygon(pts.data(), static_cast<int>(pts.size()), 1, 0x00FF00);
    per_pass = probe.written();
  }
  Surface s(32);
  s.q.SetColor(0x0000FF, false);
  for (auto _ : state) {
    s.q.Polygon(pts.data(), static_cast<int>(pts.size()), 1, 0x00FF00);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(per_pass * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QdcPolygonFill32);

void BM_QdcFillRect32(benchmark::State& state) {
  Surface s(32);
  s.q.SetColor(0x0000FF, false);
  RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    s.q.FillRect(&all);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QdcFillRect32);

}  // namespace
