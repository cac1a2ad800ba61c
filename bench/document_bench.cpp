// The selection transforms on 100,000 polylines, all selected, in the
// drawing view: the left-right mirror with its undo record, a quarter turn
// about the selection's centre and the centre align, which moves each
// entity by itself as its own step.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr int kEntities = 100000;

class TransformBench {
 public:
  TransformBench() {
    m_iUserCount = 13;
    platform::ClearMessageQueue();
    std::string folder = (std::filesystem::temp_directory_path() / "document_bench_XXXXXX").string();
    folder_ = mkdtemp(folder.data()) != nullptr ? folder : std::string();
    platform::SetProgramFolderOverride(folder_);
    document_ = std::make_unique<CQuelmarkDoc>(state_);
    wnd_ = platform::CreateHeadlessWindow(1920, 1080);
    view_ = std::make_unique<CQuelmarkView>(*document_, state_);
    view_->Create(wnd_);
    Dw_Drawing& drawing = *view_->m_operation.drawing();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0.0, 1000.0);
    for (int i = 0; i < kEntities; ++i) {
      const double x = at(random), y = at(random);
      const Gk_Pt pts[] = {{x, y, 0}, {x + 3, y, 0}, {x + 3, y + 2, 0}, {x, y + 2, 0}, {x, y, 0}};
      auto* l = new Dw_Lines(5);
      l->init(5, pts);
      l->closed(true);
      l->build_draw();
      drawing.add_object(l);
      view_->m_operation.add_entity_to_selection_quickly(l, false);
    }
    g_temp_list.clear();
  }
  ~TransformBench() {
    view_.reset();
    DestroyWindow(wnd_);
    document_.reset();
    platform::SetProgramFolderOverride({});
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  TransformBench(const TransformBench&) = delete;
  TransformBench& operator=(const TransformBench&) = delete;

  CQuelmarkView& view() { return *view_; }
  // The undo history would grow with every iteration: each run starts from
  // an empty one.
  void ForgetHistory() { view_->m_operation.init_undoredo(view_->m_operation.drawing()); }

 private:
  std::string folder_;
  CAppState state_;
  std::unique_ptr<CQuelmarkDoc> document_;
  HWND wnd_ = nullptr;
  std::unique_ptr<CQuelmarkView> view_;
};

TransformBench& bench() {
  static TransformBench b;
  return b;
}

void BM_MirrorSelection(benchmark::State& state) {
  TransformBench& b = bench();
  for (auto _ : state) {
    b.view().OnMirrorX();
    state.PauseTiming();
    b.ForgetHistory();
    state.ResumeTiming();
  }
  state.counters["entities"] = kEntities;
}
BENCHMARK(BM_MirrorSelection)->Unit(benchmark::kMillisecond);

void BM_RotateSelection(benchmark::State& state) {
  TransformBench& b = bench();
  for (auto _ : state) b.view().RotateSelection(90.0);
  state.counters["entities"] = kEntities;
}
BENCHMARK(BM_RotateSelection)->Unit(benchmark::kMillisecond);

void BM_AlignSelectionCentres(benchmark::State& state) {
  TransformBench& b = bench();
  for (auto _ : state) {
    b.view().Align(CQuelmarkView::AlignKind::kCentre);
    state.PauseTiming();
    b.ForgetHistory();
    state.ResumeTiming();
  }
  state.counters["entities"] = kEntities;
}
BENCHMARK(BM_AlignSelectionCentres)->Unit(benchmark::kMillisecond);

}  // namespace
