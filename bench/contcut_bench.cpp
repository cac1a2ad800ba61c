// Continuous cut of a drawing three times as long as the table: 20,000
// small contours over 2,500 mm, cut section by section on an 800 mm table.
// The whole job (copies, splits, sections, feeds) is timed; the budget is
// 3 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 200;  // 20,000 contours
constexpr int kVertices = 20;

struct LongDrawing {
  LongDrawing() {
    m_iUserCount = 13;  // the section mark and the layout slots
    layers.m_vLayInfo.resize(kLayerCount);
    layers.m_vBmpLayInfo.resize(kLayerCount);
    for (int i = 0; i < kLayerCount; ++i) {
      LayerInfo& l = layers.m_vLayInfo[static_cast<std::size_t>(i)];
      l.layer = i;
      l.mode = kLayerModeCut;
      l.output = 1;
      l.WORKSPEED = 150;
      l.WORKACC = 2000;
      l.LASERENERGY = l.LASERENERGY1 = 60;
      l.MINLASERENERGY = l.MINLASERENERGY1 = 20;
    }
    layers.m_vUsedLay.emplace_back(1, kLayerModeCut, true);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const double cx = 5.0 + c * 9.9;
        const double cy = 5.0 + r * 12.45;  // 2,500 mm in all
        std::vector<Gk_Pt> pts;
        for (int v = 0; v <= kVertices; ++v) {
          const double a = 2 * M_PI * (v % kVertices) / kVertices;
          pts.emplace_back(cx + 4.0 * std::cos(a), cy + 4.0 * std::sin(a), 0.0);
        }
        auto* e = new Dw_Lines();
        e->init(static_cast<int>(pts.size()), pts.data());
        e->build_draw();
        e->SetColor(1, false);
        drawing.add_tail(e);
        ctx.ordered->push_back(e);
      }
    }
    ctx.layers = &layers;
    ctx.drawing = &drawing;
    JobSettings& s = ctx.settings;
    s.continuous_cut = 1;
    s.auto_break = true;
    s.table_width = 1000;
    s.table_height = 800;
    s.start_vel = 5;
    s.start_acc = 150;
    s.none_vel = 300;
    s.none_acc = 3000;
    s.none_jerk = 40000;
    s.x_data = s.y_data = 5;
    s.cure = 15;
    s.min_len = 0.2;
    s.error_len = 0.1;
    s.new_protocol = true;
    ctx.planner.SetMessageSink([](const std::string&) {});
  }
  ~LongDrawing() { drawing.kill_all(); }

  CFileModule layers;
  Dw_Object_List drawing;
  JobContext ctx;
};

void BM_ContinuousCut2500mm(benchmark::State& state) {
  static LongDrawing d;
  for (auto _ : state) {
    if (BuildContinuousCutJob(d.ctx) != 1) state.SkipWithError("the job was refused");
  }
  state.counters["bytes"] = static_cast<double>(d.ctx.stream.size());
}

}  // namespace

BENCHMARK(BM_ContinuousCut2500mm)->Unit(benchmark::kMillisecond)->Iterations(3);

