// The view's paint of a large drawing: 100,000 lines and 10,000 arcs in a
// 1920 x 1080 window, the whole view rebuilt, and one rectangle repainted
// straight onto the window. Beside it, when cairo is there, cairo's image
// surface draws the same polylines (every stored point of every contour,
// mapped to the window as the paint maps them) without antialiasing.
#include <benchmark/benchmark.h>

#include <memory>
#include <cmath>
#include <vector>
#ifdef RENDER_BENCH_CAIRO
#include <cairo.h>
#endif

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "large_drawing.h"
#include "platform/window/window.h"

namespace {

// Holds one headless 1920 x 1080 window and an operation filled with the large drawing, shared by
// every benchmark in this file through view(); copying is deleted because the class owns the
// window handle and the operation.
class LargeView {
 public:
  LargeView() {
    m_iUserCount = 13;
    wnd_ = platform::CreateHeadlessWindow(1920, 1080);
    op_ = std::make_unique<Dw_Operation>();
    // Undo recording is switched off before init and before the drawing is filled.
    op_->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
    op_->init(wnd_, "bench");
    FillLargeDrawing(*op_->drawing());
    // The bottom-left corner of the drawing near the window's, as the view
    // places it.
    op_->cur_draw_render()->SetOriPt(POINT{20, 1060});
    // The zoom comes after the origin is set, so it fits the whole drawing from that placement.
    op_->zoom_all();
  }
  // The operation, which was initialised with the window, is released before the temporary list is
  // cleared and before the window is destroyed.
  ~LargeView() {
    op_.reset();
    g_temp_list.clear();
    DestroyWindow(wnd_);
  }
  LargeView(LargeView const&) = delete;
  LargeView& operator=(LargeView const&) = delete;

  Dw_Operation& op() { return *op_; }
  HWND wnd() const { return wnd_; }

 private:
  HWND wnd_ = nullptr;
  std::unique_ptr<Dw_Operation> op_;
};

// Built at the first call and kept to the end of the run, so the drawing is filled only once for
// all benchmarks.
LargeView& view() {
  static LargeView v;
  return v;
}

void BM_FullPaint(benchmark::State& state) {
  LargeView& v = view();
  HDC dc = GetDC(v.wnd());
  Dw_Draw_Render& render = *v.op().cur_draw_render();
  for (auto _ : state) {
    // Setting the update flag on every pass makes each draw rebuild the whole view.
    render.update_flag(true);
    render.draw(dc);
  }
  ReleaseDC(v.wnd(), dc);
  // The count is taken after the last pass, from the display list the paint built.
  state.counters["entities"] = static_cast<double>(render.display_list().count());
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_RedrawRect(benchmark::State& state) {
  LargeView& v = view();
  Dw_Draw_Render& render = *v.op().cur_draw_render();
  int const side = static_cast<int>(state.range(0));
  // A square of `side` pixels whose corner is at (800, 400); with 400 it spans 800..1200 by
  // 400..800, still inside the window.
  RECT area{800, 400, 800 + side, 400 + side};
  for (auto _ : state) render.redraw_rect(area);
}
BENCHMARK(BM_RedrawRect)->Arg(64)->Arg(400)->Unit(benchmark::kMillisecond);

#ifdef RENDER_BENCH_CAIRO
void BM_CairoSamePolylines(benchmark::State& state) {
  LargeView& v = view();
  Dw_Draw_Render& render = *v.op().cur_draw_render();
  Gk_Tran const& t = render.drawing_to_screen();
  // One polyline: its colour and its screen points flattened as x0, y0, x1, y1 and so on.
  struct Run {
    double r, g, b;
    std::vector<double> xy;
  };
  std::vector<Run> runs;
  std::size_t points = 0;
  for (Dw_Object* o = v.op().drawing()->object_list().get_head(); o != nullptr; o = o->next()) {
    auto* e = dynamic_cast<Dw_Geom*>(o);
    // Objects that are not geometry, or that have fewer than two points, are skipped, since a
    // stroke needs a move and at least one line.
    if (e == nullptr || e->segment_set().count() < 2) continue;
    auto const c = static_cast<unsigned long>(e->general().display_color());
    // The colour is read with red in the low byte: 0x0000FF gives r = 1, g = 0, b = 0.
    Run run{(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, {}};
    for (int i = 0; i < e->segment_set().count(); ++i) {
      Gk_Pt const p = e->segment_set()[i] * t;
      // Truncating and adding 0.5 puts each point on a pixel centre, for example 12.7 becomes
      // 12.5, so a 1-wide line without antialiasing covers a single pixel row or column.
      run.xy.push_back(std::trunc(p.x()) + 0.5);
      run.xy.push_back(std::trunc(p.y()) + 0.5);
    }
    points += static_cast<std::size_t>(e->segment_set().count());
    runs.push_back(std::move(run));
  }
  // The surface, context and all points are made before the timed loop, so only clearing and
  // stroking are measured.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  for (auto _ : state) {
    // The surface is painted black on every pass, so each iteration starts from the same image.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (Run const& run : runs) {
      cairo_set_source_rgb(cr, run.r, run.g, run.b);
      cairo_move_to(cr, run.xy[0], run.xy[1]);
      for (std::size_t i = 2; i < run.xy.size(); i += 2) cairo_line_to(cr, run.xy[i], run.xy[i + 1]);
      cairo_stroke(cr);
    }
    // Flushing makes the pass's drawing complete before the iteration ends.
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.counters["polylines"] = static_cast<double>(runs.size());
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_CairoSamePolylines)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
