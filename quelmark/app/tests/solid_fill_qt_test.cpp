// The solid-fill display setting, changed in the system-parameter sheet of
// the running program (Qt, offscreen), reaches every group of the drawing
// at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "platform/controls/user_input.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "settings/sheet/settings_commands.h"
#include "settings/sheet/sys_param_sheet.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// Fixture that only names its scratch program; the test starts and ends the program itself.
class SolidFillOnQt : public app_test::ProgramOnQt {
 protected:
  SolidFillOnQt() : ProgramOnQt("solid_fill_qt") {}
};

TEST_F(SolidFillOnQt, ChangingTheSettingRefillsEveryGroupOfTheDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-solid-fill-qt-" + std::to_string(getpid())));
  // Settings commands are installed on the main frame before the system-parameter command is
  // chosen from the menu; the pump lets the active view come up.
  InstallSettingsCommands(*app.MainFrame(), state);
  platform::PumpMessages();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  Dw_Drawing& drawing = *view->m_operation.drawing();
  std::vector<Dw_Group*> groups;
  // Two groups, each around an open three-point polyline, the second shifted 10 units in x (i = 1
  // starts at (10, 0)), both shown filled before the sheet opens.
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
  // The setting starts at 1, so the sheet has to bring it to 0 for the groups to change.
  state.m_iHatchSolid = 1;
  state.m_iLaserKhz = 5000;  // the machine page checks its laser frequency

  platform::ScriptedUi ui;
  // The scripted dialogs are used in order: the sheet first, where page 0 is shown, item 1138 on
  // the display page clicked and 1445 closes it; then the dialog that follows it, which gets a
  // typed value and 1288.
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
  // Group 0 was refilled by hand; closing with 1444 must leave it filled and group 1 unfilled, so
  // groups change only when the setting does.
  ui.Dialog([](platform::DialogDriver& d) { d.Click(1444); });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kCommandSysParams);
  EXPECT_TRUE(groups[0]->GetFill());
  EXPECT_FALSE(groups[1]->GetFill());

  // The window is destroyed and its messages pumped before ExitInstance, which must return 0.
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
