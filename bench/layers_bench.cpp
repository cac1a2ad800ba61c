// The layer list pane refilled from a used-layer table of all 46 layers
// (every row with its texts, colour cell and output switch), and a layer of
// 100,000 polylines regrouped on a work-mode change with undo recording:
// cut to engraving (each polyline wrapped into its own fill group), back to
// cut (the groups broken up and deleted), and the undo of the wrap.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/module/file_module.h"
#include "layers/pane/layer_list_pane.h"
#include "layers/regroup/layer_regroup.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

#include "headless_view.h"

namespace {

// The setup runs in this order: a temporary program folder, the resources, a 46-layer module, a
// host window and the pane. Only pane.Refresh is timed, and the teardown afterwards undoes the
// setup in reverse.
void BM_PaneRefreshOf46Layers(benchmark::State& bench) {
  platform::ClearMessageQueue();
  std::string folder = (std::filesystem::temp_directory_path() / "layers_bench_XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place. If it fails, the folder string is emptied, the override
  // gets an empty path and the final remove_all is skipped.
  if (mkdtemp(folder.data()) == nullptr) folder.clear();
  platform::SetProgramFolderOverride(folder);
  platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
  std::string error;
  if (!LoadProgramResources(&error)) {
    bench.SkipWithError(error.c_str());
    return;
  }
  CAppState state;
  CFileModule module;
  // Both tables are sized to 46 so that the index equals the layer number.
  module.m_vLayInfo.resize(46);
  module.m_vBmpLayInfo.resize(46);
  for (int layer = 0; layer < 46; ++layer) {
    // Layers 0, 5, 10 and so on up to 45, ten in all, get mode 0; the other 36 get cut mode.
    module.m_vUsedLay.emplace_back(layer, layer % 5 == 0 ? 0 : kLayerModeCut, true);
    LayerInfo& r = module.m_vLayInfo[static_cast<std::size_t>(layer)];
    r.layer = layer;
    // The modes cycle through 1 to 4, and output is off for every layer divisible by 3, for
    // example 0, 3 and 45.
    r.mode = 1 + layer % 4;
    r.output = layer % 3 != 0;
    module.m_vBmpLayInfo[static_cast<std::size_t>(layer)].layer = layer;
  }
  state.m_pFileModule = &module;
  HWND host = CreateWindowEx(0, WC_DIALOG, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr,
                             nullptr, nullptr, nullptr);
  {
    CLayerListPane pane(state);
    if (!pane.Create(CWnd::FromHandle(host)) || pane.m_grid.m_hWnd == nullptr) {
      bench.SkipWithError("no pane");
      return;
    }
    for (auto _ : bench) {
      pane.Refresh();
      benchmark::DoNotOptimize(pane.m_grid.GetItemCount());
    }
    // The row count is read after the last refresh.
    bench.counters["rows"] = pane.m_grid.GetItemCount();
    pane.DestroyWindow();
  }
  DestroyWindow(host);
  platform::ClearMessageQueue();
  platform::SetProgramFolderOverride({});
  platform::SetResourceFolderOverride({});
  std::error_code ec;
  // The error_code overload is used so that a failed removal does not throw.
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PaneRefreshOf46Layers)->Unit(benchmark::kMicrosecond);

constexpr int kRegroupLayer = 3;

// A view whose drawing holds `count` short polylines on one layer, with undo
// recording on.
class RegroupBench {
 public:
  // The polylines sit 400 to a row at a pitch of 2.0. For example, i = 401 runs from (2, 2) to (3,
  // 3), and 100,000 polylines fill 250 rows.
  explicit RegroupBench(int count) : host_("regroup_bench") {
    Dw_Drawing& d = *op().drawing();
    for (int i = 0; i < count; ++i) {
      auto* l = new Dw_Lines(2);
      const double x = (i % 400) * 2.0, y = (i / 400) * 2.0;
      const Gk_Pt pts[] = {{x, y, 0}, {x + 1, y + 1, 0}};
      l->init(2, pts);
      // Every polyline goes onto kRegroupLayer, the layer that Switch regroups.
      l->SetColor(kRegroupLayer, false);
      l->build_draw();
      d.object_list().add_tail(l);
    }
  }

  Dw_Operation& op() { return host_.op(); }
  // The regroup is wrapped between rec_cmd_begin and rec_cmd_end, so it is recorded as one
  // undoable command.
  void Switch(int shown, int chosen) {
    op().rec_cmd_begin("LAY");
    RegroupLayerForMode(host_.view(), kRegroupLayer, shown, chosen);
    op().rec_cmd_end();
  }
  long TopLevelCount() { return op().drawing()->object_list().count(); }

 private:
  HeadlessView host_;
};

// Only the wrap from cut to engraving is timed. The untimed switch back and the clearing of the
// undo list return the drawing to plain polylines with an empty history before the next iteration.
void BM_RegroupCutToEngraving(benchmark::State& bench) {
  RegroupBench b(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    b.Switch(kLayerModeCut, kLayerModeEngrave);
    bench.PauseTiming();
    b.Switch(kLayerModeEngrave, kLayerModeCut);
    // The recorded commands are cleared so the undo history, and whatever it holds, does not grow
    // from one iteration to the next.
    b.op().undo_redo()->cmd_list().kill_all_command();
    bench.ResumeTiming();
  }
  bench.counters["entities"] = static_cast<double>(b.TopLevelCount());
}
BENCHMARK(BM_RegroupCutToEngraving)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(10000)
    ->Arg(100000);

// The wrap runs untimed to set up the state, and only the switch back to cut is timed.
void BM_RegroupEngravingToCut(benchmark::State& bench) {
  RegroupBench b(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    bench.PauseTiming();
    b.Switch(kLayerModeCut, kLayerModeEngrave);
    bench.ResumeTiming();
    b.Switch(kLayerModeEngrave, kLayerModeCut);
    bench.PauseTiming();
    b.op().undo_redo()->cmd_list().kill_all_command();
    bench.ResumeTiming();
  }
  bench.counters["entities"] = static_cast<double>(b.TopLevelCount());
}
BENCHMARK(BM_RegroupEngravingToCut)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(10000)
    ->Arg(100000);

// The wrap is recorded untimed, and only the undo of that one command is timed. The command list
// is cleared afterwards, untimed.
void BM_UndoOfTheWrap(benchmark::State& bench) {
  RegroupBench b(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    bench.PauseTiming();
    b.Switch(kLayerModeCut, kLayerModeEngrave);
    Gk_Void_List changed;
    bench.ResumeTiming();
    b.op().undo(changed);
    bench.PauseTiming();
    b.op().undo_redo()->cmd_list().kill_all_command();
    bench.ResumeTiming();
  }
  bench.counters["entities"] = static_cast<double>(b.TopLevelCount());
}
BENCHMARK(BM_UndoOfTheWrap)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10000)->Arg(100000);

}  // namespace
