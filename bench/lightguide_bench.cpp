// The light-guide plate: placing a million dots, rendering the preview of
// 200,000, and making 100,000 dot polylines in a drawing (added, selected
// and put on layer 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "lightguide/placement/dot_import.h"
#include "lightguide/placement/dot_outline.h"
#include "lightguide/placement/dot_placement.h"
#include "lightguide/preview/plate_preview.h"
#include "platform/gdi/gdi.h"

namespace {

// A square plate of side `side` with even 0.2 mm dots 0.6 mm apart: about
// (side / 0.6)^2 dots.
LightPlateValues EvenPlate(double side) {
  // Both dot sizes are 0.2 and both pitches 0.6, so a side of 600 gives about 1,000 dots per row,
  // or about 1,000,000 dots. A side of 268 gives about 446 squared, about 199,000, and a side of
  // 190 gives about 316 squared, about 100,000.
  LightPlateValues v;
  v.w0 = v.h0 = v.w1 = v.h1 = 0.2;
  v.sx0 = v.sx1 = v.sy0 = v.sy1 = 0.6;
  v.W = v.H = side;
  return v;
}

void BM_PlaceAMillionDots(benchmark::State& s) {
  const LightPlateValues v = EvenPlate(600);
  long dots = 0;
  for (auto _ : s) {
    // The counter is reset on every iteration, so the reported count is the dots of a single run.
    dots = 0;
    DotPlacement placement(v, {});
    benchmark::DoNotOptimize(placement.Run([&dots](const DotBox&) { ++dots; }));
  }
  s.counters["dots"] = static_cast<double>(dots);
}
BENCHMARK(BM_PlaceAMillionDots)->Unit(benchmark::kMillisecond);

void BM_RenderThePreviewOf200kDots(benchmark::State& s) {
  const LightPlateValues v = EvenPlate(268);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 620;
  // A negative height makes the DIB top-down, so row 0 is the top of the 620 x 620 image.
  info.bmiHeader.biHeight = -620;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  long dots = 0;
  // RenderPlatePreview returns the number of dots drawn, which is kept from the last iteration.
  for (auto _ : s) dots = RenderPlatePreview(dc, 620, 620, v, {}, kDotRectangle, 45);
  s.counters["dots"] = static_cast<double>(dots);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
BENCHMARK(BM_RenderThePreviewOf200kDots)->Unit(benchmark::kMillisecond);

void BM_Import100kDots(benchmark::State& s) {
  // The boxes are placed once, outside the loop, so only adding the polylines and assigning the
  // layer is timed.
  const std::vector<DotBox> boxes = DotPlacement(EvenPlate(190), {}).Boxes();
  for (auto _ : s) {
    s.PauseTiming();
    // A new operation is created on every iteration, untimed, so each import starts on an empty
    // drawing. Its destruction later is also untimed.
    auto op = std::make_unique<Dw_Operation>();
    op->init(nullptr, "light plate bench");
    s.ResumeTiming();
    // The selection is cleared first, so the walk below sees only what AddDotPolylines leaves
    // selected.
    op->clear_selectlist(false);
    AddDotPolylines(*op, kDotRectangle, boxes);
    // Layer 0 for every selected dot, as the layer assignment does.
    for (Gk_Void_Node* n = op->selection().head(); n != nullptr; n = n->next())
      static_cast<Dw_Object*>(n->entity())->SetColor(0, false);
    s.PauseTiming();
    op.reset();
    s.ResumeTiming();
  }
  s.counters["dots"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_Import100kDots)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
