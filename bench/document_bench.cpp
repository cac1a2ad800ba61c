// The selection transforms on 100,000 polylines, all selected, in the
// drawing view: the left-right mirror with its undo record, a quarter turn
// about the selection's centre and the centre align, which moves each
// entity by itself as its own step.
#include <benchmark/benchmark.h>
#include <random>

#include "cadcore/curves/lines.h"
#include "headless_view.h"

namespace {

constexpr int kEntities = 100000;

class TransformBench : public HeadlessView {
 public:
  TransformBench() : HeadlessView("document_bench") {
    Dw_Drawing& drawing = *op().drawing();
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
      op().add_entity_to_selection_quickly(l, false);
    }
    g_temp_list.clear();
  }

  // The undo history would grow with every iteration: each run starts from
  // an empty one.
  void ForgetHistory() { op().init_undoredo(op().drawing()); }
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
