// What the program holds of one large drawing on each of its roads: a DXF
// file of 773 KB, an LWPOLYLINE of 70,300 vertices of bulge 1 (some 14
// million points), read by the DXF reader alone, previewed by the open
// dialog, imported in the program (the document's road with its undo step,
// into the drawing view, which paints it), taken back and given again by
// Undo and Redo, saved as a job file and that job file opened again. Each
// step runs in a forked child after what comes before it was done there
// unmeasured: "peak_MB" is the most resident memory the step added,
// "held_MB" what it still held at its end, "points_MB" what the drawing's
// points take once. The import's clean-up runs with the options as shipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "dxf_generated_drawings.h"
#include "headless_view.h"
#include "shell/filedialog/preview_render.h"
#include "test_support/child_run.h"

namespace {

namespace fs = std::filesystem;

double PointsMB(Dw_Operation& op) {
  double points = 0;
  for (Dw_Object* o = op.drawing()->object_list().get_head(); o != nullptr; o = o->next())
    if (auto* g = dynamic_cast<Dw_Geom*>(o)) points += g->segment_set().count();
  return points * sizeof(Gk_Pt) / 1e6;
}

// The program's drawing view with the import options as shipped. Made in
// a child and never taken down: the child ends with it.
struct Program {
  Program() {
    CAppState& s = view.view().State();
    s.m_iClose = 1;
    s.m_dCloseLen = 0.2;
    s.m_bFilterLine = false;
    s.m_bDstGuanghua = true;
    s.m_iCenter = 1;
    view.document().SetModifiedFlag(FALSE);
  }
  CQuelmarkDoc& Doc() { return view.document(); }
  void Paint() { SendMessage(view.wnd(), WM_PAINT, 0, 0); }
  bool HoldsOneCurve() { return view.op().drawing()->object_list().count() == 1; }
  HeadlessView view{"program_memory_bench"};
};

Program* program = nullptr;

// The drawing, the job file saved from it in the program and the size of
// the drawing's points, in a folder of the run's own.
class Files {
 public:
  Files()
      : folder_(fs::temp_directory_path() / ("program_memory_bench_" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(Drawing(), std::ios::binary) << dxf_drawings::BulgedZigzag(70'300);
    const test_support::ChildRun run = test_support::RunInChild(
        [this] {
          Program p;
          p.Doc().ImportFile(Drawing());
          std::ofstream(Folder() / "points") << PointsMB(p.view.op());
          return p.Doc().OnSaveDocument(JobFile().c_str()) == TRUE;
        },
        {900.0, 0});
    if (run.finished && run.answer) std::ifstream(Folder() / "points") >> points_mb_;
  }
  ~Files() { fs::remove_all(folder_); }
  const fs::path& Folder() const { return folder_; }
  std::string Drawing() const { return (folder_ / "bulged.dxf").string(); }
  std::string JobFile() const { return (folder_ / "bulged.qmk").string(); }
  double points_mb() const { return points_mb_; }

 private:
  fs::path folder_;
  double points_mb_ = 0;
};

const Files& TheFiles() {
  static Files files;
  return files;
}

void MakeProgram() {
  program = new Program();
}

void ImportIntoProgram() {
  MakeProgram();
  program->Doc().ImportFile(TheFiles().Drawing());
  program->Paint();
}

// One step, `work`, in a child after `prepare`, once an iteration.
void MeasureStep(benchmark::State& state, const std::function<void()>& prepare,
                 const std::function<bool()>& work) {
  if (TheFiles().points_mb() <= 0) {
    state.SkipWithError("the drawing was not imported and saved");
    return;
  }
  double peak = 0, held = 0;
  for (auto _ : state) {
    const test_support::ChildRun run = test_support::RunInChild(work, {900.0, 0}, prepare);
    if (!run.finished || !run.answer) {
      state.SkipWithError("the step did not end as expected");
      return;
    }
    state.SetIterationTime(run.cpu_seconds);
    peak = static_cast<double>(run.peak_growth_kib) * 1024.0 / 1e6;
    held = static_cast<double>(run.held_growth_kib) * 1024.0 / 1e6;
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(TheFiles().Drawing())) / 1e6;
  state.counters["points_MB"] = TheFiles().points_mb();
  state.counters["peak_MB"] = peak;
  state.counters["held_MB"] = held;
}

void Step(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

// The reader into a drawing of its own, nothing else.
void BM_DxfReaderAlone(benchmark::State& state) {
  MeasureStep(state, [] { m_iUserCount = 13; }, [] {
    auto* op = new Dw_Operation();
    op->init(nullptr, "reader alone");
    CFileModule module;
    module.m_vLayInfo.resize(kLayerCount);
    module.m_pOperation = op;
    bool abort = false;
    module.ReadDxf(TheFiles().Drawing(), abort, false, false);
    return op->drawing()->object_list().count() == 1;
  });
}
BENCHMARK(BM_DxfReaderAlone)->Apply(Step);

// The open dialog's preview of the file (read, drawn, let go).
void BM_OpenDialogPreview(benchmark::State& state) {
  MeasureStep(state, MakeProgram, [] {
    CFileModule module;
    module.m_vLayInfo.resize(kLayerCount);
    Dw_Operation op;
    op.init(nullptr, "preview");
    bool abort = false;
    PreviewFrame frame;
    return RenderPreview(module, op, ReadForPreview, TheFiles().Drawing(), PreviewSettings{}, 280,
                         230, abort, frame);
  });
}
BENCHMARK(BM_OpenDialogPreview)->Apply(Step);

// File > Import and the paint that shows it.
void BM_ImportInTheProgram(benchmark::State& state) {
  MeasureStep(state, MakeProgram, [] {
    program->Doc().ImportFile(TheFiles().Drawing());
    program->Paint();
    return program->HoldsOneCurve();
  });
}
BENCHMARK(BM_ImportInTheProgram)->Apply(Step);

// Undo of the import, a paint, Redo and a paint.
void BM_UndoAndRedoTheImport(benchmark::State& state) {
  MeasureStep(state, ImportIntoProgram, [] {
    program->Doc().OnEditUndo();
    program->Paint();
    const bool taken = program->view.op().drawing()->object_list().count() == 0;
    program->Doc().OnEditRedo();
    program->Paint();
    return taken && program->HoldsOneCurve();
  });
}
BENCHMARK(BM_UndoAndRedoTheImport)->Apply(Step);

// Save of the imported drawing as a job file.
void BM_SaveJobFile(benchmark::State& state) {
  MeasureStep(state, ImportIntoProgram, [] {
    const std::string file = (TheFiles().Folder() / "saved_again.qmk").string();
    return program->Doc().OnSaveDocument(file.c_str()) == TRUE;
  });
}
BENCHMARK(BM_SaveJobFile)->Apply(Step);

// The job file saved from it opened in a program that has just started,
// and painted.
void BM_ReopenJobFile(benchmark::State& state) {
  MeasureStep(state, MakeProgram, [] {
    const bool opened = program->Doc().OnOpenDocument(TheFiles().JobFile().c_str()) == TRUE;
    program->Paint();
    return opened && program->HoldsOneCurve();
  });
}
BENCHMARK(BM_ReopenJobFile)->Apply(Step);

}  // namespace
