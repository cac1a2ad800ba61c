// The open-file dialog's preview: a drawing of 100,000 polylines read by a
// stand-in reader and drawn into the preview surface, and how soon a running
// preview stops when asked.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/jobfile/job_file.h"
#include "cnc/module/file_module.h"
#include "shell/filedialog/preview_render.h"
#include "shell/filedialog/preview_worker.h"

namespace {

// 100,000 short four-point polylines on a 1000 × 1000 field.
PreviewReader ManyPolylines(int count) {
  return [count](CFileModule& module, PreviewKind, const std::filesystem::path&, bool& abort,
                 const PreviewSettings&, JobFileState&) -> long {
    g_active_operation = module.m_pOperation;
    Dw_Drawing* d = module.m_pOperation->drawing();
    for (int i = 0; i < count; ++i) {
      if (std::atomic_ref<bool>(abort).load(std::memory_order_relaxed)) break;
      double const x = (i % 1000) * 1.0, y = (i / 1000) * 10.0;
      Gk_Pt pts[4] = {Gk_Pt(x, y, 0), Gk_Pt(x + 0.8, y, 0), Gk_Pt(x + 0.8, y + 8, 0),
                      Gk_Pt(x, y + 3, 0)};
      Dw_Lines* lines = nullptr;
      if (api_dw_make_lines(lines, pts, 4)) {
        lines->build_draw();
        d->add_object(lines);
      }
    }
    return 1;
  };
}

// Drawing alone: the drawing is read once, then drawn into the surface.
void BM_DrawManyPolylines(benchmark::State& state) {
  CFileModule module;
  Dw_Operation op;
  op.init(nullptr, "preview");
  module.SetOperation(&op);
  bool abort = false;
  JobFileState job;
  ManyPolylines(static_cast<int>(state.range(0)))(module, PreviewKind::kPlt, "many.plt", abort,
                                                  PreviewSettings{}, job);
  for (auto _ : state) {
    PreviewFrame frame;
    DrawPreviewFrame(*op.drawing(), PreviewKind::kPlt, PreviewSettings{}, 370, 284, abort, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_DrawManyPolylines)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole run: read (the stand-in reader makes the entities), draw, empty.
void BM_PreviewOfManyPolylines(benchmark::State& state) {
  CFileModule module;
  Dw_Operation op;
  op.init(nullptr, "preview");
  PreviewReader reader = ManyPolylines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bool abort = false;
    PreviewFrame frame;
    RenderPreview(module, op, reader, "many.plt", PreviewSettings{}, 370, 284, abort, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_PreviewOfManyPolylines)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the request that replaces a running preview to the worker being idle.
void BM_StopARunningPreview(benchmark::State& state) {
  CFileModule module;
  CPreviewWorker worker(module, ManyPolylines(100000), nullptr);
  for (auto _ : state) {
    worker.Request("many.plt", PreviewSettings{}, 370, 284);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    auto const start = std::chrono::steady_clock::now();
    worker.StopAndWait();
    std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
  }
}
BENCHMARK(BM_StopARunningPreview)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
