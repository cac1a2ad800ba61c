// The solid-fill display setting, changed in the system-parameter sheet of
// the running program (Qt, offscreen), reaches every group of the drawing
// at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "platform/controls/user_input.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform_qt/qt_backend.h"
#include "program_setup.h"
#include "settings/sheet/settings_commands.h"
#include "settings/sheet/sys_param_sheet.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "test_support/scratch_folder.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class SolidFillOnQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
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
  test_support::ScratchFolder scratch_{"solid_fill_qt"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(SolidFillOnQt, ChangingTheSettingRefillsEveryGroupOfTheDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-solid-fill-qt-" + std::to_string(getpid())));
  InstallSettingsCommands(*app.MainFrame(), state);
  platform::PumpMessages();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  Dw_Drawing& drawing = *view->m_operation.drawing();
  std::vector<Dw_Group*> groups;
  for (int i = 0; i < 2; ++i) {
    const Gk_Pt pts[] = {{i * 10.0, 0, 0}, {i * 10.0 + 5, 0, 0}, {i * 10.0 + 5, 5, 0}};
    auto* l = new Dw_Lines(3);
    l->init(3, pts);
    l->build_draw();
    auto* g = new Dw_Group(l, nullptr);
    g->FillDisplay(true);
    g->build_draw();
    drawing.add_object(g);
    groups.push_back(g);
  }
  state.m_iHatchSolid = 1;
  state.m_iLaserKhz = 5000;  // the machine page checks its laser frequency

  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    auto* sheet = static_cast<CSysParamDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(sheet, nullptr);
    sheet->ShowPage(0);
    platform::user::Click(GetDlgItem(sheet->m_displayPage.m_hWnd, 1138));
    d.Click(1445);
  });
  ui.Dialog([](platform::DialogDriver& d) {
    d.Type(1355, "580274");
    d.Click(1288);
  });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kCommandSysParams);
  EXPECT_EQ(ui.Unused(), 0);
  ASSERT_EQ(state.m_iHatchSolid, 0);
  for (Dw_Group* g : groups) EXPECT_FALSE(g->GetFill()) << "shown as outlines now";

  // A sheet closed without a change leaves the groups alone.
  groups[0]->FillDisplay(true);
  ui.Dialog([](platform::DialogDriver& d) { d.Click(1444); });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kCommandSysParams);
  EXPECT_TRUE(groups[0]->GetFill());
  EXPECT_FALSE(groups[1]->GetFill());

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
