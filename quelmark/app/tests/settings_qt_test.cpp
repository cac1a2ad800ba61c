// The settings reached through the running program's frame on Qt
// (offscreen): the sheet on each page, the password question in both modes,
// the vendor limits and the calculator, in Chinese and in English, each left
// as a screenshot in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTreeView>
#include <filesystem>

#include "platform/controls/user_input.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "settings/sheet/settings_commands.h"
#include "settings/sheet/sys_param_sheet.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

namespace fs = std::filesystem;

class SettingsOnQt : public app_test::ProgramOnQt {
 protected:
  SettingsOnQt() : ProgramOnQt("settings_qt") {}
  void Shot(HWND window, const std::string& name) {
    QApplication::processEvents();
    EXPECT_TRUE(platform::qt::SaveScreenshot(window, shots_ / (name + ".png"))) << name;
  }
  // Each column of a shown list is as wide as its heading needs on Qt, with
  // the header's own margins.
  static void ExpectWholeHeadings(HWND list, const std::string& suffix) {
    const RECT r = platform::qt::WidgetRect(list);
    const QRect at(r.left, r.top, r.right - r.left, r.bottom - r.top);
    QTreeView* view = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* tree = qobject_cast<QTreeView*>(w); tree != nullptr && tree->isVisible() && tree->geometry() == at)
        view = tree;
    ASSERT_NE(view, nullptr) << suffix;
    QHeaderView* header = view->header();
    ASSERT_GT(header->count(), 0);
    for (int i = 0; i < header->count(); ++i)
      EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i))
          << suffix << ": " << view->model()->headerData(i, Qt::Horizontal).toString().toStdString();
  }
  // Every settings dialog once, reached through the frame's commands.
  void ShowEverything(CQuelmarkApp& app, const std::string& suffix, const char* machine_text) {
    platform::Frame* frame = app.MainFrame()->GetFrame();
    platform::ScriptedUi ui;
    const char* pages[] = {"display", "engraving", "machine", "processing"};
    ui.Dialog([&](platform::DialogDriver& d) {
      auto* sheet = static_cast<CSysParamDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(sheet, nullptr);
      for (int page = 0; page < 4; ++page) {
        sheet->ShowPage(page);
        Shot(d.Dialog(), "settings_sheet_" + std::string(pages[page]) + suffix);
        if (page != 1) continue;
        ExpectWholeHeadings(sheet->m_engravePage.m_gapList.m_hWnd, suffix);
        ExpectWholeHeadings(sheet->m_engravePage.m_circleList.m_hWnd, suffix);
      }
      EXPECT_EQ(sheet->m_itemTexts[2], machine_text);
      // The calculator beside the X pulse equivalent.
      sheet->ShowPage(2);
      platform::user::Click(GetDlgItem(sheet->m_machinePage.m_hWnd, 193));
      // OK asks the user password; cancelling it keeps the sheet open.
      d.Click(1445);
      EXPECT_TRUE(d.IsOpen());
      d.Click(1444);
    });
    ui.Dialog([&](platform::DialogDriver& d) {
      Shot(d.Dialog(), "settings_pulse_calculator" + suffix);
      d.Click(IDCANCEL);
    });
    ui.Dialog([&](platform::DialogDriver& d) {
      Shot(d.Dialog(), "settings_password_user" + suffix);
      d.Click(1358);
    });
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(1356);
      Shot(d.Dialog(), "settings_password_vendor" + suffix);
      d.Click(1356);
      d.Type(1355, "kq2741");
      d.Click(1288);
    });
    ui.Dialog([&](platform::DialogDriver& d) {
      Shot(d.Dialog(), "settings_vendor_limits" + suffix);
      d.Click(IDCANCEL);
    });
    frame->ChooseMenuCommand(kCommandSysParams);
    EXPECT_EQ(app.MainFrame()->m_sysParamPage, 2);  // remembered for the next opening
    frame->ChooseMenuCommand(kCommandVendorLimits);
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_EQ(ui.Log(), (std::vector<std::string>{"dialog 214", "dialog 175", "dialog 207",
                                                   "dialog 207", "dialog 269"}));
  }
};

TEST_F(SettingsOnQt, TheSettingsDialogsInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-settings-qt-" + std::to_string(getpid())));
  InstallSettingsCommands(*app.MainFrame(), state);
  state.m_iLaserKhz = 5000;
  platform::PumpMessages();
  QApplication::processEvents();
  ShowEverything(app, "_chinese", "设备参数");

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  platform::PumpMessages();
  ShowEverything(app, "_english", "Machine");

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// Changing the vendor password confirms itself in the countdown box, whose
// OK button counts the seconds down; it is left as a screenshot.
TEST_F(SettingsOnQt, APasswordChangeConfirmsInTheCountdownBox) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-countdown-qt-" + std::to_string(getpid())));
  InstallSettingsCommands(*app.MainFrame(), state);
  platform::PumpMessages();
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    d.Type(1355, "kq2741");
    d.Click(1356);
    d.Type(1357, "new-vendor-word");
    d.Click(1288);
  });
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1284), GetLangString(33164));
    Shot(d.Dialog(), "countdown_box");
    d.Click(IDOK);
  });
  ui.Dialog([&](platform::DialogDriver& d) { d.Click(IDCANCEL); });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kCommandVendorLimits);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(ui.Log(), (std::vector<std::string>{"dialog 207", "dialog 186", "dialog 269"}));
  EXPECT_TRUE(state.AccessPasswordMatches(true, "new-vendor-word"));
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// Enter and Esc typed into a table cell of the engraving page stay in the
// table: Enter ends the cell's edit and goes on to the next column, Esc
// leaves the cell; the sheet is neither applied (no password asked) nor
// closed.
TEST_F(SettingsOnQt, EnterAndEscInAnEngravingTableCellStayInTheTable) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-cell-keys-qt-" + std::to_string(getpid())));
  InstallSettingsCommands(*app.MainFrame(), state);
  platform::PumpMessages();
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    auto* sheet = static_cast<CSysParamDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(sheet, nullptr);
    sheet->ShowPage(1);
    CEditListCtrl& gaps = sheet->m_engravePage.m_gapList;
    CListCellEdit* edit = gaps.EditCell(1, 0);
    ASSERT_NE(edit, nullptr);
    platform::user::TypeText(edit->m_hWnd, "900");
    QApplication::processEvents();
    d.PressEnter();
    ASSERT_TRUE(d.IsOpen());
    ASSERT_NE(gaps.CurrentEdit(), nullptr);
    EXPECT_EQ(gaps.CurrentEdit()->SubItem(), 1);
    d.PressEscape();
    ASSERT_TRUE(d.IsOpen());
    EXPECT_EQ(gaps.CurrentEdit(), nullptr);
    EXPECT_EQ(sheet->m_engravePage.m_gapTable.back().first, 900.0);
    d.Click(1444);
  });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kCommandSysParams);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 214"}) << "no password asked";
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// What an Apply changed shows in the view once the sheet is closed, also by
// Cancel: a grid switched on is drawn at once.
TEST_F(SettingsOnQt, AGridAppliedShowsWhenTheSheetCloses) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-grid-qt-" + std::to_string(getpid())));
  InstallSettingsCommands(*app.MainFrame(), state);
  Settle();
  ASSERT_NE(state.m_pView, nullptr);
  ASSERT_EQ(state.m_iNet, 0);
  const HWND view = state.m_pView->GetSafeHwnd();
  // The view's grey grid pixels as a person sees them.
  auto grid_pixels = [&](const std::string& name) {
    Settle();
    const fs::path file = shots_ / (name + ".png");
    EXPECT_TRUE(platform::qt::SaveScreenshot(view, file));
    const QImage image(QString::fromStdString(file.string()));
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) grey += (image.pixel(x, y) & 0xFFFFFF) == 0xAAAAAA;
    return grey;
  };
  const int before = grid_pixels("view_before_grid_applied");
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    auto* sheet = static_cast<CSysParamDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(sheet, nullptr);
    sheet->ShowPage(0);
    platform::user::Click(GetDlgItem(sheet->m_displayPage.m_hWnd, 1137));
    d.Click(1293);
    d.Click(1444);
  });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(kCommandSysParams);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(state.m_iNet, 1);
  EXPECT_GT(grid_pixels("view_after_grid_applied"), before + 1000);
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
