// The processing order of a large job: 100,000 closed contours on five cut
// layers (parts with a hole each, on a grid), classified as outer or hole and
// then collected into cutting order. The stages are reported as counters
// (seconds per iteration) beside the whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/object.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"

namespace {

constexpr int kLayers = 5;
constexpr int kContours = 100000;
constexpr double kTable = 10000.0;

class BenchSource : public PathOrderSource {
 public:
  int UsedLayerCount() override { return layers; }
  OrderUsedLayer UsedLayerAt(int j) override { return {j + 1, false}; }
  bool LayerRecord(int index, bool, OrderLayer& out) override {
    out = {index, 2, 1, 0};
    return true;
  }
  void TableSize(double& w, double& h) override { w = h = kTable; }
  bool ContinuousCut() override { return false; }
  PathSortParam const& GlobalOptions() override { return options; }
  std::vector<Dw_Group*>& JobRecords() override { return records; }
  std::vector<std::unique_ptr<CContourNest>>& LayerNests() override { return nests; }
  bool& ReclassifyFlag() override { return reclassify; }
  void DrawingEntities(std::vector<Dw_Drawable*>& out) override { out = drawing; }
  void ShowMessage(int) override {}

  int layers = kLayers;
  PathSortParam options;
  std::vector<Dw_Group*> records;
  std::vector<std::unique_ptr<CContourNest>> nests;
  bool reclassify = true;
  std::vector<Dw_Drawable*> drawing;
};

// Parts of 8 × 8 mm with a 4 × 4 mm hole, 10 mm apart, spread over the
// layers in turn (none with contours 0, for a job that adds its own).
struct Job {
  explicit Job(int contours = kContours) {
    int const per_row = 220;
    for (int i = 0; i < contours / 2; ++i) {
      double const x = 10.0 * (i % per_row) + 5.0;
      double const y = 10.0 * (i / per_row) + 5.0;
      int const layer = 1 + i % kLayers;
      add(x, y, 8.0, layer);
      add(x + 2.0, y + 2.0, 4.0, layer);
    }
  }
  void add(double x, double y, double side, int layer) {
    Gk_Pt const pts[] = {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0},
                         {x, y, 0}};
    auto l = std::make_unique<Dw_Lines>();
    l->init(5, pts);
    l->build_draw();
    l->SetColor(layer, false);
    source.drawing.push_back(l.get());
    owned.push_back(std::move(l));
  }
  std::vector<std::unique_ptr<Dw_Lines>> owned;
  BenchSource source;
};

void BM_ClassifyAndCollect100kContours(benchmark::State& state) {
  int const saved = m_iUserCount;
  m_iUserCount = 13;
  Job job;
  double classify_s = 0.0;
  double collect_s = 0.0;
  for (auto _ : state) {
    CPathOrder order(&job.source);
    job.source.reclassify = true;
    auto const t0 = std::chrono::steady_clock::now();
    order.ClassifyContours();
    auto const t1 = std::chrono::steady_clock::now();
    for (Dw_Drawable* e : job.source.drawing) order.m_input.add(e);
    order.SetParam(job.source.options);
    order.OrderEntities(&order.m_input);
    order.CollectOutput();
    auto const t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(order.m_output.size());
    classify_s += std::chrono::duration<double>(t1 - t0).count();
    collect_s += std::chrono::duration<double>(t2 - t1).count();
  }
  auto const n = static_cast<double>(state.iterations());
  state.counters["classify_s"] = classify_s / n;
  state.counters["collect_s"] = collect_s / n;
  m_iUserCount = saved;
}
BENCHMARK(BM_ClassifyAndCollect100kContours)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ordering stage of the whole road alone: N parts of 2 x 2 mm, 3 mm
// apart in rows of 400, on one layer with the shipped options. Ten times
// the parts should take about ten times as long. "order_hash" (the cut
// order by part number) tells whether a change kept the order.
void BM_OrderPartsOnOneLayer(benchmark::State& state) {
  int const saved = m_iUserCount;
  m_iUserCount = 13;
  auto const parts = static_cast<int>(state.range(0));
  Job job(0);
  for (int i = 0; i < parts; ++i) {
    double const x = (i % 400) * 3.0;
    double const y = (i / 400) * 3.0;
    job.add(x, y, 2.0, 1);
  }
  job.source.layers = 1;
  std::uint64_t hash = 0;
  for (auto _ : state) {
    CPathOrder order(&job.source);
    job.source.reclassify = true;
    order.ClassifyContours();
    for (Dw_Drawable* e : job.source.drawing) order.m_input.add(e);
    order.SetParam(job.source.options);
    order.OrderEntities(&order.m_input);
    order.CollectOutput();
    state.PauseTiming();
    std::map<void const*, std::uint64_t> part;
    for (std::size_t i = 0; i < job.source.drawing.size(); ++i) part[job.source.drawing[i]] = i;
    hash = 1469598103934665603ull;
    for (Gk_Void_Node* n = order.m_output.head(); n != nullptr; n = n->next())
      hash = (hash ^ part[n->entity()]) * 1099511628211ull;
    state.ResumeTiming();
  }
  state.counters["order_hash"] = static_cast<double>(static_cast<std::uint32_t>(hash ^ (hash >> 32)));
  m_iUserCount = saved;
}
BENCHMARK(BM_OrderPartsOnOneLayer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
