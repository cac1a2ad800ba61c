// The document's import of a large drawing: 100,000 closed four-vertex
// polylines from a DXF file. "reader" is the DXF reader alone into a fresh
// drawing; "import" the whole import road (reader, the split out of the
// drawing, the copies entering it as one undo step "FileLoad", used layers,
// zoom), the clean-up passes off; "undo" takes such an import back. The
// road after the reader is import minus reader (aim: under 1 s; undo under
// 0.5 s); "onto a large drawing" imports it a second time. The view is a
// bare one: centring and layer rebuilds are the real view's and cost
// nothing here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bare_view.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "cadcore/operation/operation.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "shell/state/view_interface.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPolylines = 100000;

struct Road {
  Road() : folder(fs::temp_directory_path() / ("import_road_bench_" + std::to_string(getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::SetProgramFolderOverride(folder);
    m_iUserCount = 13;
    window = platform::CreateHeadlessWindow(800, 600);
    view.Create(window);
    state.m_pView = &view;
    doc = std::make_unique<CQuelmarkDoc>(state);
    state.m_iClose = 0;
    state.m_bFilterLine = false;
    state.m_bDstGuanghua = false;
    state.m_iCenter = 0;
    std::ofstream out(Drawing(), std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < kPolylines; ++i) {
      const double x = (i % 400) * 3.0;
      const double y = (i / 400) * 3.0;
      out << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n" << x << "\n20\n" << y << "\n10\n" << x + 2
          << "\n20\n" << y << "\n10\n" << x + 2 << "\n20\n" << y + 2 << "\n10\n" << x << "\n20\n"
          << y + 2 << "\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
  }
  ~Road() {
    doc.reset();
    state.m_pView = nullptr;
    platform::SetProgramFolderOverride({});
    fs::remove_all(folder);
  }
  std::string Drawing() const { return (folder / "plates.dxf").string(); }
  int Entities() { return view.Operation().drawing()->object_list().count(); }

  fs::path folder;
  HWND window = nullptr;
  BareView view;
  CAppState state;
  std::unique_ptr<CQuelmarkDoc> doc;
};

Road& TheRoad() {
  static Road road;
  return road;
}

void BM_DxfReaderAlone(benchmark::State& s) {
  Road& road = TheRoad();
  for (auto _ : s) {
    s.PauseTiming();
    road.doc->OnNewDocument();
    road.doc->m_fileModule.SetOperation(&road.view.Operation());
    s.ResumeTiming();
    bool abort = false;
    road.doc->m_fileModule.ReadDxf(road.Drawing(), abort, false, false);
  }
  s.counters["entities"] = road.Entities();
}
BENCHMARK(BM_DxfReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportRoad(benchmark::State& s) {
  Road& road = TheRoad();
  for (auto _ : s) {
    s.PauseTiming();
    road.doc->OnNewDocument();
    s.ResumeTiming();
    road.doc->ImportFile(road.Drawing());
  }
  s.counters["entities"] = road.Entities();
}
BENCHMARK(BM_ImportRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same import onto a drawing that holds the first one already.
void BM_ImportOntoALargeDrawing(benchmark::State& s) {
  Road& road = TheRoad();
  for (auto _ : s) {
    s.PauseTiming();
    road.doc->OnNewDocument();
    road.doc->ImportFile(road.Drawing());
    s.ResumeTiming();
    road.doc->ImportFile(road.Drawing());
  }
  s.counters["entities"] = road.Entities();
}
BENCHMARK(BM_ImportOntoALargeDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportUndo(benchmark::State& s) {
  Road& road = TheRoad();
  for (auto _ : s) {
    s.PauseTiming();
    road.doc->OnNewDocument();
    road.doc->ImportFile(road.Drawing());
    s.ResumeTiming();
    road.doc->OnEditUndo();
  }
  s.counters["entities"] = road.Entities();
}
BENCHMARK(BM_ImportUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
