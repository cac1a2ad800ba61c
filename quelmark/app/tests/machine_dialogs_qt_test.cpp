// The controller dialogs of the machine screens on Qt's offscreen platform,
// opened from the running frame's commands in Chinese and in English, with
// screenshots left in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>
#include <fstream>

#include "controller_sim/udp_controller.h"
#include "machine/dotmatrix/dot_matrix_dialog.h"
#include "machine/files/file_info_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine/firmware/upgrade_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/window/control_messages.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "motionlink/motion_mgr.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class MachineDialogsOnQt : public app_test::ProgramOnQt {
 protected:
  MachineDialogsOnQt() : ProgramOnQt("quelmark_machine_dialogs_qt") {}
};

TEST_F(MachineDialogsOnQt, TheDotMatrixAndUpgradeDialogsOpenFromTheirCommandsInBothLanguages) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  // The test's own simulated controller is the link: the program's start-up
  // search for one would replace it whenever its answer arrived.
  app.m_linkSource = nullptr;
  ASSERT_TRUE(app.InitInstance({}, "quelmark-machine-qt-" + std::to_string(getpid())));
  InstallDotMatrixCommand(*app.MainFrame(), state);
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  platform::Frame* frame = app.MainFrame()->GetFrame();

  struct Language {
    int id;
    const char* caption;
    const char* name_label;
    const char* shot;
  };
  for (const Language& lang : {Language{2052, "打点", "文件名", "dot_matrix_dialog_chinese.png"},
                               Language{1033, "Point", "File name", "dot_matrix_dialog_english.png"}}) {
    SelectLanguage(lang.id);
    SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
    Settle();
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      QApplication::processEvents();
      EXPECT_EQ(d.Text(1506), lang.name_label);
      EXPECT_EQ(d.Text(1269), "Cutpoint");
      EXPECT_EQ(d.Items(1156).size(), 2u);
      EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / lang.shot)) << lang.shot;
      d.Click(IDCANCEL);
    });
    frame->UpdateCommandUi();
    frame->Actions().Execute(kCommandDotMatrix);
    Settle();
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 253"});
  }

  // The upgrade dialog from its menu command while a controller is
  // connected, the installed file proposed and the bar part-way.
  InstallUpgradeCommands(*app.MainFrame(), state);
  state.m_sysParam.magic[0] = 'V';
  state.m_sysParam.magic[1] = 'R';
  state.m_iCardType = 28;
  state.m_iCardSubType = 10;
  fs::create_directories(dir_ / "updatefile");
  std::ofstream(dir_ / "updatefile" / "VR2810V2.upd", std::ios::binary) << "firmware";
  g_pActiveView->m_bConnected = true;
  for (const Language& lang : {Language{2052, "板卡更新", "路径:", "upgrade_dialog_chinese.png"},
                               Language{1033, "Controller Update", "Path:", "upgrade_dialog_english.png"}}) {
    SelectLanguage(lang.id);
    SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
    Settle();
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1260), lang.name_label);
      EXPECT_EQ(d.Text(1216), (dir_ / "updatefile" / "VR2810V2.upd").string());
      SendMessage(GetDlgItem(d.Dialog(), 1226), PBM_SETPOS, 40, 0);
      EXPECT_EQ(d.Progress(1226), 40);
      QApplication::processEvents();
      EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / lang.shot)) << lang.shot;
      d.Click(IDCANCEL);
    });
    frame->UpdateCommandUi();
    frame->Actions().Execute(kCommandUpgrade);
    Settle();
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 176"});
  }
  g_pActiveView->m_bConnected = false;

  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) w->close();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(MachineDialogsOnQt, TheFilePageAndItsDialogsShowTheControllersJobs) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  // The test's own simulated controller is the link: the program's start-up
  // search for one would replace it whenever its answer arrived.
  app.m_linkSource = nullptr;
  ASSERT_TRUE(app.InitInstance({}, "quelmark-files-qt-" + std::to_string(getpid())));
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  std::unique_ptr<CFileListPane> pane = InstallFileListPane(*app.MainFrame(), state);
  ASSERT_NE(pane, nullptr);

  sim::UdpControllerOptions options;
  options.address = "127.0.0.1";
  options.port = sim::PickFreeLoopbackPort();
  ASSERT_NE(options.port, 0);
  sim::UdpController controller(options);
  ASSERT_TRUE(controller.Start());
  _WORK_INFO_V0 info;
  info.startMode = 3;
  info.startXUm = 12500;
  info.maxPowerX10 = 305;
  info.minPowerX10 = 100;
  info.speedRatio = 100;
  info.totalCount = 5;
  for (const char* name : {"Cutpoint", "PLATE", "\xD1\xF9\xC6\xB7"}) {
    sim::StoredFile file{name, {1, 2, 3}, {}};
    file.info = info.ToBytes();
    controller.Core().PutFile(file);
  }
  controller.Core().SetDefaultFile("PLATE");
  CMotionMgr link;
  ASSERT_EQ(link.CommSwitch(0, options.address, options.port), 1);
  link.m_isOpen = true;
  state.m_pMotion = &link;
  g_pActiveView->m_bConnected = true;

  struct Language {
    int id;
    const char* suffix;
  };
  for (const Language& lang : {Language{2052, "chinese"}, Language{1033, "english"}}) {
    SelectLanguage(lang.id);
    SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
    SendMessage(pane->m_hWnd, WM_USER + 4, 0, 0);
    // The machine panel passes the language change on to its pages, which
    // drop their rows until the next refresh.
    Settle();
    pane->ShowWindow(SW_SHOW);
    ASSERT_TRUE(pane->Refresh());
    EXPECT_EQ(pane->m_list.GetItemCount(), 3);
    EXPECT_EQ(pane->m_list.GetSelectionMark(), 1);
    Settle();
    const std::string suffix = std::string("_") + lang.suffix + ".png";
    EXPECT_TRUE(platform::qt::SaveScreenshot(pane->m_hWnd, shots_ / ("file_list_pane" + suffix)));

    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1230), "30.5");
      EXPECT_TRUE(d.Enabled(1223));
      QApplication::processEvents();
      EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / ("file_info_dialog" + suffix)));
      d.Click(IDOK);
    });
    pane->m_list.SetSelectionMark(0);
    platform::ScriptedMessageBoxes boxes;
    pane->OnFileInfo();
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 181"});

    platform::ScriptedUi rename;
    rename.Dialog([&](platform::DialogDriver& d) {
      QApplication::processEvents();
      EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / ("rename_dialog" + suffix)));
      d.Click(IDCANCEL);
    });
    CRenameDlg dialog(state, CWnd::FromHandle(app.MainFrame()->GetSafeHwnd()));
    dialog.m_name = "Cutpoint";
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  }
  pane->ShowWindow(SW_HIDE);
  g_pActiveView->m_bConnected = false;
  state.m_pMotion = nullptr;
  controller.Stop();
  pane.reset();

  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) w->close();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
