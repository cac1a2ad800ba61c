// A large project through the job file: 100,000 polylines of 20 points on
// cut layers, 200 filled groups on an engraving layer and 10 pictures on the
// bitmap layer (about 50 MB). Saving writes it whole; opening reads it into
// a new drawing and reports the most heap it held at once against the size
// of the file ("peak/file"; the aim is under 4).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "cnc/module/file_module.h"
#include "heap_peak.h"
#include "platform/files/files.h"
#include "preset_layer_tables.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCurves = 100000;
constexpr int kCurvePoints = 20;
constexpr int kGroups = 200;
constexpr int kGroupMembers = 4;
constexpr int kPictures = 10;
constexpr int kCutLayers[] = {1, 2, 3, 4};
constexpr int kFillLayer = 6;
constexpr int kBitmapLayer = 0;

struct Project {
  Project() : folder(fs::temp_directory_path() / ("job_file_bench_" + std::to_string(getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::SetProgramFolderOverride(folder);
    m_iUserCount = 13;
    LoadPresetLayerTables(module);
    module.m_vUsedLay.emplace_back(kBitmapLayer, 0, true);
    for (int layer : kCutLayers) {
      module.m_vLayInfo[static_cast<std::size_t>(layer)].mode = kLayerModeCut;
      module.m_vUsedLay.emplace_back(layer, 1, true);
    }
    module.m_vLayInfo[kFillLayer].mode = kLayerModeEngrave;
    module.m_vUsedLay.emplace_back(kFillLayer, 1, true);
    module.m_bGroupFill = true;
    NewDrawing();
  }
  ~Project() {
    module.m_pOperation = nullptr;
    op.reset();
    g_temp_list.clear();
    platform::SetProgramFolderOverride({});
    fs::remove_all(folder);
  }

  void NewDrawing() {
    op.reset();
    g_temp_list.clear();
    op = std::make_unique<Dw_Operation>();
    op->init(nullptr, "job file bench");
    module.m_pOperation = op.get();
    g_active_operation = op.get();
  }

  Dw_Lines* Curve(int layer, double x, double y, int points) {
    std::vector<Gk_Pt> p;
    for (int i = 0; i < points; ++i) p.emplace_back(x + i, y + (i % 2) * 0.5, 0.0);
    auto* l = new Dw_Lines();
    l->init(points, p.data());
    l->build_draw();
    module.SetColor_one(layer, l);
    return l;
  }

  void Fill() {
    Dw_Drawing& drawing = *op->drawing();
    for (int i = 0; i < kCurves; ++i)
      drawing.add_object(Curve(kCutLayers[i % 4], (i % 300) * 25.0, (i / 300) * 2.0, kCurvePoints));
    for (int g = 0; g < kGroups; ++g) {
      auto* group = new Dw_Group(nullptr, nullptr);
      for (int m = 0; m < kGroupMembers; ++m)
        group->object_list().add(Curve(kFillLayer, g * 10.0, m * 3.0, 5));
      group->obj_flag(1);
      group->FillDisplay(true);
      module.SetColor_one(kFillLayer, group);
      group->build_draw();
      drawing.add_object(group);
    }
    for (int p = 0; p < kPictures; ++p) {
      auto image = std::make_unique<CxImage>();
      image->Create(256, 256, 24);
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          image->SetPixelColor(x, y, static_cast<COLORREF>((x * 7 + y * 13 + p) & 0xFFFFFF));
      auto* picture = new Dw_Image();
      picture->image(image.release());
      picture->center(Gk_Pt(p * 50.0, -50.0, 0.0));
      picture->width(40.0);
      picture->height(40.0);
      picture->build_draw();
      module.SetColor_one(kBitmapLayer, picture);
      drawing.add_object(picture);
    }
  }

  fs::path folder;
  CFileModule module;
  std::unique_ptr<Dw_Operation> op;
};

void BM_SaveJobFile(benchmark::State& state) {
  Project project;
  project.Fill();
  const fs::path file = project.folder / "large.qmk";
  for (auto _ : state) {
    if (project.module.SaveQmk(file, true) != 1) state.SkipWithError("the save failed");
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}
BENCHMARK(BM_SaveJobFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenJobFile(benchmark::State& state) {
  Project project;
  project.Fill();
  const fs::path file = project.folder / "large.qmk";
  if (project.module.SaveQmk(file, true) != 1) {
    state.SkipWithError("the save failed");
    return;
  }
  const double bytes = static_cast<double>(fs::file_size(file));
  std::size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    project.NewDrawing();
    state.ResumeTiming();
    heap_peak::Start();
    bool order = false, abort = false;
    if (project.module.ReadQmk(file, order, abort, false) != 1) state.SkipWithError("the open failed");
    peak = std::max(peak, heap_peak::Peak());
  }
  state.counters["MB"] = bytes / 1e6;
  state.counters["peak/file"] = static_cast<double>(peak) / bytes;
}
BENCHMARK(BM_OpenJobFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
