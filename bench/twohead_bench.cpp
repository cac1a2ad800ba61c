// A two-head job over a layout grid: 20 × 20 cells of a 50-contour template
// (20,000 closed 20-vertex contours) built with both heads, on the S-curve
// and the trapezoidal road. Reports the contours built per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/array_layout.h"
#include "cnc/module/file_module.h"
#include "jobstream/context/job_context.h"
#include "job_drawing.h"
#include "jobstream/twohead/dual_head_builder.h"

namespace {

constexpr int kRows = 20;
constexpr int kColumns = 20;
constexpr int kTemplate = 50;  // contours in one cell
constexpr int kVertices = 20;
// Cell pitch is kCell + kSpacing = 45 mm.
constexpr double kCell = 40.0;     // mm
constexpr double kSpacing = 5.0;   // mm between cells

struct GridDrawing {
  GridDrawing() {
    m_iUserCount = 13;  // the grid tags live in the user slots
    FillCutLayers(layers, 1);
    layers.m_vUsedLay.emplace_back(1, kLayerModeCut, true);
    layers.m_iArrayRows = kRows;
    layers.m_iArrayCols = kColumns;
    ArrayLayout& grid = layers.m_ArrayLayout;
    grid.dCellWidth = grid.dCellHeight = kCell;
    grid.dColGap = grid.dEvenColGap = grid.dRowGap = grid.dEvenRowGap = kSpacing;
    // Template ids 1..50 match the group tags t + 1 that AddCell writes.
    for (int t = 1; t <= kTemplate; ++t) grid.vTemplateId.push_back(t);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        AddCell(row, column);
    // The same CFileModule serves as both the layer source and the layout grid.
    ctx.layers = &layers;
    ctx.layout_grid = &layers;
    ctx.drawing = &drawing;
    JobSettings& s = ctx.settings;
    s.mul_enable = 1;
    s.work_style = 1;
    s.min_dis = 400.0;
    // The grid spans 5 + 19 × 45 + 40 = 900 mm each way, inside this 1300 × 1000 table.
    s.table_width = s.real_width = 1300.0;
    s.table_height = 1000.0;
    s.circle_table_on = false;
  }
  // The drawing list holds every contour; ctx.ordered holds the same pointers, so they are freed
  // once, here.
  ~GridDrawing() { drawing.kill_all(); }

  void AddCell(int row, int column) {
    // For row 2 and column 3: x0 = 5 + 3 × 45 = 140 and y0 = 5 + 2 × 45 = 95.
    const double x0 = 5.0 + column * (kCell + kSpacing);
    const double y0 = 5.0 + row * (kCell + kSpacing);
    for (int t = 0; t < kTemplate; ++t) {
      // The 50 contours form 5 rows of 10, 4 mm apart in x and 8 mm apart in y. Their centres stay
      // between x0 + 2 and x0 + 38, and between y0 + 4 and y0 + 36.
      const double cx = x0 + 2.0 + 4.0 * (t % 10);
      const double cy = y0 + 4.0 + 8.0 * (t / 10);
      Dw_Lines* l = RoundContour(cx, cy, 1.5, kVertices, 1);
      l->user_data()[kUserSlotArrayGroup] = t + 1;
      l->user_data()[kUserSlotArrayRow] = row;
      l->user_data()[kUserSlotArrayCol] = column;
      drawing.add_tail(l);
      ctx.ordered->push_back(l);
      // Only the contours of cell (0, 0) are recorded as the template objects.
      if (row == 0 && column == 0) layers.m_ArrayLayout.vTemplateObj.push_back(l);
    }
  }

  CFileModule layers;
  Dw_Object_List drawing;
  JobContext ctx;
};

GridDrawing& Grid() {
  // Built once and shared by both benchmarks, so the 20,000 contours are made a single time.
  static GridDrawing d;
  return d;
}

void Build(benchmark::State& state, bool s_curve) {
  GridDrawing& d = Grid();
  // Set before the loop because the shared grid keeps whichever road the previous benchmark chose.
  d.ctx.settings.new_protocol = s_curve;
  for (auto _ : state) {
    if (BuildDualHeadJob(d.ctx) != 1) state.SkipWithError("the two-head job was refused");
    benchmark::DoNotOptimize(d.ctx.stream.size());
  }
  // 20 × 20 × 50 = 20,000 contours for each build.
  const double contours = kRows * kColumns * kTemplate;
  state.counters["contours"] = contours;
  // Size of the stream left by the last iteration's build.
  state.counters["bytes"] = static_cast<double>(d.ctx.stream.size());
  // kIsIterationInvariantRate multiplies by the iteration count and divides by the elapsed time,
  // giving contours built per second.
  state.counters["contours_per_s"] =
      benchmark::Counter(contours, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TwoHeadGridSCurve(benchmark::State& state) { Build(state, true); }
void BM_TwoHeadGridTrapezoid(benchmark::State& state) { Build(state, false); }
BENCHMARK(BM_TwoHeadGridSCurve)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TwoHeadGridTrapezoid)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
