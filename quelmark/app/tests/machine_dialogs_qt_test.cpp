// The controller dialogs of the machine screens on Qt's offscreen platform,
// opened from the running frame's commands in Chinese and in English, with
// screenshots left in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "controller_sim/udp_controller.h"
#include "geomkit/library/library_utils.h"
#include "machine/dotmatrix/dot_matrix_dialog.h"
#include "machine/files/file_info_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine/firmware/upgrade_dialog.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/firmware_file.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "simulated_link.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// Answers the Qt message boxes as they show, one step each, in order: a
// step sees the shown box and answers it as a person would.
class BoxSteps final : public QObject {
 public:
  using Step = std::function<void(QMessageBox&)>;
  // The filter is installed for the whole application when the object is made and removed when it
  // is destroyed, so boxes are answered only while a BoxSteps is in scope.
  explicit BoxSteps(std::deque<Step> steps) : steps_(std::move(steps)) {
    qApp->installEventFilter(this);
  }
  ~BoxSteps() override { qApp->removeEventFilter(this); }
  // Reacts only to a QMessageBox being shown. The answer is queued so that it runs once the box is
  // up and its own loop is waiting, not inside the show event. Returning false lets the show go
  // on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show) return false;
    // A box with no step left is recorded as a failure and rejected, so the modal loop ends and
    // the test goes on.
    if (steps_.empty()) {
      ADD_FAILURE() << "a box nobody expected: " << box->text().toStdString();
      QMetaObject::invokeMethod(
          box, [box] { box->reject(); }, Qt::QueuedConnection);
      return false;
    }
    // The front step is moved into the queued call before it is popped, so the call keeps it
    // alive.
    QMetaObject::invokeMethod(
        box, [box, step = std::move(steps_.front())] { step(*box); }, Qt::QueuedConnection);
    steps_.pop_front();
    return false;
  }
  // Zero means every step ran, that is, every expected box appeared.
  std::size_t Left() const { return steps_.size(); }

 private:
  std::deque<Step> steps_;
};

// Return goes to the widget with focus, or to the box if none has it, so the box's default button
// decides the answer, as it would for a person pressing Enter.
void PressEnter(QMessageBox& box) {
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(box.focusWidget() != nullptr ? box.focusWidget() : &box, &enter);
}

class MachineDialogsOnQt : public app_test::ProgramOnQt {
 protected:
  MachineDialogsOnQt() : ProgramOnQt("quelmark_machine_dialogs_qt") {}

  // The upgrade dialog from its command: `file` chosen with the browse button
  // and Update pressed, the message boxes meanwhile answered by the steps
  // `steps` gives for the dialog; every step runs, and the bar is back at 0.
  using StepsFor = std::function<std::deque<BoxSteps::Step>(platform::DialogDriver&)>;
  // The dialog script chooses the file through the file dialog that the second script answers,
  // then presses Update. The BoxSteps lives only for that script, and its steps are built from the
  // driver so they can read the dialog's progress bar.
  static void UpgradeWith(platform::Frame& frame, const fs::path& file, const StepsFor& steps) {
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      BoxSteps boxes(steps(d));
      d.Click(194);
      EXPECT_EQ(d.Text(1216), file.string());
      d.Click(198);
      // Checked right after the click returns, so every expected box must already have come and
      // been answered during the update.
      EXPECT_EQ(boxes.Left(), 0u);
      EXPECT_EQ(d.Progress(1226), 0) << "back to 0 once told";
      d.Click(IDCANCEL);
    });
    ui.FileDialog([&](platform::FileDialogDriver& f) {
      f.ChangeFolder(file.parent_path());
      f.SelectFile(file.filename().string());
      EXPECT_TRUE(f.Accept());
    });
    // The frame's command state is brought up to date before the action is executed.
    frame.UpdateCommandUi();
    frame.Actions().Execute(kCommandUpgrade);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
  }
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
  // 2052 runs with the Chinese labels and 1033 with the English ones. "Cutpoint" is expected
  // unchanged in both languages.
  for (const Language& lang :
       {Language{2052, "打点", "文件名", "dot_matrix_dialog_chinese.png"},
        Language{1033, "Point", "File name", "dot_matrix_dialog_english.png"}}) {
    SelectLanguage(lang.id);
    SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
    Settle();
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      // Pending Qt events are handled before the texts are read and the screenshot is taken.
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
    // The log holds one entry: the command opened a single dialog.
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 253"});
  }

  // The upgrade dialog from its menu command while a controller is
  // connected, the installed file proposed and the bar part-way.
  InstallUpgradeCommands(*app.MainFrame(), state);
  // The magic letters and card numbers are set, and a file is written whose name repeats them. The
  // dialog is then expected to propose that file's path.
  state.m_sysParam.magic[0] = 'V';
  state.m_sysParam.magic[1] = 'R';
  state.m_iCardType = 28;
  state.m_iCardSubType = 10;
  fs::create_directories(dir_ / "updatefile");
  std::ofstream(dir_ / "updatefile" / "VR2810V2.upd", std::ios::binary) << "firmware";
  g_pActiveView->m_bConnected = true;
  for (const Language& lang :
       {Language{2052, "板卡更新", "路径:", "upgrade_dialog_chinese.png"},
        Language{1033, "Controller Update", "Path:", "upgrade_dialog_english.png"}}) {
    SelectLanguage(lang.id);
    SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
    Settle();
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1260), lang.name_label);
      EXPECT_EQ(d.Text(1216), (dir_ / "updatefile" / "VR2810V2.upd").string());
      // The bar is set directly to 40 so the screenshot shows it part-way; reading it back checks
      // that the message took effect.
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

  // Closing the visible main windows lets Run's loop end, and both Run and ExitInstance must
  // return 0.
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
  // The test owns the pane and resets it only after the controller has stopped.
  std::unique_ptr<CFileListPane> pane = InstallFileListPane(*app.MainFrame(), state);
  ASSERT_NE(pane, nullptr);

  sim::UdpControllerOptions options;
  options.address = "127.0.0.1";
  // Port 0 means no free loopback port was found, and the test stops there.
  options.port = sim::PickFreeLoopbackPort();
  ASSERT_NE(options.port, 0);
  sim::UdpController controller(options);
  ASSERT_TRUE(controller.Start());
  _WORK_INFO_V0 info;
  info.startMode = 3;
  info.startXUm = 12500;
  // Power is kept times ten: 305 is shown by the file information dialog as "30.5".
  info.maxPowerX10 = 305;
  info.minPowerX10 = 100;
  info.speedRatio = 100;
  info.totalCount = 5;
  // All three stored files carry the same job information; "PLATE", the second one put in, is made
  // the default.
  for (const char* name : {"Cutpoint", "PLATE", "\xD1\xF9\xC6\xB7"}) {
    sim::StoredFile file{name, {1, 2, 3}, {}};
    file.info = info.ToBytes();
    controller.Core().PutFile(file);
  }
  controller.Core().SetDefaultFile("PLATE");
  CMotionMgr link;
  // CommSwitch must return 1. m_isOpen is then set by hand, and state.m_pMotion points at this
  // local link until it is cleared before the test ends.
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
    // The pane gets the language message as well as the frame.
    SendMessage(pane->m_hWnd, WM_USER + 4, 0, 0);
    // The machine panel passes the language change on to its pages, which
    // drop their rows until the next refresh.
    Settle();
    pane->ShowWindow(SW_SHOW);
    ASSERT_TRUE(pane->Refresh());
    EXPECT_EQ(pane->m_list.GetItemCount(), 3);
    // The refresh lists all three files and marks row 1, where the default "PLATE" was put.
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
    // Row 0 is marked before the info command, and the dialog it opens must show no message box
    // first.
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
    // The rename dialog is built directly rather than from a command; the scripted Cancel makes
    // DoModal return IDCANCEL.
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

// Random bytes chosen as the upgrade file ask whether to send a file not
// named for the controller, with Cancel the default: Enter sends nothing.
// Sent after OK, the end is told: the controller took the whole file.
TEST_F(MachineDialogsOnQt, AnUpgradeFileNotForTheControllerIsSentOnlyAfterOkAndItsEndIsTold) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  app.m_linkSource = nullptr;
  ASSERT_TRUE(app.InitInstance({}, "quelmark-upgrade-qt-" + std::to_string(getpid())));
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  InstallUpgradeCommands(*app.MainFrame(), state);
  platform::Frame* frame = app.MainFrame()->GetFrame();
  // Real QMessageBox windows are used so that BoxSteps can see them and answer them.
  platform::qt::UseQtMessageBoxes();
  // The log of the chosen file goes to the test's own folder.
  const fs::path log_folder = set_log_folder_override(dir_);

  app_test::SimulatedLink simulated;
  ASSERT_NO_FATAL_FAILURE(simulated.Connect());
  sim::UdpController& controller = *simulated.controller;
  CMotionMgr& link = simulated.link;
  state.m_pMotion = &link;
  g_pActiveView->m_bConnected = true;
  state.m_sysParam.magic[0] = 'V';
  state.m_sysParam.magic[1] = 'R';
  state.m_iCardType = 28;
  state.m_iCardSubType = 10;
  // 4096 bytes from a generator seeded with 7, the same on every run. The file name does not
  // repeat the magic letters and card numbers set above, and the first box is expected to give
  // that as its reason.
  std::string bytes(4096, '\0');
  std::mt19937 random(7);
  for (char& b : bytes) b = static_cast<char>(random());
  const fs::path file = dir_ / "random.upd";
  std::ofstream(file, std::ios::binary) << bytes;

  SelectLanguage(2052);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  std::vector<std::string> asked;
  // Builds the answer to the first box. It records the text, requires Cancel to be the default,
  // then clicks OK to send or presses Enter to decline.
  const auto question = [&asked](bool send) {
    return [&asked, send](QMessageBox& box) {
      asked.push_back(box.text().toStdString());
      ASSERT_NE(box.defaultButton(), nullptr);
      EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel)) << "Cancel is the default";
      if (send)
        box.button(QMessageBox::Ok)->click();
      else
        PressEnter(box);
    };
  };
  // First Enter, which must send nothing, then OK, which must send the whole file and bring a
  // second, information box.
  for (const bool send : {false, true}) {
    SCOPED_TRACE(send ? "sent after OK" : "Enter");
    asked.clear();
    int bar_when_told = -1;
    UpgradeWith(*frame, file, [&](platform::DialogDriver& d) {
      std::deque<BoxSteps::Step> steps{question(send)};
      if (send) {
        // The bar is read when the end is told and must stand at 100; the box is then answered
        // with Enter.
        steps.push_back([&asked, &bar_when_told, &d](QMessageBox& box) {
          asked.push_back(box.text().toStdString());
          bar_when_told = d.Progress(1226);
          EXPECT_EQ(box.icon(), QMessageBox::Information);
          PressEnter(box);
        });
      }
      return steps;
    });
    // The bytes the simulated controller received are compared with the file written above.
    const std::vector<std::uint8_t> sent = controller.Core().Firmware();
    std::vector<std::string> expected{GetLangString(firmware_text::kOtherController)};
    if (send) {
      expected.push_back(GetLangString(firmware_text::kTaken));
      EXPECT_EQ(bar_when_told, 100);
      EXPECT_EQ(std::string(sent.begin(), sent.end()), bytes);
    } else {
      EXPECT_TRUE(sent.empty()) << "nothing sent on Enter";
    }
    EXPECT_EQ(asked, expected);
  }
  EXPECT_EQ(GetLangString(firmware_text::kTaken), std::string("控制器已接收全部升级文件。"));

  g_pActiveView->m_bConnected = false;
  state.m_pMotion = nullptr;
  controller.Stop();
  // The message box handler and the log folder are put back before the program is shut down.
  platform::SetMessageBoxHandler({});
  set_log_folder_override(log_folder);
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) w->close();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
