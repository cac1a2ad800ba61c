// The layer list in the machine panel of the running program, on Qt's
// offscreen platform: five layers of each kind (one switched off), a row
// picked, in Chinese and in English, left as screenshots in
// bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "cnc/module/file_module.h"
#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "platform/controls/user_input.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

namespace fs = std::filesystem;

class LayerPaneOnQt : public app_test::ProgramOnQt {
 protected:
  LayerPaneOnQt() : ProgramOnQt("layer_pane_qt") {}
};

TEST_F(LayerPaneOnQt, FiveLayersInTheMachinePanelInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-layers-qt-" + std::to_string(getpid())));
  std::unique_ptr<CLayerListPane> pane = InstallLayerListPane(*app.MainFrame(), state);
  ASSERT_NE(pane, nullptr);
  Settle();

  CFileModule& module = *state.m_pFileModule;
  module.m_vUsedLay = {UsedLayer(4, 0, true), UsedLayer(1, kLayerModeCut, true),
                       UsedLayer(2, kLayerModeCut, true), UsedLayer(3, kLayerModeCut, true),
                       UsedLayer(5, kLayerModeCut, true)};
  // Layer 4 is not touched by the loop below, so its row shows these bitmap values.
  module.m_vBmpLayInfo[4].BMPVEL = 300;
  module.m_vBmpLayInfo[4].LASERBMPENERGY = 30;
  module.m_vBmpLayInfo[4].output = 1;
  const int modes[] = {0, kLayerModeCut, kLayerModeEngrave, kLayerModeDot, 0, kLayerModeCut};
  // Every other layer gets values that differ by layer: layer 3, for example, gets speed 300 and
  // power 23, so each row reads differently in the screenshots.
  for (int layer = 1; layer <= 5; ++layer) {
    if (layer == 4) continue;
    LayerInfo& r = module.m_vLayInfo[static_cast<std::size_t>(layer)];
    r.mode = modes[layer];
    r.WORKSPEED = 100.0 * layer;
    r.BMPVEL = 250;
    r.LASERENERGY = 20.0 + layer;
    r.LASERBMPENERGY = 45.5;
    // Layer 5 is the last entry of m_vUsedLay and so lands in row 4, whose check box is expected
    // to be cleared below.
    r.output = layer == 5 ? 0 : 1;
  }
  // The panel rebuilds from the module set above; five used layers give five rows.
  SendMessage(app.MainFrame()->m_machinePanel.m_hWnd, WM_USER + 1, 0, 0);
  ASSERT_EQ(pane->m_grid.GetItemCount(), 5);
  // A left click on row 1, column 2 picks a row before the screenshots are taken.
  platform::user::ClickListCell(pane->m_grid.m_hWnd, 1, 2, platform::user::Press::kLeft);
  EXPECT_EQ(pane->m_grid.GetRowCheck(4), 0) << "the switched-off layer";
  Shot(pane->m_hWnd, "layer_pane_chinese");
  Shot(app.MainFrame()->GetSafeHwnd(), "layer_pane_in_frame_chinese");

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  // Row 1 is layer 1, whose mode is kLayerModeCut, so after the language switch its column 1 shows
  // the English name.
  EXPECT_EQ(pane->m_grid.GetItemText(1, 1), "Cut");
  EXPECT_EQ(pane->m_grid.GetHeaderCtrl()->GetItemCount(), 5);
  Shot(pane->m_hWnd, "layer_pane_english");

  // The frame goes before the pane, and messages are pumped in between, as in the other layer
  // tests.
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  pane.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
