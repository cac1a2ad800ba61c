// The layer list pane refilled from a used-layer table of all 46 layers
// (every row with its texts, colour cell and output switch).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cnc/module/file_module.h"
#include "layers/pane/layer_list_pane.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_tree.h"
#include "platform/resources/resources.h"
#include "shell/app/quelmark_app.h"
#include "shell/state/app_state.h"

namespace {

void BM_PaneRefreshOf46Layers(benchmark::State& bench) {
  platform::ClearMessageQueue();
  std::string folder = (std::filesystem::temp_directory_path() / "layers_bench_XXXXXX").string();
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
  module.m_vLayInfo.resize(46);
  module.m_vBmpLayInfo.resize(46);
  for (int layer = 0; layer < 46; ++layer) {
    module.m_vUsedLay.emplace_back(layer, layer % 5 == 0 ? 0 : kLayerModeCut, true);
    LayerInfo& r = module.m_vLayInfo[static_cast<std::size_t>(layer)];
    r.layer = layer;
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
    bench.counters["rows"] = pane.m_grid.GetItemCount();
    pane.DestroyWindow();
  }
  DestroyWindow(host);
  platform::ClearMessageQueue();
  platform::SetProgramFolderOverride({});
  platform::SetResourceFolderOverride({});
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PaneRefreshOf46Layers)->Unit(benchmark::kMicrosecond);

}  // namespace
