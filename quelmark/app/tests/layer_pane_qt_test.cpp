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
#include "platform/resources/resources.h"
#include "platform_qt/qt_backend.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class LayerPaneOnQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    shots_ = platform::ProgramFolder() / "screenshots";
    fs::create_directories(shots_);
    fs::create_directories(dir_ / "lng");
    for (const auto& e : fs::directory_iterator(fs::path(QUELMARK_RESOURCES) / "lng"))
      fs::copy_file(e.path(), dir_ / "lng" / e.path().filename());
    platform::SetProgramFolderOverride(dir_);
    platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
    setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
    setenv("LC_ALL", "C", 1);
    const std::vector<std::string> missing = LoadAndCheckProgramResources();
    ASSERT_TRUE(missing.empty()) << missing.front();
  }
  void TearDown() override {
    platform::ClearMessageQueue();
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("LC_ALL");
    language::ForgetLanguageFiles();
    g_language_file.clear();
    platform::qt::Uninstall();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      platform::PumpMessages();
      QApplication::processEvents();
    }
  }
  void Shot(HWND window, const std::string& name) {
    Settle();
    EXPECT_TRUE(platform::qt::SaveScreenshot(window, shots_ / (name + ".png"))) << name;
  }

  fs::path shots_;
  test_support::ScratchFolder scratch_{"layer_pane_qt"};
  const fs::path dir_ = scratch_.path();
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
  module.m_vBmpLayInfo[4].BMPVEL = 300;
  module.m_vBmpLayInfo[4].LASERBMPENERGY = 30;
  module.m_vBmpLayInfo[4].output = 1;
  const int modes[] = {0, kLayerModeCut, kLayerModeEngrave, kLayerModeDot, 0, kLayerModeCut};
  for (int layer = 1; layer <= 5; ++layer) {
    if (layer == 4) continue;
    LayerInfo& r = module.m_vLayInfo[static_cast<std::size_t>(layer)];
    r.mode = modes[layer];
    r.WORKSPEED = 100.0 * layer;
    r.BMPVEL = 250;
    r.LASERENERGY = 20.0 + layer;
    r.LASERBMPENERGY = 45.5;
    r.output = layer == 5 ? 0 : 1;
  }
  SendMessage(app.MainFrame()->m_machinePanel.m_hWnd, WM_USER + 1, 0, 0);
  ASSERT_EQ(pane->m_grid.GetItemCount(), 5);
  platform::user::ClickListCell(pane->m_grid.m_hWnd, 1, 2, platform::user::Press::kLeft);
  EXPECT_EQ(pane->m_grid.GetRowCheck(4), 0) << "the switched-off layer";
  Shot(pane->m_hWnd, "layer_pane_chinese");
  Shot(app.MainFrame()->GetSafeHwnd(), "layer_pane_in_frame_chinese");

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  EXPECT_EQ(pane->m_grid.GetItemText(1, 1), "Cut");
  EXPECT_EQ(pane->m_grid.GetHeaderCtrl()->GetItemCount(), 5);
  Shot(pane->m_hWnd, "layer_pane_english");

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  pane.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
