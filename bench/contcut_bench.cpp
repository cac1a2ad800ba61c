// Continuous cut of a drawing three times as long as the table: 20,000
// small contours over 2,500 mm, cut section by section on an 800 mm table.
// The whole job (copies, splits, sections, feeds) is timed; the budget is
// 3 s. The same length as a layout grid of 50-contour cells, walked by two
// heads on one beam section by section, has the same budget.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/array_layout.h"
#include "cnc/module/file_module.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "job_drawing.h"

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 200;  // 20,000 contours
constexpr int kVertices = 20;

struct LongDrawing {
  LongDrawing() {
    m_iUserCount = 13;  // the section mark and the layout slots
    FillCutLayers(layers, 1);
    layers.m_vUsedLay.emplace_back(1, kLayerModeCut, true);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const double cx = 5.0 + c * 9.9;
        const double cy = 5.0 + r * 12.45;  // 2,500 mm in all
        Dw_Lines* e = RoundContour(cx, cy, 4.0, kVertices, 1);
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
    s.new_protocol = true;
    ShippedPlannerSettings(ctx);
  }
  ~LongDrawing() { drawing.kill_all(); }

  CFileModule layers;
  Dw_Object_List drawing;
  JobContext ctx;
};

// The layout grid: 8 columns of cells 100 mm apart (head 1 cuts four, head
// 2 their twins) and 50 rows 50 mm apart; a cell holds 5 rows of 10
// contours.
constexpr int kGridColumns = 8;
constexpr int kGridRows = 50;
constexpr int kCellColumns = 10;
constexpr int kCellRows = 5;

struct LongGrid : LongDrawing {
  LongGrid() {
    drawing.kill_all();
    ctx.ordered->clear();
    ArrayLayout& grid = layers.m_ArrayLayout;
    layers.m_iArrayRows = kGridRows;
    layers.m_iArrayCols = kGridColumns;
    grid.dCellWidth = 98.0;
    grid.dCellHeight = 48.0;
    grid.dColGap = grid.dEvenColGap = 12.0;
    grid.dRowGap = grid.dEvenRowGap = 2.0;
    grid.vTemplateId = {1};
    for (int r = 0; r < kGridRows; ++r)
      for (int c = 0; c < kGridColumns; ++c) AddCell(r, c);
    JobSettings& s = ctx.settings;
    s.mul_enable = 1;
    s.work_style = 1;
    s.min_dis = 200;
    s.real_width = 1000;
    s.auto_break = false;
    ctx.layout_grid = &layers;
  }

  void AddCell(int row, int column) {
    for (int j = 0; j < kCellRows; ++j) {
      for (int k = 0; k < kCellColumns; ++k) {
        const double cx = 10.0 + column * 110.0 + 4.0 + k * 10.0;
        const double cy = 10.0 + row * 50.0 + 4.0 + j * 10.0;
        Dw_Lines* e = RoundContour(cx, cy, 4.0, kVertices, 1);
        std::int32_t* slots = e->user_data();
        slots[kUserSlotArrayGroup] = 1;
        slots[kUserSlotArrayRow] = row;
        slots[kUserSlotArrayCol] = column;
        drawing.add_tail(e);
        ctx.ordered->push_back(e);
        if (row == 0 && column == 0) layers.m_ArrayLayout.vTemplateObj.push_back(e);
      }
    }
  }
};

void BM_ContinuousCut2500mm(benchmark::State& state) {
  static LongDrawing d;
  for (auto _ : state) {
    if (BuildContinuousCutJob(d.ctx) != 1) state.SkipWithError("the job was refused");
  }
  state.counters["bytes"] = static_cast<double>(d.ctx.stream.size());
}

void BM_ContinuousCutTwoHeads2500mm(benchmark::State& state) {
  static LongGrid d;
  for (auto _ : state) {
    if (BuildContinuousCutJob(d.ctx) != 1) state.SkipWithError("the job was refused");
  }
  state.counters["bytes"] = static_cast<double>(d.ctx.stream.size());
  // −1 when the preparation dropped the grid and cut it as free entities.
  state.counters["grid_rows"] = d.layers.m_iArrayRows;
}

}  // namespace

BENCHMARK(BM_ContinuousCutTwoHeads2500mm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContinuousCut2500mm)->Unit(benchmark::kMillisecond)->Iterations(3);

