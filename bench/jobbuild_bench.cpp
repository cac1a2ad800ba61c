// A large single-head job by its stages: 100,000 closed 20-vertex contours
// on 5 cut layers, already in cutting order, go through the preparation, the
// build on the S-curve and the trapezoidal road, the estimate, the thumbnail
// and the job file. Each stage reports what it handled per second. The
// ordering half starts from the drawing instead: the contours are
// classified and collected into cutting order, then built on the S-curve
// road, each stage timed on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "jobstream/estimate/job_estimate.h"
#include "jobstream/jobfile/job_file.h"
#include "jobstream/language/job_opcode.h"
#include "jobstream/preparation/job_preparation.h"
#include "job_drawing.h"
#include "pathprep/pathorder/contour_nest.h"
#include "pathprep/pathorder/path_order.h"

namespace {

// The 100,000 contours are split evenly over the 5 layers, 20,000 per layer, and each contour has
// 20 vertices. That makes 2,000,000 vertices for every build.
constexpr int kContours = 100'000;
constexpr int kLayers = 5;
constexpr int kVertices = 20;

// The drawing, its layer tables and a context over them, made once.
struct Drawing {
  // The constructor appends each contour both to the drawing list and to ctx.ordered, in creation
  // order. ctx.ordered therefore starts out as the cutting order itself, and the build benchmarks
  // use it without any ordering pass.
  Drawing() {
    m_iUserCount = 13;  // user slots for the ordering's nesting and order numbers
    FillCutLayers(layers, 0);
    // Row by row, layer by layer: the order a cut-order pass would give.
    const int per_layer = kContours / kLayers;
    // With 200 columns, each layer's 20,000 contours fill 100 rows. For example, k = 250 gives
    // column 50 and row 1, so cx = 3 + 50 * 5.0 = 253.
    const int columns = 200;
    for (int layer = 1; layer <= kLayers; ++layer) {
      layers.m_vUsedLay.emplace_back(layer, kLayerModeCut, true);
      for (int k = 0; k < per_layer; ++k) {
        const double cx = 3.0 + (k % columns) * 5.0;
        // Each layer is offset by per_layer / columns = 100 rows, and the row pitch is 5.0 /
        // kLayers = 1.0. For example, layer 2 with k = 250 gives row 1 + 100 = 101, so cy = 3 +
        // 101 * 1.0 = 104.
        const double cy = 3.0 + (k / columns + (layer - 1) * (per_layer / columns)) * 5.0 / kLayers;
        Dw_Lines* e = RoundContour(cx, cy, 2.0, kVertices, layer);
        drawing.add_tail(e);
        // The build benchmarks read this list as the cutting order. BM_OrderAndBuildSCurve
        // overwrites it and restores it afterwards.
        ctx.ordered->push_back(e);
      }
    }
    // These are pointers into members of the same object. They stay valid because the only Drawing
    // is the function-local static in TheDrawing, which is never copied.
    ctx.layers = &layers;
    ctx.drawing = &drawing;
    JobSettings& s = ctx.settings;
    s.table_width = 2000;
    s.table_height = 2000;
    s.resolution = 3;
    ShippedPlannerSettings(ctx);
  }
  ~Drawing() { drawing.kill_all(); }

  // layers holds the used-layer table, drawing holds the entities, and ctx points at both of them.
  CFileModule layers;
  Dw_Object_List drawing;
  JobContext ctx;
};

// The drawing is built once, on the first call, before that benchmark's timed loop, and every
// benchmark then shares it. A setting one benchmark changes, such as new_protocol, carries over to
// the next, so each benchmark sets the flags it relies on.
Drawing& TheDrawing() {
  static Drawing d;
  return d;
}

// Walks the stream opcode by opcode, using JobOpcodeLength to step over each opcode and its
// operands, and counts the opcodes in the two ranges. A length of 0 ends the walk, so an opcode of
// unknown length stops the count instead of looping forever.
std::int64_t CountMoves(const std::vector<std::uint8_t>& b) {
  std::int64_t moves = 0;
  for (std::size_t at = 0; at < b.size();) {
    const std::uint8_t op = b[at];
    if ((op >= 23 && op <= 28) || (op >= 45 && op <= 47)) ++moves;
    const int n = JobOpcodeLength(op);
    if (n == 0) break;
    at += static_cast<std::size_t>(n);
  }
  return moves;
}

// Each iteration rebuilds the stream from ctx.ordered. Counting the moves is paused so that only
// BuildJobStream is timed. moves keeps the count from the last iteration, and moves_per_s
// multiplies it by the iteration count and turns it into a rate over the timed total.
void Build(benchmark::State& state, bool s_curve) {
  Drawing& d = TheDrawing();
  d.ctx.settings.new_protocol = s_curve;
  std::int64_t moves = 0;
  for (auto _ : state) {
    // Only a result of 1 is taken as success; any other value marks the run as failed.
    if (BuildJobStream(d.ctx) != 1) state.SkipWithError("the build was refused");
    state.PauseTiming();
    moves = CountMoves(d.ctx.stream.bytes());
    state.ResumeTiming();
  }
  state.counters["moves"] = static_cast<double>(moves);
  // The byte count comes from the stream the last iteration left behind.
  state.counters["bytes"] = static_cast<double>(d.ctx.stream.size());
  state.counters["moves_per_s"] =
      benchmark::Counter(static_cast<double>(moves * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BuildSCurve(benchmark::State& state) { Build(state, true); }
void BM_BuildTrapezoid(benchmark::State& state) { Build(state, false); }
// The iteration count is fixed at 3, so each of these benchmarks does three full builds of
// 2,000,000 vertices.
BENCHMARK(BM_BuildSCurve)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildTrapezoid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Prepare(benchmark::State& state) {
  Drawing& d = TheDrawing();
  // The rate counts kContours entities per iteration. For example, 3 iterations in 0.6 s gives
  // 500,000 entities per second.
  for (auto _ : state) benchmark::DoNotOptimize(PrepareJob(d.ctx));
  state.counters["entities_per_s"] = benchmark::Counter(
      static_cast<double>(kContours * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

void BM_Estimate(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.ctx.settings.new_protocol = true;
  // The stream is built once, outside the loop, so the estimate has moves to read. The loop then
  // times only EstimateJob, which rewrites on and off on every call.
  BuildJobStream(d.ctx);
  const std::int64_t moves = CountMoves(d.ctx.stream.bytes());
  double on = 0.0;
  double off = 0.0;
  for (auto _ : state) benchmark::DoNotOptimize(EstimateJob(d.ctx, on, off));
  state.counters["moves_per_s"] =
      benchmark::Counter(static_cast<double>(moves * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Estimate)->Unit(benchmark::kMillisecond);

void BM_Thumbnail(benchmark::State& state) {
  Drawing& d = TheDrawing();
  // The job is prepared once before the loop. The buffer is 288 * 216 / 8 = 7,776 bytes, one bit
  // per pixel.
  PrepareJob(d.ctx);
  std::vector<std::uint8_t> bits(288 * 216 / 8);
  for (auto _ : state) benchmark::DoNotOptimize(MakeJobThumbnail(d.ctx, bits.data(), 288, 216, 0));
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);

void BM_JobFile(benchmark::State& state) {
  Drawing& d = TheDrawing();
  d.ctx.settings.new_protocol = true;
  // The build happens once, outside the loop, so only AssembleJobFile is timed. The bytes reported
  // are the stream's size, not the assembled file's.
  BuildJobStream(d.ctx);
  for (auto _ : state) {
    std::vector<std::uint8_t> file = AssembleJobFile(*d.ctx.info, d.ctx.thumbnail, d.ctx.stream);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(d.ctx.stream.size()) * state.iterations());
}
BENCHMARK(BM_JobFile)->Unit(benchmark::kMillisecond);

// The program as the ordering sees it: the five cut layers in use, the
// bench's table and the drawing's entities.
class JobOrderSource : public PathOrderSource {
 public:
  // These five used layers match layers 1 to 5 that the Drawing creates.
  int UsedLayerCount() override { return kLayers; }
  // Position j in the used-layer list maps to layer j + 1.
  OrderUsedLayer UsedLayerAt(int j) override { return {j + 1, false}; }
  // Every layer record reports cut mode and always succeeds.
  bool LayerRecord(int index, bool, OrderLayer& out) override {
    out = {index, kLayerModeCut, 1, 0};
    return true;
  }
  // This matches the 2000 x 2000 table set in the Drawing's settings.
  void TableSize(double& w, double& h) override { w = h = 2000.0; }
  bool ContinuousCut() override { return false; }
  PathSortParam const& GlobalOptions() override { return options; }
  std::vector<Dw_Group*>& JobRecords() override { return records; }
  std::vector<std::unique_ptr<CContourNest>>& LayerNests() override { return nests; }
  // The flag is returned by reference, so the ordering can read and write it. The benchmark sets
  // it back to true before every classification.
  bool& ReclassifyFlag() override { return reclassify; }
  // The list is copied out, so the ordering gets its own vector of the same entity pointers.
  void DrawingEntities(std::vector<Dw_Drawable*>& out) override { out = entities; }
  void ShowMessage(int) override {}

  PathSortParam options;
  std::vector<Dw_Group*> records;
  std::vector<std::unique_ptr<CContourNest>> nests;
  bool reclassify = true;
  std::vector<Dw_Drawable*> entities;
};

// Three clocks split each iteration: classification (t0 to t1); feeding, ordering, collecting and
// copying into ctx.ordered (t1 to t2); and the build (t2 to t3). Each is summed over the
// iterations and reported as a per-iteration mean. Counting the moves runs after t3 with timing
// paused.
void BM_OrderAndBuildSCurve(benchmark::State& state) {
  Drawing& d = TheDrawing();
  // This copy is taken by value because the loop replaces ctx.ordered. It is written back after
  // the loop, so later benchmarks see the original drawing order again.
  const std::vector<Dw_Drawable*> as_drawn = *d.ctx.ordered;
  JobOrderSource source;
  source.entities = as_drawn;
  d.ctx.settings.new_protocol = true;
  double classify_s = 0.0;
  double collect_s = 0.0;
  double build_s = 0.0;
  std::int64_t moves = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    // A new CPathOrder is made for every iteration, so its input and output lists start out empty.
    CPathOrder order(&source);
    source.reclassify = true;
    const auto t0 = Clock::now();
    order.ClassifyContours();
    const auto t1 = Clock::now();
    // The input is fed in the order the contours were drawn, the same order in every iteration.
    for (Dw_Drawable* e : as_drawn) order.m_input.add(e);
    order.SetParam(source.options);
    order.OrderEntities(&order.m_input);
    order.CollectOutput();
    d.ctx.ordered->clear();
    for (Gk_Void_Node* n = order.m_output.head(); n != nullptr; n = n->next())
      d.ctx.ordered->push_back(static_cast<Dw_Drawable*>(n->entity()));
    const auto t2 = Clock::now();
    // A size check catches any entity dropped or added by the ordering, though it does not catch a
    // swap.
    if (d.ctx.ordered->size() != as_drawn.size()) state.SkipWithError("the order lost entities");
    if (BuildJobStream(d.ctx) != 1) state.SkipWithError("the build was refused");
    const auto t3 = Clock::now();
    classify_s += std::chrono::duration<double>(t1 - t0).count();
    collect_s += std::chrono::duration<double>(t2 - t1).count();
    build_s += std::chrono::duration<double>(t3 - t2).count();
    state.PauseTiming();
    moves = CountMoves(d.ctx.stream.bytes());
    state.ResumeTiming();
  }
  *d.ctx.ordered = as_drawn;
  // The totals are divided by the iteration count to give seconds per iteration, for example 3
  // iterations summing to 1.5 s give build_s = 0.5.
  const auto n = static_cast<double>(state.iterations());
  state.counters["classify_s"] = classify_s / n;
  state.counters["collect_s"] = collect_s / n;
  state.counters["build_s"] = build_s / n;
  state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_OrderAndBuildSCurve)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
