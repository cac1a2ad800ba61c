// The settings sheet of the running program on Qt (offscreen) with no
// controller connected: OK goes through behind the user password on the
// values as the program holds them, the machine page says why it does not
// check them, and Cancel after a refused OK leaves the language and every
// setting as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "motionlink/motion_mgr.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "settings/sheet/settings_commands.h"
#include "settings/sheet/sys_param_sheet.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

constexpr int kOk = 1445, kCancel = 1444;
constexpr int kLanguageList = 1182, kRampLength = 1553, kUncheckedNote = 1940;

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SettingsWithoutControllerOnQt : public app_test::ProgramOnQt {
 protected:
  SettingsWithoutControllerOnQt() : ProgramOnQt("settings_nolink_qt") {}

  static CSysParamDlg& Sheet(platform::DialogDriver& d) {
    auto* sheet = static_cast<CSysParamDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    EXPECT_NE(sheet, nullptr);
    return *sheet;
  }
  static void AnswerPassword(platform::ScriptedUi& ui) {
    ui.Dialog([](platform::DialogDriver& d) {
      d.Type(1355, "580274");
      d.Click(1288);
    });
  }
};

TEST_F(SettingsWithoutControllerOnQt, OkWorksAndCancelChangesNothing) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-settings-nolink-qt-" + std::to_string(getpid())));
  InstallSettingsCommands(*app.MainFrame(), state);
  Settle();
  ASSERT_TRUE(state.m_pMotion == nullptr || !state.m_pMotion->m_isOpen);
  ASSERT_EQ(state.m_language, 2052);
  platform::Frame* frame = app.MainFrame()->GetFrame();
  const std::filesystem::path config = dir_ / "Config.ini";
  const std::string factory = ReadFile(config);
  ASSERT_FALSE(factory.empty());
  platform::ScriptedMessageBoxes boxes({IDOK});

  // English chosen, a ramp length out of range: OK refuses it before any
  // page is applied, and Cancel closes on the old language and settings.
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    CSysParamDlg& sheet = Sheet(d);
    int english = -1;
    for (std::size_t i = 0; i < state.m_languageList.size(); ++i)
      if (state.m_languageList[i].id == 1033) english = static_cast<int>(i);
    ASSERT_GE(english, 0);
    platform::user::SelectIndex(GetDlgItem(sheet.m_displayPage.m_hWnd, kLanguageList), english);
    sheet.ShowPage(1);
    ASSERT_TRUE(
        platform::user::TypeText(GetDlgItem(sheet.m_engravePage.m_hWnd, kRampLength), "99"));
    d.Click(kOk);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(sheet.m_engravePage.IsWindowVisible());
    Settle();
    d.Click(kCancel);
  });
  AnswerPassword(ui);
  frame->ChooseMenuCommand(kCommandSysParams);
  Settle();
  EXPECT_EQ(ui.Unused(), 0);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0], "斜坡长度: " + std::string(GetLangString(32917)) + "0.1~60");
  EXPECT_EQ(state.m_language, 2052);
  EXPECT_STREQ(GetLangString(32860), "设备参数");
  EXPECT_TRUE(ReadFile(config) == factory) << "Config.ini changed";

  // OK on the machine page, which says why it checks nothing it was not
  // told: the sheet closes after the password, with no message.
  boxes.Clear();
  ui.Dialog([&](platform::DialogDriver& d) {
    CSysParamDlg& sheet = Sheet(d);
    sheet.ShowPage(2);
    HWND note = GetDlgItem(sheet.m_machinePage.m_hWnd, kUncheckedNote);
    EXPECT_TRUE(IsWindowVisible(note));
    EXPECT_EQ(platform::WindowText(note), GetLangString(34830));
    Shot(d.Dialog(), "settings_machine_page_without_controller");
    d.Click(kOk);
    EXPECT_FALSE(d.IsOpen());
  });
  AnswerPassword(ui);
  frame->ChooseMenuCommand(kCommandSysParams);
  Settle();
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(ui.Log(),
            (std::vector<std::string>{"dialog 214", "dialog 207", "dialog 214", "dialog 207"}));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app.MainFrame()->m_sysParamPage, 2);

  // In English the page gives the same reason in English.
  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  ui.Dialog([&](platform::DialogDriver& d) {
    CSysParamDlg& sheet = Sheet(d);
    HWND note = GetDlgItem(sheet.m_machinePage.m_hWnd, kUncheckedNote);
    EXPECT_TRUE(IsWindowVisible(note));
    EXPECT_EQ(platform::WindowText(note), GetLangString(34830));
    EXPECT_EQ(platform::WindowText(note).rfind("No controller", 0), 0u);
    Shot(d.Dialog(), "settings_machine_page_without_controller_english");
    d.Click(kCancel);
  });
  frame->ChooseMenuCommand(kCommandSysParams);
  EXPECT_EQ(ui.Unused(), 0);

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
