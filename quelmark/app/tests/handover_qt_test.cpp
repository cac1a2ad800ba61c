// Drawings handed over by other programs, received by the program put
// together as main() does on Qt's offscreen platform: `quelmark-send` and the
// launcher's `RunQuelmark` against the running program (in this process or
// started from the installation record in a child process), the refusals of
// anything a sender of this user did not leave, the frame's two messages and
// the two install commands. A screenshot shows a received DXF drawing.
#include "handover_on_qt.h"

// A namespace of its own: the test programs are compiled in unity batches.
namespace handover_qt {

TEST_F(HandoverOnQt, SendToolHandsADxfToTheRunningProgram) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  ShowWindow(app_->MainFrame()->GetSafeHwnd(), SW_MINIMIZE);
  Settle();
  ASSERT_EQ(Send({"--dxf", (dir_ / "drawings" / "plate.dxf").string()}), 0);
  ASSERT_TRUE(SettleUntil([] { return Entities() == 5; }));
  EXPECT_EQ(Selected(), 5);  // everything selected after the load
  EXPECT_FALSE(IsIconic(app_->MainFrame()->GetSafeHwnd()));
  EXPECT_EQ(GetForegroundWindow(), app_->MainFrame()->GetSafeHwnd());
  // The file was read once and is gone.
  EXPECT_TRUE(fs::is_empty(Exchange()));
  // The window names the drawing as an open would, by the sender's file.
  EXPECT_EQ(app_->Document()->GetTitle(), "plate.dxf");
  EXPECT_EQ(ShownCaption().rfind("plate.dxf - ", 0), 0u) << ShownCaption();
  EXPECT_TRUE(platform::qt::SaveScreenshot(app_->MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_received_dxf.png"));
  // Two quick hand-overs: both read, in order (the later drawing stays).
  ASSERT_EQ(Send({"--dxf", (dir_ / "drawings" / "plate.dxf").string()}), 0);
  ASSERT_EQ(Send({"--dxf", (dir_ / "drawings" / "disc.dxf").string()}), 0);
  ASSERT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
  Settle();
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(LogLines(), 0u);
  // A drawing of Debian's LibreCAD parts library, through the DXF reader.
  const fs::path tux = "/usr/share/librecad/library/misc/tux.dxf";
  ASSERT_TRUE(fs::exists(tux)) << "scripts/install-deps.sh installs librecad-data";
  ASSERT_EQ(Send({"--dxf", tux.string()}), 0);
  ASSERT_TRUE(SettleUntil([] { return Entities() > 1; }));
  ASSERT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
  EXPECT_EQ(Selected(), Entities());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app_->MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_received_library_dxf.png"));
  // Usage errors and unreadable sources leave nothing behind.
  EXPECT_EQ(Send({"--download", (dir_ / "drawings" / "plate.dxf").string()}), 2);
  EXPECT_EQ(Send({"--dxf", (dir_ / "drawings" / "missing.dxf").string()}), 1);
  EXPECT_TRUE(fs::is_empty(Exchange()));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(HandoverOnQt, RequestsForFilesNoSenderLeftLoadNothing) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(true);
  ASSERT_TRUE(folder.Valid()) << folder.Why();
  fs::create_symlink(dir_ / "drawings" / "plate.dxf", Exchange() / "planted.dxf");
  std::ofstream(Exchange() / "big.dxf") << kPlate;
  fs::resize_file(Exchange() / "big.dxf", addins::kMaxExchangeFileSize + 1);
  std::ofstream(Exchange() / "foreign.dxf") << kPlate;
  if (geteuid() == 0) {
    ASSERT_EQ(chown((Exchange() / "foreign.dxf").c_str(), 65534, 65534), 0);
  }
  std::vector<std::string> lines = {
      "QMHANDOVER 1 dxf 0 planted.dxf\n",  "QMHANDOVER 1 dxf 0 big.dxf\n",
      "QMHANDOVER 1 dxf 0 ../plate.dxf\n", "QMHANDOVER 1 dxf 0 a/plate.dxf\n",
      "QMHANDOVER 1 dxf 0 missing.dxf\n",  "QMHANDOVER 9 dxf 0 plate.dxf\n",
  };
  if (geteuid() == 0) lines.push_back("QMHANDOVER 1 dxf 0 foreign.dxf\n");
  // Each is received, and its sender told it was not taken up.
  for (const std::string& line : lines)
    ASSERT_EQ(Deliver(line), platform::SingleInstance::Delivery::kRefused) << line;
  ASSERT_TRUE(SettleUntil([&] { return LogLines() == lines.size(); }));
  EXPECT_EQ(Entities(), 0);
  // An exchange folder others may enter is not read from.
  std::string why;
  const std::string name =
      folder.Copy(HandoverKind::kDxf, (dir_ / "drawings" / "plate.dxf").string(), &why);
  ASSERT_FALSE(name.empty()) << why;
  fs::permissions(Exchange(), fs::perms::all);
  ASSERT_EQ(Deliver(addins::FormatHandoverRequest({HandoverKind::kDxf, false, name, {}})),
            platform::SingleInstance::Delivery::kRefused);
  ASSERT_TRUE(SettleUntil([&] { return LogLines() == lines.size() + 1; }));
  EXPECT_EQ(Entities(), 0);
  EXPECT_TRUE(fs::exists(Exchange() / name));
  fs::permissions(Exchange(), fs::perms::owner_all, fs::perm_options::replace);
  // A process of another user cannot hand anything over.
  if (geteuid() == 0) {
    const std::string socket_path = platform::SingleInstance::Find("quelmark")->SocketPath();
    const std::string line = addins::FormatHandoverRequest({HandoverKind::kDxf, false, name, {}});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Only system calls here: the parent has threads.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::memcpy(addr.sun_path, socket_path.c_str(),
                  std::min(socket_path.size() + 1, sizeof addr.sun_path));
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(0);
      if (write(fd, line.data(), line.size()) < 0) _exit(0);
      shutdown(fd, SHUT_WR);
      char reply[2];
      _exit(read(fd, reply, 2) == 2 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int i = 0; i < 20; ++i) Settle();
    EXPECT_EQ(Entities(), 0);
    EXPECT_TRUE(fs::exists(Exchange() / name));
  }
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// A drawing handed over while a dialog is open is not loaded under it, nor
// lost: it loads once the dialog is closed, as if it had come then.
TEST_F(HandoverOnQt, AHandOverDuringADialogLoadsWhenTheDialogCloses) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  {
    platform::ScriptedUi ui;
    ui.Dialog([this](platform::DialogDriver& d) {
      sender_ = StartSend({"--dxf", (dir_ / "drawings" / "plate.dxf").string()});
      EXPECT_TRUE(SettleUntil([this] { return LogLines() == 1; }));
      Settle();
      EXPECT_EQ(Entities(), 0) << "loaded under the dialog";
      d.Click(IDOK);
    });
    app_->OnAppAbout();
  }
  ASSERT_EQ(Sent(sender_), 0);
  ASSERT_TRUE(SettleUntil([] { return Entities() == 5; }));
  EXPECT_EQ(Selected(), 5);
  EXPECT_TRUE(fs::is_empty(Exchange()));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// A dialog that stays open holds a drawing handed over longer than its
// sender waits: the sender ends saying that the drawing waits in the program
// until the dialog is answered, and leaves its copy there; the drawing opens
// once the dialog closes.
TEST_F(HandoverOnQt, ASenderEndsWhileADialogHoldsItsDrawingWhichOpensWhenTheDialogCloses) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  const fs::path errors = dir_ / "sender.txt";
  int sent = -1;
  {
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      sent = Sent(StartSend({"--dxf", (dir_ / "drawings" / "plate.dxf").string()}, errors));
      EXPECT_EQ(Entities(), 0) << "loaded under the dialog";
      EXPECT_EQ(addins::ExchangeFolder::Open(false).Waiting(HandoverKind::kDxf).size(), 1u);
      d.Click(IDOK);
    });
    app_->OnAppAbout();
  }
  EXPECT_EQ(sent, 3);
  EXPECT_NE(
      Said(errors).find(
          "plate.dxf waits in the program until the question or dialog open there is answered"),
      std::string::npos)
      << Said(errors);
  ASSERT_TRUE(SettleUntil([] { return Entities() == 5; }));
  EXPECT_EQ(app_->Document()->GetTitle(), "plate.dxf");
  EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// File > Open's dialog over an unchanged drawing holds a drawing handed
// over as any dialog does: nothing opens under it, the sender's wait ends
// with the drawing held, and it opens once the dialog is cancelled.
TEST_F(HandoverOnQt, AFileDialogHoldsAHandOverUntilItCloses) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  addins::FindOrStartOutcome outcome;
  std::string copy;
  ui.FileDialog([&](platform::FileDialogDriver& d) {
    outcome = HandOverBeside("plate.dxf", 300, copy);
    Settle();
    EXPECT_EQ(Entities(), 0) << "opened under the file dialog";
    EXPECT_TRUE(fs::exists(Exchange() / copy));
    d.Cancel();
  });
  app_->MainFrame()->GetFrame()->ChooseMenuCommand(57601);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(outcome.result, addins::FindOrStartResult::kHeld);
  ASSERT_TRUE(SettleUntil([] { return Entities() == 5; }));
  EXPECT_EQ(app_->Document()->GetTitle(), "plate.dxf");
  EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// The exit question holds a drawing past its sender's wait, and the person
// then lets the program close: nobody is left to hand the drawing to the
// next program, so the person is told before the window goes.
TEST_F(HandoverOnQt, ADrawingHeldUntilTheProgramClosesIsToldToThePerson) {
  Start();
  CMainFrame& frame = *app_->MainFrame();
  frame.m_hostDrawing = kDisc;
  SendMessage(frame.GetSafeHwnd(), kHostAiMessage, 0, 0);
  app_->Document()->SetModifiedFlag(TRUE);
  platform::ScriptedMessageBoxes boxes;
  // Whether the window still stood as each box showed.
  std::vector<bool> window_stood;
  const HWND window = frame.GetSafeHwnd();
  platform::MessageBoxHandler scripted = platform::SetMessageBoxHandler({});
  platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
    window_stood.push_back(IsWindowVisible(window) != FALSE);
    return scripted(request);
  });
  platform::ScriptedUi ui;
  addins::FindOrStartOutcome outcome;
  std::string copy;
  ui.Dialog([&](platform::DialogDriver& d) {
    outcome = HandOverBeside("plate.dxf", 300, copy);
    EXPECT_TRUE(boxes.Texts().empty());
    d.Click(IDNO);
  });
  frame.GetFrame()->ChooseMenuCommand(57665);
  ASSERT_TRUE(SettleUntil([&] { return !IsWindow(window); }));
  platform::SetMessageBoxHandler(scripted);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(outcome.result, addins::FindOrStartResult::kHeld);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find("plate.dxf"), std::string::npos) << boxes.Texts()[0];
  EXPECT_EQ(window_stood, std::vector<bool>{true});
  EXPECT_TRUE(fs::is_empty(Exchange()));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// A changed drawing and File > Exit: the question shows, and a drawing is
// handed over meanwhile. Cancel keeps the program, and the drawing comes
// after its own question; Don't Save closes the program, whose sender then
// hears so and starts the next program for it (this test program's
// receiver below, from the installation record). Nothing stays behind.
TEST_F(HandoverOnQt, AHandOverDuringTheExitQuestionIsOpenedByThisProgramOrTheNext) {
  test_support::ScopedEnv display("QT_QPA_PLATFORM", "offscreen");
  const fs::path report = dir_ / "report.txt";
  test_support::ScopedEnv report_env("QUELMARK_RECEIVER_REPORT", report.c_str());
  test_support::ScopedEnv folder_env("QUELMARK_RECEIVER_FOLDER", dir_.c_str());
  test_support::ScopedEnv filter("GTEST_FILTER", "HandoverReceiverChild.*");
  fs::create_directories(dir_ / "program");
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), dir_ / "program" / "quelmark");
  ASSERT_TRUE(addins::WriteInstallRecord((dir_ / "home" / "quelmark" / "install.ini").string(),
                                         (dir_ / "program").string()));
  for (const int answer : {IDCANCEL, IDNO}) {
    SCOPED_TRACE(answer == IDNO ? "Don't Save" : "Cancel");
    Start();
    CMainFrame& frame = *app_->MainFrame();
    frame.m_hostDrawing = kDisc;
    SendMessage(frame.GetSafeHwnd(), kHostAiMessage, 0, 0);
    app_->Document()->SetModifiedFlag(TRUE);
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      sender_ = StartSend({"--dxf", (dir_ / "drawings" / "plate.dxf").string()});
      EXPECT_TRUE(SettleUntil([this] { return LogLines() == 1; }));
      d.Click(answer);
    });
    if (answer == IDCANCEL)
      ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });  // the drawing's own
    frame.GetFrame()->ChooseMenuCommand(57665);
    ASSERT_TRUE(SettleUntil([this] { return sender_ >= 0; }));
    ASSERT_EQ(Sent(std::exchange(sender_, -1)), 0);
    EXPECT_EQ(ui.Unused(), 0);
    if (answer == IDCANCEL) {
      EXPECT_EQ(Entities(), 5);
      EXPECT_EQ(app_->Document()->GetTitle(), "plate.dxf");
    } else {
      EXPECT_FALSE(IsWindow(frame.GetSafeHwnd()));
      std::ifstream in(report);
      std::string line;
      ASSERT_TRUE(std::getline(in, line)) << "no next program took the drawing";
      EXPECT_NE(line.find(" entities=5 "), std::string::npos) << line;
      // The next program ends; its socket goes with it.
      std::ofstream(report.string() + ".stop") << "stop";
      const auto next = platform::SingleInstance::Find("quelmark");
      EXPECT_TRUE(SettleUntil([&] { return !next->Answers(); }));
    }
    EXPECT_TRUE(fs::is_empty(Exchange()));
    EndCase();
  }
}

// Two drawings handed over one right after the other while the first one's
// question shows: only the last opens, after its own question; the first
// one's sender hears at once that it was not taken up, and why, and the
// person is told.
TEST_F(HandoverOnQt, TwoQuickHandOversTellTheFirstSenderItsDrawingWasReplaced) {
  platform::SteppedClock clock;  // the drawings settle only when the test says so
  settle_ms_ = CQuelmarkApp::kRequestSettleMs;
  Start();
  CMainFrame& frame = *app_->MainFrame();
  frame.m_hostDrawing = kPlate;
  SendMessage(frame.GetSafeHwnd(), kHostAiMessage, 0, 0);
  app_->Document()->SetModifiedFlag(TRUE);
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ui.Dialog([this](platform::DialogDriver& d) {
    sender_ = StartSend({"--dxf", (dir_ / "drawings" / "disc.dxf").string()});
    EXPECT_TRUE(SettleUntil([this] { return LogLines() >= 1; }));
    d.Click(IDNO);
  });
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });  // the question about disc.dxf
  const fs::path errors = dir_ / "first_sender.txt";
  const pid_t first = StartSend({"--dxf", (dir_ / "drawings" / "plate.dxf").string()}, errors);
  EXPECT_EQ(Sent(first), 1);
  ASSERT_TRUE(SettleUntil([] { return Entities() == 1; }));
  clock.Advance(CQuelmarkApp::kRequestSettleMs);
  EXPECT_EQ(Sent(sender_), 0);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(app_->Document()->GetTitle(), "disc.dxf");
  // The sender says why itself.
  const std::string said = Said(errors);
  EXPECT_NE(said.find("did not open"), std::string::npos) << said;
  EXPECT_NE(said.find("plate.dxf: replaced by disc.dxf, handed over after it"), std::string::npos)
      << said;
  const std::string line = FormatText(GetLangString(35621), {"plate.dxf", "disc.dxf"});
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{FormatText(GetLangString(35620), {line})});
  std::lock_guard lock(log_mutex_);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1],
            "not opened: plate.dxf was replaced by disc.dxf, handed over after it while a dialog "
            "was open in the program");
  EXPECT_TRUE(fs::is_empty(Exchange()));
}

// The program keeps one drawing. A drawing handed over while a dialog
// shows (a sender's, or a later start's), and another handed over after it:
// the later one replaces the first at once, whose sender (still waiting)
// hears so (quelmark-send ends with 1), while the later one's sender hears
// that its drawing waits; once the dialog is cancelled the later drawing
// opens and the person is told which drawing was not opened and why. (One
// drawing alone opens without a word: the tests above.)
TEST_F(HandoverOnQt, ADrawingHandedOverAfterAHeldOneReplacesItAndBothAreTold) {
  struct Case {
    const char* what;
    bool first_by_a_start;
    UINT dialog;  // the command whose file dialog holds them
  };
  const Case cases[] = {
      {"a sender's drawing, File > Open", false, 57601},
      {"a later start's drawing, File > Save As", true, 57604},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    int requests = 0;  // the requests the window has taken
    auto handle = app_->MainFrame()->m_messageHook;
    app_->MainFrame()->m_messageHook = [&requests, handle](UINT message, WPARAM w, LPARAM l) {
      requests += message == kInstanceRequestMessage ? 1 : 0;
      return handle(message, w, l);
    };
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    const fs::path first_said = dir_ / "first.txt";
    const std::string plate = (dir_ / "drawings" / "plate.dxf").string();
    pid_t first = -1;
    addins::FindOrStartOutcome second;
    std::string copy;
    ui.FileDialog([&](platform::FileDialogDriver& d) {
      first = c.first_by_a_start
                  ? StartSender(plate, platform::SingleInstance::kVerdictWaitMs, first_said, true)
                  : StartSend({"--dxf", plate}, first_said);
      EXPECT_TRUE(SettleUntil([&] { return requests == 1; })) << "the first drawing held";
      second = HandOverBeside("disc.dxf", 300, copy);
      EXPECT_EQ(Entities(), 0) << "opened under the file dialog";
      EXPECT_TRUE(boxes.Texts().empty()) << "told under the file dialog";
      d.Cancel();
    });
    app_->MainFrame()->GetFrame()->ChooseMenuCommand(c.dialog);
    EXPECT_EQ(ui.Unused(), 0);
    const std::string reason =
        "replaced by disc.dxf, handed over after it while a dialog was open in the program";
    if (c.first_by_a_start) {
      const auto heard = Heard(first, first_said);
      ASSERT_TRUE(heard.has_value());
      EXPECT_EQ(heard->first, static_cast<int>(platform::SingleInstance::Delivery::kRefused));
      EXPECT_EQ(heard->second, reason);
    } else {
      EXPECT_EQ(Sent(first), 1);
      EXPECT_EQ(Said(first_said),
                "quelmark-send: the program did not open " + plate + ": " + reason + "\n");
    }
    EXPECT_EQ(second.result, addins::FindOrStartResult::kHeld);
    ASSERT_TRUE(SettleUntil([] { return Entities() == 1; }));
    EXPECT_EQ(app_->Document()->GetTitle(), "disc.dxf");
    ASSERT_TRUE(SettleUntil([&] { return !boxes.Texts().empty(); }));
    const std::string line = FormatText(GetLangString(35621), {"plate.dxf", "disc.dxf"});
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{FormatText(GetLangString(35620), {line})});
    EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
    EndCase();
  }
}

// A drawing held for File > Open's dialog, in which the person then picks a
// drawing of their own: the person's drawing stays; the held one is not
// opened over it, its sender hears why, and the person is told.
TEST_F(HandoverOnQt, ADrawingThePersonOpensInTheDialogIsNotReplacedByTheHeldOne) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  const fs::path out = dir_ / "held.txt";
  pid_t sender = -1;
  ui.FileDialog([&](platform::FileDialogDriver& d) {
    sender = StartHeldSender("plate.dxf", out);
    d.ChangeFolder(dir_ / "drawings");
    d.SelectFile("disc.dxf");
    EXPECT_TRUE(d.Accept());
  });
  app_->MainFrame()->GetFrame()->ChooseMenuCommand(57601);
  EXPECT_EQ(ui.Unused(), 0);
  const auto heard = Heard(sender, out);
  ASSERT_TRUE(heard.has_value());
  EXPECT_EQ(heard->first, static_cast<int>(addins::FindOrStartResult::kRefused));
  EXPECT_EQ(heard->second.rfind("replaced by disc.dxf, opened in the program", 0), 0u)
      << heard->second;
  for (int i = 0; i < 20; ++i) Settle();
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(app_->Document()->GetTitle(), "disc.dxf");
  const std::string line = FormatText(GetLangString(35622), {"plate.dxf", "disc.dxf"});
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{FormatText(GetLangString(35620), {line})});
  EXPECT_TRUE(fs::is_empty(Exchange()));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// A changed drawing, a dialog open and a drawing handed over meanwhile:
// once the dialog closes, the question before the changed drawing goes
// names the drawing it is about and the one handed over, and says what
// Cancel leaves unopened. Don't Save opens it; Cancel keeps the drawing,
// said by the question itself; Save whose file dialog is then cancelled
// keeps it too, and says so. Each time the sender, still waiting, hears
// what became of its drawing, and no copy stays behind.
TEST_F(HandoverOnQt, TheQuestionBeforeAHeldDrawingOpensNamesItAndWhatCancelLeaves) {
  struct Case {
    const char* what;
    int answer;
    bool opened;
    bool told_after;  // a box once the save did not happen
  };
  const Case cases[] = {
      {"Don't Save", IDNO, true, false},
      {"Cancel", IDCANCEL, false, false},
      {"Save, its file dialog cancelled", IDYES, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    app_->Document()->SetModifiedFlag(TRUE);
    const std::string kept = app_->Document()->GetTitle();
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    const fs::path out = dir_ / "question.txt";
    pid_t sender = -1;
    ui.Dialog([&](platform::DialogDriver& d) {
      sender = StartHeldSender("plate.dxf", out);
      d.Click(IDOK);
    });
    std::string question;
    ui.Dialog([&](platform::DialogDriver& d) {
      question = d.Text(CSaveQuestionDlg::kQuestion);
      d.Click(c.answer);
    });
    if (c.answer == IDYES) ui.FileDialog([](platform::FileDialogDriver& d) { d.Cancel(); });
    app_->OnAppAbout();
    const auto heard = Heard(sender, out);
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_EQ(question, FormatText(GetLangString(CSaveQuestionDlg::kArrivingQuestionText),
                                   {kept, "plate.dxf"}));
    ASSERT_TRUE(heard.has_value());
    if (c.opened) {
      EXPECT_EQ(heard->first, static_cast<int>(addins::FindOrStartResult::kHandedOver));
      EXPECT_EQ(Entities(), 5);
    } else {
      EXPECT_EQ(heard->first, static_cast<int>(addins::FindOrStartResult::kRefused));
      EXPECT_EQ(heard->second, "the drawing open in the program was kept");
      EXPECT_EQ(Entities(), 0);
      EXPECT_EQ(app_->Document()->GetTitle(), kept);
    }
    const std::vector<std::string> told =
        c.told_after
            ? std::vector<std::string>{FormatText(GetLangString(35624), {kept, "plate.dxf"})}
            : std::vector<std::string>{};
    EXPECT_EQ(boxes.Texts(), told);
    EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
    EndCase();
  }
}

// The question about a drawing arriving from outside is longer than the
// plain one: the dialog grows so that its whole text shows above the
// buttons, in each shipped language.
TEST_F(HandoverOnQt, TheQuestionAboutAnArrivingDrawingShowsWhole) {
  for (const int language : {2052, 1033}) {
    SCOPED_TRACE(language);
    std::ofstream(dir_ / "lng" / "lngChooseSave.ini") << "[Main]\nLanguage=" << language << "\n";
    Start();
    platform::ScriptedUi ui;
    const std::string arriving = "plate for the left door panel, second cut.dxf";
    const QString question =
        QString::fromStdString(FormatText(GetLangString(CSaveQuestionDlg::kArrivingQuestionText),
                                          {app_->Document()->GetTitle(), arriving}));
    int labels = 0;
    ui.Dialog([&](platform::DialogDriver& d) {
      Settle();
      for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QLabel* label : top->findChildren<QLabel*>()) {
          if (!label->isVisible() || label->text() != question) continue;
          ++labels;
          const QFontMetrics fm(label->font());
          const QRect room = label->contentsRect();
          const QRect wrapped =
              fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, question);
          EXPECT_LE(wrapped.height(), room.height()) << question.toStdString();
          EXPECT_LE(wrapped.width(), room.width()) << question.toStdString();
          for (QPushButton* button : top->findChildren<QPushButton*>())
            EXPECT_GE(button->geometry().top(), label->geometry().bottom())
                << button->text().toStdString();
        }
      }
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(AskToSaveChanges(app_->Document()->GetTitle(), nullptr, arriving), IDCANCEL);
    EXPECT_EQ(labels, 1);
    EndCase();
  }
}

// `quelmark-send --download` against the program linked to the simulated
// controller, whose travel is 600 x 400: a drawing centred on the 1000 x
// 800 table lies outside it, and the sender hears that the drawing is open
// but was not downloaded, and why, while the refusal still shows to the
// person; on a table of the machine's size it is downloaded, and the
// sender says so. Without a controller it is not downloaded either.
TEST_F(HandoverOnQt, ASenderAskingForADownloadHearsWhetherItWasDone) {
  // Confirmed by the settle's timer, which runs while the refusal shows.
  settle_ms_ = 100;
  Start();
  app_test::SimulatedLink simulated;
  ASSERT_NO_FATAL_FAILURE(simulated.Connect());
  sim::UdpController& controller = *simulated.controller;
  CMotionMgr& link = simulated.link;
  state_.m_pMotion = &link;
  struct Case {
    const char* what;
    double table_width, table_height;
    bool connected;
    int status;
    std::string said;  // after the drawing's path: on stderr, or on stdout once downloaded
  };
  const std::string refused = GetLangString(33063);
  const std::string not_connected = GetLangString(32979);
  const Case cases[] = {
      {"on the 1000 x 800 table", 1000, 800, true, 4,
       " is open in the program but was not downloaded: " + refused},
      {"on a table of the machine's size", 600, 400, true, 0,
       " is open in the program and was downloaded as job CAD"},
      {"without a controller", 600, 400, false, 4,
       " is open in the program but was not downloaded: " + not_connected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.m_dWidth = app_->Document()->m_tableWidth = c.table_width;
    state_.m_dHeight = app_->Document()->m_tableHeight = c.table_height;
    link.m_isOpen = c.connected;
    const fs::path errors = dir_ / "download_errors.txt";
    const fs::path output = dir_ / "download_output.txt";
    const std::string plate = (dir_ / "drawings" / "plate.dxf").string();
    const pid_t sender = StartSend({"--dxf", "--download", plate}, errors, output);
    // The refusal shows to the person, and the sender has its answer
    // before the person has answered it.
    std::vector<std::string> shown;
    int status_at_box = 0;
    platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
          shown.push_back(r.text);
          status_at_box = Sent(sender, 5000);
          return IDOK;
        });
    const int status = Sent(sender);  // reaped already when a box showed
    platform::SetMessageBoxHandler(previous);
    EXPECT_EQ(shown.empty() ? status : status_at_box, c.status);
    EXPECT_EQ(Said(c.status == 0 ? output : errors), "quelmark-send: " + plate + c.said + "\n");
    EXPECT_EQ(Entities(), 5);
    EXPECT_EQ(shown, c.status == 4 && c.connected ? std::vector<std::string>{refused}
                                                  : std::vector<std::string>{});
  }
  const std::vector<sim::StoredFile> stored = controller.Core().Files();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "CAD");
  state_.m_pMotion = nullptr;
  controller.Stop();
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// A drawing named on a command line that is not there (mistyped, or moved
// away since): the first start's window, or the running program a later
// start hands it to, says so in a box naming it, and the later start hears
// the same as why its drawing was not opened, also when a dialog held it
// past the start's wait; the drawing open stays.
TEST_F(HandoverOnQt, ADrawingThatIsNotThereIsToldToThePersonAndItsStart) {
  struct Case {
    const char* what;
    bool first_start;
    bool held;  // by a dialog, past the later start's wait
  };
  const Case cases[] = {
      {"the first start's", true, false},
      {"a later start's", false, false},
      {"a later start's, held by a dialog", false, true},
  };
  const std::string gone = (dir_ / "drawings" / "gone.dxf").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Start(c.first_start ? std::vector<std::string>{gone}
                                                : std::vector<std::string>{}));
    const std::string does_not_exist = GetLangString(32849);
    const std::string told = does_not_exist + "\n" + gone;
    const std::string title = app_->Document()->GetTitle();
    const fs::path out = dir_ / "start.txt";
    std::optional<std::pair<int, std::string>> heard;
    platform::ScriptedUi ui;
    if (c.held) {
      ui.Dialog([&](platform::DialogDriver& d) {
        heard = Heard(StartSender(gone, 300, out, true), out);
        EXPECT_TRUE(boxes.Texts().empty()) << "told under the dialog";
        d.Click(IDOK);
      });
      app_->OnAppAbout();
    } else if (!c.first_start) {
      heard = Heard(StartSender(gone, platform::SingleInstance::kVerdictWaitMs, out, true), out);
    }
    EXPECT_TRUE(SettleUntil([&] { return !boxes.Texts().empty(); })) << "nobody was told";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{told});
    if (!c.first_start) {
      using Delivery = platform::SingleInstance::Delivery;
      ASSERT_TRUE(heard.has_value());
      EXPECT_EQ(heard->first, static_cast<int>(c.held ? Delivery::kHeld : Delivery::kRefused));
      if (!c.held) {
        EXPECT_EQ(heard->second, does_not_exist + " " + gone);
      }
    }
    EXPECT_EQ(Entities(), 0);
    EXPECT_EQ(app_->Document()->GetTitle(), title);
    EndCase();
  }
}

TEST_F(HandoverOnQt, FrameMessagesLoadSelectAndDownloadWhenConnected) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  CMainFrame& frame = *app_->MainFrame();
  HWND window = frame.GetSafeHwnd();
  std::vector<std::string> downloads;
  state_.m_downloadJob = [&](const std::string& name, bool interactive) {
    downloads.push_back(name + (interactive ? " asking" : " at once"));
    return true;
  };
  // Asked to download while no controller is connected: loaded, 0.
  frame.m_hostDrawing = kPlate;
  EXPECT_EQ(SendMessage(window, kHostDxfMessage, 1, 0), 0);
  EXPECT_EQ(Entities(), 5);
  EXPECT_TRUE(downloads.empty());
  // Connected: downloaded at once as "CAD", everything selected, 1.
  CMotionMgr link;
  link.m_isOpen = true;
  state_.m_pMotion = &link;
  frame.m_hostDrawing = kDisc;
  EXPECT_EQ(SendMessage(window, kHostDxfMessage, 1, 0), 1);
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(downloads, std::vector<std::string>{"CAD at once"});
  // Without the flag nothing is downloaded.
  frame.m_hostDrawing = kPlate;
  EXPECT_EQ(SendMessage(window, kHostDxfMessage, 0, 0), 1);
  EXPECT_EQ(downloads.size(), 1u);
  state_.m_pMotion = nullptr;
  // An AI drawing replaces the drawing without a question, all selected.
  std::ifstream ai(AiFixture(), std::ios::binary);
  frame.m_hostDrawing.assign(std::istreambuf_iterator<char>(ai), {});
  ASSERT_FALSE(frame.m_hostDrawing.empty());
  EXPECT_EQ(SendMessage(window, kHostAiMessage, 0, 0), 1);
  EXPECT_EQ(Entities(), 68);  // the frame and the zigzags of the fixture
  EXPECT_EQ(Selected(), Entities());
  EXPECT_TRUE(boxes.Texts().empty());
  // No document: said so, 0, drawing untouched.
  CQuelmarkDoc* doc = frame.m_document;
  frame.m_document = nullptr;
  const int before = Entities();
  EXPECT_EQ(SendMessage(window, kHostAiMessage, 0, 0), 0);
  EXPECT_EQ(SendMessage(window, kHostDxfMessage, 1, 0), 0);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"pDoc==NULL", "pDoc==NULL"}));
  EXPECT_EQ(Entities(), before);
  frame.m_document = doc;
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(HandoverOnQt, InstallCommandsLeaveTheRecordAndSayNoHostIsInstalled) {
  Start();
  platform::ScriptedMessageBoxes boxes;
  platform::ActionRegistry& actions = app_->MainFrame()->GetFrame()->Actions();
  const fs::path record = dir_ / "home" / "quelmark" / "install.ini";
  ASSERT_TRUE(actions.Execute(32927));
  std::ifstream in(record);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Path=" + platform::ProgramFolder().string()), std::string::npos)
      << text.str();
  fs::remove(record);
  ASSERT_TRUE(actions.Execute(32901));
  EXPECT_TRUE(fs::exists(record));
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{"AUTOCAD is not installed", "Cannot Find CorelDraw!"}));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// ---- the program in a child process ----

// Run as a sender beside the tests' program (no test of its own): hands
// the request named in the environment over, as the launcher does or, with
// QUELMARK_SENDER_RAW, only delivers it, and writes what it heard: the
// result's number on the first line, the reason after it.
TEST(HandoverSenderChild, HandsOverAndSaysWhatItHeard) {
  const char* request = std::getenv("QUELMARK_SENDER_REQUEST");
  const char* out = std::getenv("QUELMARK_SENDER_OUT");
  const char* wait = std::getenv("QUELMARK_SENDER_WAIT_MS");
  const char* folder = std::getenv("QUELMARK_SENDER_FOLDER");
  if (request == nullptr || out == nullptr || wait == nullptr || folder == nullptr)
    GTEST_SKIP() << "only as the sender the tests above run";
  int result = 0;
  std::string reason;
  if (std::getenv("QUELMARK_SENDER_RAW") != nullptr) {
    result = static_cast<int>(
        platform::SingleInstance::Find("quelmark")->Deliver(request, std::atoi(wait), &reason));
  } else {
    addins::FindOrStartOptions options;
    options.fallback_folder = folder;
    options.verdict_wait_ms = std::atoi(wait);
    const addins::FindOrStartOutcome outcome = addins::FindOrStartMainProgram({request}, options);
    result = static_cast<int>(outcome.result);
    reason = outcome.reason;
  }
  std::ofstream(out) << result << "\n" << reason;
}

// Run as the program the launcher finds or starts (no test of its own):
// reports every request it handled to the file named in the environment and
// ends when the stop file appears (or after a minute).
TEST(HandoverReceiverChild, ServesUntilStopped) {
  const char* report = std::getenv("QUELMARK_RECEIVER_REPORT");
  const char* folder = std::getenv("QUELMARK_RECEIVER_FOLDER");
  if (report == nullptr || folder == nullptr)
    GTEST_SKIP() << "only as the program the tests below run";
  std::ofstream(std::string(report) + ".starts", std::ios::app) << getpid() << "\n";
  ASSERT_TRUE(platform::qt::InstallOffscreen());
  {
    HandoverEnvironment env(folder, false);
    ASSERT_TRUE(LoadAndCheckProgramResources().empty());
    CAppState state;
    CQuelmarkApp app(state);
    SetUpApplication(app);
    ASSERT_TRUE(app.InitInstance({}, "quelmark"));
    CMainFrame& frame = *app.MainFrame();
    ShowWindow(frame.GetSafeHwnd(), SW_MINIMIZE);
    auto handle = frame.m_messageHook;
    frame.m_messageHook = [&, handle](UINT message, WPARAM w, LPARAM l) {
      const bool handled = handle(message, w, l);
      if (message == kInstanceRequestMessage) {
        std::ofstream(report, std::ios::app)
            << getpid() << " entities=" << Entities() << " selected=" << Selected() << " front="
            << (GetForegroundWindow() == frame.GetSafeHwnd() && !IsIconic(frame.GetSafeHwnd()) ? 1
                                                                                               : 0)
            << "\n";
      }
      return handled;
    };
    const fs::path stop = fs::path(report).string() + ".stop";
    SettleUntil([&] { return fs::exists(stop); }, std::chrono::seconds(60));
    EXPECT_EQ(app.ExitInstance(), 0);
  }
  platform::qt::Uninstall();
}

class HandoverToChild : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
    setenv("QUELMARK_RECEIVER_REPORT", Report().c_str(), 1);
    setenv("QUELMARK_RECEIVER_FOLDER", dir_.c_str(), 1);
    // The program started from the record is this test program: it runs
    // only the receiver above.
    setenv("GTEST_FILTER", "HandoverReceiverChild.*", 1);
    fs::create_directories(dir_ / "lng");
    for (const auto& e : fs::directory_iterator(fs::path(QUELMARK_RESOURCES) / "lng"))
      fs::copy_file(e.path(), dir_ / "lng" / e.path().filename());
    launcher_ =
        dlopen((fs::read_symlink("/proc/self/exe").parent_path() / "libquelmarklaunch.so").c_str(),
               RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(launcher_, nullptr) << dlerror();
    run_ = reinterpret_cast<int (*)()>(dlsym(launcher_, "RunQuelmark"));
    ASSERT_NE(run_, nullptr);
  }
  void TearDown() override {
    std::ofstream(Report().string() + ".stop") << "stop";
    for (pid_t pid : children_) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "QUELMARK_RECEIVER_REPORT",
                             "QUELMARK_RECEIVER_FOLDER", "GTEST_FILTER"})
      unsetenv(name);
    if (launcher_ != nullptr) dlclose(launcher_);
  }
  fs::path Report() const { return dir_ / "report.txt"; }
  std::vector<std::string> ReportLines() const {
    std::ifstream in(Report());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool WaitForReport(std::size_t lines) const {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (ReportLines().size() < lines && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ReportLines().size() >= lines;
  }
  void RecordProgramFolder() {
    fs::create_directories(dir_ / "program");
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), dir_ / "program" / "quelmark");
    fs::create_directories(dir_ / "home" / "quelmark");
    std::ofstream(dir_ / "home" / "quelmark" / "install.ini")
        << "[AppPaths]\nPath=" << (dir_ / "program").string() << "\n";
  }
  std::string LeaveAiDrawing() const {
    const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(true);
    std::string why;
    const std::string name = folder.Copy(HandoverKind::kAi, AiFixture().string(), &why);
    EXPECT_FALSE(name.empty()) << why;
    return name;
  }
  void Remember(const std::string& line) { children_.push_back(std::stoi(line)); }

  test_support::ScratchFolder scratch_{"quelmark_handover_child"};
  const fs::path dir_ = scratch_.path();
  // The launcher and the program it starts share the display, as a sender
  // started in the program's session does: the program's offscreen one.
  test_support::ScopedEnv display_{"QT_QPA_PLATFORM", "offscreen"};
  void* launcher_ = nullptr;
  int (*run_)() = nullptr;
  std::vector<pid_t> children_;
};

TEST_F(HandoverToChild, LauncherStartsTheRecordedProgramAndThenFindsItRunning) {
  RecordProgramFolder();
  const std::string first = LeaveAiDrawing();
  // Not running: started from the record, found within the wait, loaded.
  ASSERT_EQ(run_(), 0);
  ASSERT_TRUE(WaitForReport(1));
  Remember(ReportLines()[0]);
  EXPECT_NE(ReportLines()[0].find(" front=1"), std::string::npos) << ReportLines()[0];
  EXPECT_EQ(ReportLines()[0].find(" entities=0 "), std::string::npos) << ReportLines()[0];
  EXPECT_FALSE(fs::exists(dir_ / "run" / "quelmark" / "exchange" / first));
  // Running: handed over to it, no second program started.
  LeaveAiDrawing();
  ASSERT_EQ(run_(), 0);
  ASSERT_TRUE(WaitForReport(2));
  std::ifstream starts(Report().string() + ".starts");
  std::vector<std::string> started;
  for (std::string line; std::getline(starts, line);) started.push_back(line);
  EXPECT_EQ(started,
            std::vector<std::string>{ReportLines()[0].substr(0, ReportLines()[0].find(' '))});
  const std::string second = ReportLines()[1];
  EXPECT_EQ(second.substr(0, second.find(' ')),
            ReportLines()[0].substr(0, ReportLines()[0].find(' ')));
  EXPECT_NE(second.find(" front=1"), std::string::npos) << second;
}

// The program stopped (a signal, a debugger) while a later start hands it
// a drawing: the start gets no answer, tells the person that the program
// does not answer and ends with 1. Once the program goes on it must not
// open that drawing after all, as it would not open a sender's that was
// told the same; the next start it serves as ever.
TEST_F(HandoverToChild, AStartToldTheProgramDoesNotAnswerHandsNothingOverOnceItGoesOn) {
  // The program, this test program running only the receiver above.
  std::string self = fs::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), nullptr};
  pid_t program = 0;
  ASSERT_EQ(posix_spawn(&program, self.c_str(), nullptr, nullptr, argv, environ), 0);
  children_.push_back(program);
  const auto running = platform::SingleInstance::Find("quelmark");
  for (int look = 0; look < 20000 && !running->Answers(); ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(running->Answers());
  std::ofstream(dir_ / "plate.dxf", std::ios::binary) << kPlate;
  ASSERT_EQ(kill(program, SIGSTOP), 0);
  {
    // The start's own program folder is the test's: its language choice
    // goes there.
    const test_support::ScopedEnv locale("LC_ALL", "C");
    const HandoverEnvironment env(dir_, false);
    platform::ScriptedMessageBoxes boxes;
    CAppState state;
    CQuelmarkApp start(state);
    start.m_startAttempts = 3;
    EXPECT_FALSE(start.InitInstance({(dir_ / "plate.dxf").string()}, "quelmark"));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(35487)});
    EXPECT_EQ(start.ExitInstance(), 1);
  }
  ASSERT_EQ(kill(program, SIGCONT), 0);
  // The next start is served; by then the program has looked at the one
  // before it, which came first.
  EXPECT_EQ(platform::SingleInstance::ClaimOrHandOver("quelmark", "\n", 3).delivery,
            platform::SingleInstance::Delivery::kTaken);
  ASSERT_TRUE(WaitForReport(1));
  for (const std::string& line : ReportLines())
    EXPECT_NE(line.find(" entities=0 "), std::string::npos)
        << "the drawing opened after all: " << line;
}

}  // namespace handover_qt
