// Ellipses and arcs drawn with a dotted pen (width 1) or a wide pen
// (width 5) through a 400 x 300 surface, the ring's radius growing a
// hundredfold at each step: the top of the ring runs across the surface,
// its side down the surface, or the whole ring lies on it (radius 100).
// The dots and the wide pen's path are counted along the whole ring from
// its start, so the time says whether that count grows with the ring or
// only with the pixels on the surface.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

enum Where { kTop, kSide };

// The box of a ring of `radius` whose top (or right side) crosses the
// middle of the surface; a radius of 100 lies on the surface whole.
RECT RingBox(std::int64_t radius, Where where) {
  if (radius <= 100) return RECT{100, 50, 300, 250};
  const auto r = static_cast<LONG>(radius);
  if (where == kTop) return RECT{kWidth / 2 - r, kHeight / 2, kWidth / 2 + r, kHeight / 2 + 2 * r};
  return RECT{kWidth / 2 - 2 * r, kHeight / 2 - r, kWidth / 2, kHeight / 2 + r};
}

void DrawRings(benchmark::State& state, Where where, bool arc) {
  Gk_Qdc screen;
  const HDC dc = screen.CreateCompatibleDC(nullptr, kWidth, kHeight, 32);
  const int width = static_cast<int>(state.range(1));
  HPEN pen = CreatePen(width == 1 ? PS_DOT : PS_SOLID, width, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const RECT box = RingBox(state.range(0), where);
  for (auto _ : state) {
    if (arc) {
      // From straight up round to the lower left.
      Arc(dc, box.left, box.top, box.right, box.bottom, (box.left + box.right) / 2, box.top - 10,
          box.left - 10, box.bottom);
    } else {
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
    }
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void BM_RingTopAcrossSurface(benchmark::State& state) {
  DrawRings(state, kTop, false);
}
void BM_RingSideDownSurface(benchmark::State& state) {
  DrawRings(state, kSide, false);
}
void BM_ArcSideDownSurface(benchmark::State& state) {
  DrawRings(state, kSide, true);
}

void Radii(benchmark::internal::Benchmark* b) {
  for (int width : {1, 5})
    for (std::int64_t radius : {100, 10'000, 1'000'000, 100'000'000}) b->Args({radius, width});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_RingTopAcrossSurface)->Apply(Radii);
BENCHMARK(BM_RingSideDownSurface)->Apply(Radii);
BENCHMARK(BM_ArcSideDownSurface)->Apply(Radii);
