// The drawing view on the large drawing of the render benchmark (100,000
// lines and 10,000 arcs) in a 1920 x 1080 window: a wheel notch with its
// repaint, a window selection of everything, the used-layer rebuild, and one
// mouse move of a drag with 10,000 entities selected.
#include <benchmark/benchmark.h>

#include "headless_view.h"
#include "large_drawing.h"
#include "view/tools/select_tool.h"

namespace {

class BenchView : public HeadlessView {
 public:
  BenchView() : HeadlessView("view_bench") {
    // The undo history of a drag would grow with every iteration.
    op().system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
    op().init_undoredo(op().drawing());
    FillLargeDrawing(*op().drawing());
    SendMessage(wnd(), WM_PAINT, 0, 0);
    SendMessage(wnd(), WM_PAINT, 0, 0);
    tool_ = new CSelectTool(kSelectToolTag, Dw_String("选择"), &op(), &document());
  }
  // A mouse message straight to the active tool at a drawing point.
  void Event(UINT message, const Gk_Pt& p) {
    Dw_Mouse_Tool* tool = op().get_active_tool();
    Dw_Dispatch_Guard guard(dw_context(&op()), true);
    const Gk_Pt s = p * op().drawing_to_screen();
    tool->process_mouse_event(static_cast<int>(message), static_cast<int>(s.x()),
                              static_cast<int>(s.y()), p, 0);
  }

 private:
  CSelectTool* tool_ = nullptr;
};

BenchView& bench() {
  static BenchView v;
  return v;
}

void BM_WheelStepWithRepaint(benchmark::State& state) {
  BenchView& b = bench();
  int notch = 120;
  for (auto _ : state) {
    SendMessage(b.wnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, notch), MAKELPARAM(960, 540));
    SendMessage(b.wnd(), WM_PAINT, 0, 0);
    notch = -notch;  // in and out again, so the view stays where it was
  }
}
BENCHMARK(BM_WheelStepWithRepaint)->Unit(benchmark::kMillisecond);

void BM_WindowSelectionOfAll(benchmark::State& state) {
  BenchView& b = bench();
  for (auto _ : state) {
    b.op().clear_selectlist(false);
    b.Event(WM_MOUSEMOVE, Gk_Pt(-100, -100, 0));
    b.Event(WM_LBUTTONDOWN, Gk_Pt(-100, -100, 0));
    b.Event(WM_MOUSEMOVE, Gk_Pt(1200, 1200, 0));
    b.Event(WM_LBUTTONUP, Gk_Pt(1200, 1200, 0));
  }
  state.counters["selected"] = static_cast<double>(b.op().selection().count());
  b.op().clear_selectlist(false);
}
BENCHMARK(BM_WindowSelectionOfAll)->Unit(benchmark::kMillisecond);

void BM_UsedLayerRebuild(benchmark::State& state) {
  BenchView& b = bench();
  for (auto _ : state) b.view().RebuildUsedLayers(0);
}
BENCHMARK(BM_UsedLayerRebuild)->Unit(benchmark::kMillisecond);

void BM_DragPreviewOf10000(benchmark::State& state) {
  BenchView& b = bench();
  b.op().clear_selectlist(false);
  int n = 0;
  Dw_Drawable* first = nullptr;
  for (Dw_Object* o = b.op().drawing()->object_list().get_head(); o != nullptr && n < 10000;
       o = o->next(), ++n) {
    b.op().add_entity_to_selection_quickly(static_cast<Dw_Drawable*>(o), false);
    if (first == nullptr) first = static_cast<Dw_Drawable*>(o);
  }
  static_cast<CSelectTool*>(b.op().get_active_tool())->RefreshHandles();
  // Grab the first selected line at its start point and move it around.
  const Gk_Pt grab = first->get_point(-1);
  b.Event(WM_MOUSEMOVE, grab);
  b.Event(WM_LBUTTONDOWN, grab);
  double dx = 0.0;
  for (auto _ : state) {
    dx = dx > 50.0 ? 0.0 : dx + 1.0;
    b.Event(WM_MOUSEMOVE, grab + Gk_Vec(dx, dx / 2, 0.0));
  }
  b.op().get_active_tool()->rubber().reset();
  b.op().get_active_tool()->clear_pos_list();
  b.op().clear_selectlist(false);
}
BENCHMARK(BM_DragPreviewOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
