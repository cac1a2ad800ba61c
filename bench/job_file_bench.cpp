// A large project through the job file: 100,000 polylines of 20 points on
// cut layers, 200 filled groups on an engraving layer and 10 pictures on the
// bitmap layer (about 50 MB). Saving writes it whole; opening reads it into
// a new drawing and reports the most heap it held at once against the size
// of the file ("peak/file"; the aim is under 4). Apart from it, the save of
// a drawing holding one heavy metafile picture: drawn into pixels at its
// step by the first save, and taken as drawn by every later one; and the
// open of the files made to cost it the most work (lead sections nested
// in the last path of the leads, many lead entries for one long curve, many
// short tries back over the file) at about 1 and 2 MB, with the work the
// reader counted per byte of the file ("work/file") and what the system
// read from the disk for it ("disk/file").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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
#include "crafted_job_files.h"
#include "heap_peak.h"
#include "platform/files/files.h"
#include "preset_layer_tables.h"
#include "wmf_bytes.h"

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

// A placeable WMF of a square frame `side_mm` wide at 1,000 units to the
// inch, filled solid `fills` times over, each fill a record of its own: 40
// fills make a file of under 1 KB that takes half a second to draw at a
// fine step, and stay within the work a file of its size may ask for there
// (a few more and the drawing into pixels refuses it).
std::vector<std::uint8_t> FilledWmf(double side_mm, int fills) {
  const int side = static_cast<int>(side_mm / 25.4 * 1000 + 0.5);
  WmfBytes wmf(side, side, 1000, 1);
  wmf.Window(0, 0, side, side);
  wmf.Brush(0x0000FF);  // red
  for (int i = 0; i < fills; ++i) wmf.Rectangle(0, 0, side, side);
  return wmf.Finish();
}

// A drawing of one metafile picture 409.4 mm square on the bitmap layer, at
// a step of 0.1 mm: 4094 x 4094 pixels, filled 40 times over. With "saved_before" 0 each save
// finds the picture just loaded and draws it; with 1 the drawing was saved
// once before, and the save takes the pixels drawn then. "plays" counts the
// metafile's plays a save made.
void BM_SaveMetafileDrawing(benchmark::State& state) {
  constexpr double kSide = 409.4;
  Project project;
  project.module.m_vBmpLayInfo[kBitmapLayer].STEP = 0.1;
  const fs::path wmf = project.folder / "filled.wmf";
  {
    const std::vector<std::uint8_t> bytes = FilledWmf(kSide, 40);
    std::ofstream(wmf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  auto* picture = new Dw_Image();
  auto load = [&] {
    if (!picture->LoadPictureFile(wmf.string().c_str()))
      state.SkipWithError("the WMF did not load");
    picture->center(Gk_Pt(kSide / 2, kSide / 2, 0.0));
    picture->width(kSide);
    picture->height(kSide);
    picture->build_draw();
  };
  load();
  project.module.SetColor_one(kBitmapLayer, picture);
  project.op->drawing()->add_object(picture);
  const fs::path file = project.folder / "metafile.qmk";
  const bool saved_before = state.range(0) != 0;
  if (saved_before && project.module.SaveQmk(file, true) != 1)
    state.SkipWithError("the save failed");
  long plays = 0;
  for (auto _ : state) {
    if (!saved_before) {
      state.PauseTiming();
      load();  // a metafile loaded again has nothing drawn
      state.ResumeTiming();
    }
    const long before = Dw_Image::metafile_plays();
    if (project.module.SaveQmk(file, true) != 1 || project.module.m_report.skipped != 0)
      state.SkipWithError("the save failed or left the picture out");
    plays += Dw_Image::metafile_plays() - before;
  }
  state.counters["plays"] =
      benchmark::Counter(static_cast<double>(plays), benchmark::Counter::kAvgIterations);
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}
BENCHMARK(BM_SaveMetafileDrawing)
    ->ArgName("saved_before")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Crafted files of about `megabytes` MB: 0 lead sections nested in the
// last path, a lead no table reaches and a true record; 1 the same with a
// record that says the file has no leads; 2 lead entries of one long curve;
// 3 many short tries, each a few bytes back over the file.
std::vector<std::uint8_t> CraftedFile(int kind, int megabytes) {
  const auto n = static_cast<std::size_t>(megabytes);
  switch (kind) {
    case 0:
      return crafted_job::NestedFile(21000 * n, true, true, crafted_job::Record::kTrue);
    case 1:
      return crafted_job::NestedFile(21000 * n, true, true, crafted_job::Record::kSaysNone);
    case 2:
      return crafted_job::ManyEntriesFile(20000 * n, 8000 * n);
    default:
      return crafted_job::ManyTriesFile(110000 * n);
  }
}

void BM_OpenCraftedJobFile(benchmark::State& state) {
  Project project;
  const fs::path file = project.folder / "crafted.qmk";
  {
    const std::vector<std::uint8_t> bytes =
        CraftedFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const crafted_job::Work work = crafted_job::CountOpen(file, project.module);
  for (auto _ : state) {
    state.PauseTiming();
    project.NewDrawing();
    state.ResumeTiming();
    bool order = false, abort = false;
    if (project.module.ReadQmk(file, order, abort, false) != 1) state.SkipWithError("the open failed");
  }
  state.counters["MB"] = static_cast<double>(work.size) / 1e6;
  state.counters["work/file"] = static_cast<double>(work.work) / static_cast<double>(work.size);
  state.counters["disk/file"] =
      static_cast<double>(work.from_disk) / static_cast<double>(work.size);
}
BENCHMARK(BM_OpenCraftedJobFile)
    ->ArgNames({"kind", "MB"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
