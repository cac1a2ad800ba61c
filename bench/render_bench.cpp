// The view's paint of a large drawing: 100,000 lines and 10,000 arcs in a
// 1920 x 1080 window, the whole view rebuilt, and one rectangle repainted
// straight onto the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "large_drawing.h"
#include "platform/window/window.h"

namespace {

class LargeView {
 public:
  LargeView() {
    m_iUserCount = 13;
    wnd_ = platform::CreateHeadlessWindow(1920, 1080);
    op_ = std::make_unique<Dw_Operation>();
    op_->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
    op_->init(wnd_, "bench");
    FillLargeDrawing(*op_->drawing());
    // The bottom-left corner of the drawing near the window's, as the view
    // places it.
    op_->cur_draw_render()->SetOriPt(POINT{20, 1060});
    op_->zoom_all();
  }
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

LargeView& view() {
  static LargeView v;
  return v;
}

void BM_FullPaint(benchmark::State& state) {
  LargeView& v = view();
  HDC dc = GetDC(v.wnd());
  Dw_Draw_Render& render = *v.op().cur_draw_render();
  for (auto _ : state) {
    render.update_flag(true);
    render.draw(dc);
  }
  ReleaseDC(v.wnd(), dc);
  state.counters["entities"] = static_cast<double>(render.display_list().count());
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

void BM_RedrawRect(benchmark::State& state) {
  LargeView& v = view();
  Dw_Draw_Render& render = *v.op().cur_draw_render();
  int const side = static_cast<int>(state.range(0));
  RECT area{800, 400, 800 + side, 400 + side};
  for (auto _ : state) render.redraw_rect(area);
}
BENCHMARK(BM_RedrawRect)->Arg(64)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
