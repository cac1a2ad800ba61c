// Raster and section throughput: a 4000 × 4000 dithered picture scanned one
// way and two ways (pixels per second), a 200 × 200 mm fill with holes at
// 0.05 mm (4,000 lines), and a 2,500 mm drawing of 20,000 parts with holes
// cut section by section on an 800 mm window.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/image.h"
#include "cadcore/kernel/object.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/transform.h"
#include "jobstream/context/job_context.h"
#include "jobstream/output/raster_output.h"
#include "jobstream/section/work_sections.h"

namespace {

// The layer the picture takes its colour from and the row read from the layer tables; the tables
// have four rows, so 1 is in range.
constexpr int kLayer = 1;

// Both tables get four rows with the same speed, acceleration, 0.05 step and energy. The context
// keeps a pointer to `layers`, so each benchmark declares `layers` before the context.
void SetUpLayers(CFileModule& layers, JobContext& ctx) {
  layers.m_vLayInfo.resize(4);
  layers.m_vBmpLayInfo.resize(4);
  for (std::vector<LayerInfo>* table : {&layers.m_vLayInfo, &layers.m_vBmpLayInfo}) {
    for (std::size_t i = 0; i < table->size(); ++i) {
      LayerInfo& r = (*table)[i];
      r.layer = static_cast<int>(i);
      r.BMPVEL = 300.0;
      r.BMPACC = 3000.0;
      r.STEP = 0.05;
      r.LASERBMPENERGY = 40.0;
    }
  }
  ctx.layers = &layers;
  ctx.settings.bmp_mode = 1;
  ctx.settings.laser_delay = 12.0;
}

// Builds a 24-bit picture whose pixels are only black or white, each 0.05 wide: 4000 pixels give
// 200 mm. The centre sits at half that size, so the lower-left corner is at the origin.
Dw_Image* DitheredPicture(int side) {
  auto* picture = new CxImage();
  picture->Create(static_cast<DWORD>(side), static_cast<DWORD>(side), 24);
  std::mt19937 rng(7);
  // Error diffusion of a diagonal grey ramp: the runs of a real dithered
  // photograph, short and irregular.
  std::vector<double> err(static_cast<std::size_t>(side) + 2, 0.0);
  for (int y = 0; y < side; ++y) {
    double carry = 0.0;
    for (int x = 0; x < side; ++x) {
      // 7/16 of each pixel's error goes to the next pixel in the row and 5/16 to the same column
      // in the next row. For example v = 0.6 turns white with e = -0.4, carrying -0.175 on and
      // leaving -0.125 below.
      const double v = (x + y) / (2.0 * side) + err[static_cast<std::size_t>(x) + 1] + carry;
      const bool white = v > 0.5;
      const double e = v - (white ? 1.0 : 0.0);
      carry = e * 7 / 16;
      err[static_cast<std::size_t>(x) + 1] = e * 5 / 16;
      const BYTE c = white ? 255 : 0;
      picture->SetPixelColor(x, y, RGBQUAD{c, c, c, 0});
    }
  }
  auto* image = new Dw_Image();
  image->image(picture);
  image->width(side * 0.05);
  image->height(side * 0.05);
  image->center(Gk_Pt(side * 0.025, side * 0.025, 0.0));
  image->SetColor(kLayer, false);
  return image;
}

void BM_Picture(benchmark::State& state) {
  const int side = 4000;
  // Static, so it is made once and shared by both scan modes.
  static Dw_Image* image = DitheredPicture(side);
  CFileModule layers;
  JobContext ctx;
  SetUpLayers(layers, ctx);
  // Argument 0 scans one way and 1 scans two ways, as named "two_way".
  layers.m_vBmpLayInfo[kLayer].SCANMODE = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Clearing each pass leaves one pass's output in the stream for stream_MB.
    ctx.stream.Clear();
    Gk_Pt position, first;
    bool started = false;
    EmitBitmap(ctx, image, kLayer, position, Gk_Pt(), first, started);
    benchmark::DoNotOptimize(ctx.stream.size());
  }
  // Each iteration counts 4000 × 4000 = 16 million pixels.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
  state.counters["stream_MB"] = static_cast<double>(ctx.stream.size()) / 1e6;
}
BENCHMARK(BM_Picture)->Arg(0)->Arg(1)->ArgNames({"two_way"})->Unit(benchmark::kMillisecond);

// A closed rectangle: five points, the first repeated at the end.
Dw_Lines* Outline(double x, double y, double w, double h) {
  const Gk_Pt pts[] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}, {x, y, 0}};
  auto* l = new Dw_Lines(5);
  l->init(5, pts);
  l->build_draw();
  return l;
}

void BM_FillWithHoles(benchmark::State& state) {
  CFileModule layers;
  JobContext ctx;
  SetUpLayers(layers, ctx);
  // `members` owns every outline and the group gets raw pointers. The group's list is emptied
  // before the group is deleted, and the outlines are freed when `members` goes.
  std::vector<std::unique_ptr<Dw_Lines>> members;
  members.emplace_back(Outline(0, 0, 200, 200));
  auto* group = new Dw_Group(members.back().get());
  // 10 × 10 holes of 10 mm on a 20 mm pitch starting at 5: the last spans 185..195, inside the 200
  // mm outline.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      members.emplace_back(Outline(5 + 20 * i, 5 + 20 * j, 10, 10));
      group->object_list().add(members.back().get());
    }
  group->build_draw();
  for (auto _ : state) {
    ctx.stream.Clear();
    Gk_Pt position, first;
    bool started = false;
    EmitFillEntity(ctx, kLayer, group, position, Gk_Pt(), first, started);
    benchmark::DoNotOptimize(ctx.stream.size());
  }
  group->object_list().clear();
  delete group;
}
BENCHMARK(BM_FillWithHoles)->Unit(benchmark::kMillisecond);

void BM_Sections(benchmark::State& state) {
  const int saved = m_iUserCount;
  m_iUserCount = 13;
  for (auto _ : state) {
    // The drawing is rebuilt with timing paused, so only sectioning is measured.
    state.PauseTiming();
    Dw_Object_List drawing;
    // 10,000 plates of 20 × 10 mm, each with a hole: 125 columns over
    // 2,500 mm and 80 rows over 800 mm.
    for (int i = 0; i < 125; ++i)
      for (int j = 0; j < 80; ++j) {
        // Each 20 × 10 cell holds an 18 × 8 plate and a 10 × 4 hole inset by 4 and 2: 20,000
        // outlines over 2,500 × 800 mm.
        drawing.add_tail(Outline(i * 20.0 + 1, j * 10.0 + 1, 18, 8));
        drawing.add_tail(Outline(i * 20.0 + 5, j * 10.0 + 3, 10, 4));
      }
    CFileModule layers;
    JobContext ctx;
    SetUpLayers(layers, ctx);
    ctx.drawing = &drawing;
    ctx.horizontal_feed = true;
    ctx.settings.table_width = 800.0;
    SectionState st;
    st.x0 = 0;
    st.x1 = 800;
    st.y0 = 0;
    // A window of 800 × 810 mm, tall enough for all 80 rows.
    st.y1 = 810;
    // The drawing's right edge at the window's far side.
    const Gk_Tran shift = translate_transf(Gk_Vec(800 - 0.1 - 2500, 0, 0));
    for (int i = 0; i < drawing.count(); ++i) static_cast<Dw_Drawable*>(drawing.get(i))->translate(shift, 1);
    state.ResumeTiming();
    std::vector<Dw_Drawable*> section, waiting;
    int sections = 0;
    // Each section splits at the work area, collects what lies inside and feeds the rest on. A
    // failed feed stops the loop, and a cap of 100 sections bounds it.
    do {
      SplitAtWorkArea(ctx, st);
      CollectSection(ctx, st, section, waiting);
      if (st.remaining && !FeedSection(ctx, st, waiting, section)) break;
      ++sections;
    } while (st.remaining && sections < 100);
    // The counters hold the one iteration's results.
    state.counters["sections"] = sections;
    state.counters["parts_out"] = static_cast<double>(st.output.size());
    state.PauseTiming();
    // The drawing is taken down with timing paused.
    drawing.kill_all();
    state.ResumeTiming();
  }
  // Restores the global that was set to 13 for this benchmark.
  m_iUserCount = saved;
}
BENCHMARK(BM_Sections)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
