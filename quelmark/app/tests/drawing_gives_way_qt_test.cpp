// A drawing handed over to the running program (by a sender or a later
// start) that gives way to another: while a dialog holds it, while the
// question before it replaces a changed drawing shows (and the questions
// that answer raises), or while the box of its refusal shows. The person
// learns of every drawing that gave way, each sender hears what became of
// its own drawing whatever the settle time, and a copy in the exchange
// folder goes once the person was told, also when the program closes.
#include <QMessageBox>
#include <algorithm>
#include <functional>

#include "handover_on_qt.h"
#include "platform_qt/qt_backend.h"
#include "test_support/file_bytes.h"

// A namespace of its own: the test programs are compiled in unity batches.
namespace drawing_gives_way_qt {

using handover_qt::Entities;
using handover_qt::kDisc;
using handover_qt::kPlate;
using handover_qt::SettleUntil;
namespace fs = std::filesystem;

// The question before a drawing arriving from outside replaces a changed
// one, the box naming the drawings that gave way and why one did, and
// the box naming those not opened as the program closes.
constexpr int kArrivingQuestionText = CSaveQuestionDlg::kArrivingQuestionText;
constexpr int kUnopenedText = 35620;
constexpr int kGaveWayToLaterText = 35621;
constexpr int kUnopenedAtCloseText = 35545;
// What a sender of a drawing that gave way hears.
constexpr char kReplacedByDisc[] =
    "replaced by disc.dxf, handed over after it while a dialog was open in the program";

// The program's window as Qt shows it.
QWidget* ShownMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main != nullptr && main->isVisible())
      return main;
  return nullptr;
}

// Sees each message box before the handler in place answers it.
class BoxWatch {
 public:
  explicit BoxWatch(std::function<void(const platform::MessageBoxRequest&)> see)
      : see_(std::move(see)) {
    previous_ = platform::SetMessageBoxHandler({});
    platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
      see_(request);
      return previous_(request);
    });
  }
  ~BoxWatch() { platform::SetMessageBoxHandler(std::move(previous_)); }
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

 private:
  std::function<void(const platform::MessageBoxRequest&)> see_;
  platform::MessageBoxHandler previous_;
};

// Answers the Qt message boxes as they show, saving each as a screenshot.
class ShownBoxes final : public QObject {
 public:
  explicit ShownBoxes(fs::path shot) : shot_(std::move(shot)) { qApp->installEventFilter(this); }
  ~ShownBoxes() override { qApp->removeEventFilter(this); }
  ShownBoxes(const ShownBoxes&) = delete;
  ShownBoxes& operator=(const ShownBoxes&) = delete;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show) return false;
    QMetaObject::invokeMethod(
        box,
        [this, box] {
          texts.push_back(box->text().toStdString());
          over.push_back(box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr);
          box->grab().save(QString::fromStdString(shot_.string()));
          box->button(QMessageBox::Ok)->click();
        },
        Qt::QueuedConnection);
    return false;
  }
  std::vector<std::string> texts;
  std::vector<QWidget*> over;

 private:
  fs::path shot_;
};

class DrawingGivesWay : public handover_qt::HandoverOnQt {
 protected:
  // A sender of the drawing `name` (in the drawings folder) started beside
  // the test's loop: the launcher's hand-over of its exchange copy, or
  // (`by_start`) a later start's request naming it.
  struct Sender {
    pid_t pid = -1;
    fs::path out;
    bool by_start = false;
    std::string copy;     // its exchange copy
    std::string request;  // what it hands over
  };
  // What a sender heard: "taken", "refused", "held" or "other", and why.
  struct Heard {
    std::string verdict;
    std::string reason;
  };

  void Start() {
    ASSERT_NO_FATAL_FAILURE(HandoverOnQt::Start());
    requests_ = 0;
    auto handle = app_->MainFrame()->m_messageHook;
    app_->MainFrame()->m_messageHook = [this, handle](UINT message, WPARAM w, LPARAM l) {
      requests_ += message == kInstanceRequestMessage ? 1 : 0;
      return handle(message, w, l);
    };
  }
  // Or, with `again`, a sender of the same request as that one (its copy
  // or its drawing's path), as the launcher hands over every copy still
  // waiting each time it runs, and as a person starts the program twice.
  Sender StartHanding(const std::string& name, bool by_start, const Sender* again = nullptr) {
    Sender sender;
    sender.by_start = by_start;
    sender.out = dir_ / ("heard-" + std::to_string(++senders_) + ".txt");
    if (again != nullptr) {
      sender.copy = again->copy;
      sender.request = again->request;
    } else {
      sender.request =
          by_start ? (dir_ / "drawings" / name).string() : CopyToHandOver(name, sender.copy);
    }
    sender.pid = StartSender(sender.request, platform::SingleInstance::kVerdictWaitMs, sender.out,
                             by_start);
    return sender;
  }
  // The sender started and its request taken by the window, which holds it
  // for the dialog or question open.
  Sender HandWhileAsked(const std::string& name, bool by_start, const Sender* again = nullptr) {
    const int before = requests_;
    Sender sender = StartHanding(name, by_start, again);
    EXPECT_TRUE(SettleUntil([&] { return requests_ > before; })) << name << " taken by the window";
    return sender;
  }
  Heard Hear(const Sender& sender) {
    const auto heard = HandoverOnQt::Heard(sender.pid, sender.out);
    if (!heard) return {"ended", {}};
    using Delivery = platform::SingleInstance::Delivery;
    using Result = addins::FindOrStartResult;
    const int r = heard->first;
    if (sender.by_start) {
      if (r == static_cast<int>(Delivery::kTaken)) return {"taken", heard->second};
      if (r == static_cast<int>(Delivery::kRefused)) return {"refused", heard->second};
      if (r == static_cast<int>(Delivery::kHeld)) return {"held", heard->second};
    } else {
      if (r == static_cast<int>(Result::kHandedOver)) return {"taken", heard->second};
      if (r == static_cast<int>(Result::kRefused)) return {"refused", heard->second};
      if (r == static_cast<int>(Result::kHeld)) return {"held", heard->second};
    }
    return {"other " + std::to_string(r), heard->second};
  }
  bool CopyThere(const Sender& sender) const {
    return !sender.copy.empty() && fs::exists(Exchange() / sender.copy);
  }
  static std::string GaveWayBox() {
    return FormatText(GetLangString(kUnopenedText),
                      {FormatText(GetLangString(kGaveWayToLaterText), {"plate.dxf", "disc.dxf"})});
  }

  // A job file of one circle whose array counts make too many copies,
  // opened: the circle is read, the array left out, and the drawing named
  // by the file it came from in part.
  void OpenJobFileInPart() {
    CMainFrame& frame = *app_->MainFrame();
    frame.m_hostDrawing = kDisc;
    ASSERT_EQ(SendMessage(frame.GetSafeHwnd(), kHostDxfMessage, 0, 0), 1);
    const fs::path job = dir_ / "drawings" / "part.qmk";
    ASSERT_TRUE(app_->Document()->OnSaveDocument(job.string().c_str()));
    std::vector<std::uint8_t> bytes = test_support::ReadFileBytes(job);
    constexpr std::size_t kRecordsAt = 84;  // where the layer records begin
    constexpr std::size_t kRecordBytes = 264;
    std::int32_t records = 0;
    std::memcpy(&records, bytes.data() + kRecordsAt - 4, 4);
    const std::int32_t too_many = 2000000000;
    std::memcpy(bytes.data() + kRecordsAt + kRecordBytes * records + 3, &too_many, 4);
    test_support::WriteFileBytes(job, bytes);
    platform::ScriptedMessageBoxes told;
    ASSERT_TRUE(app_->OpenDocumentFile(job.string()));
    ASSERT_EQ(told.Texts().size(), 1u) << "what was left out";
    ASSERT_EQ(app_->Document()->GetTitle(), "part.qmk");
  }

  int requests_ = 0;  // the request messages the window has taken
};

// A changed drawing, plate.dxf held for a dialog (or handed over without
// one); once it closes, the question names plate.dxf, and disc.dxf is
// handed over while it shows.
// Whatever the answer, plate.dxf does not open: its sender hears at once
// that disc.dxf took its place, the person is told so in a box (plate's
// copy stays until then), and is then asked about disc.dxf, which opens;
// its sender hears that it was taken. Without an arrival, plate.dxf opens.
TEST_F(DrawingGivesWay, ADrawingHandedOverWhileTheQuestionOfAHeldOneShowsTakesItsPlace) {
  struct Case {
    const char* what;
    bool plate_held;
    bool plate_by_start;
    bool arrives;
    bool disc_by_start;
    int answer;  // to the question about plate.dxf
    DWORD settle_ms;
  };
  constexpr DWORD kLong = CQuelmarkApp::kRequestSettleMs;
  const Case cases[] = {
      {"nothing arrives", true, false, false, false, IDNO, 0},
      {"nothing arrives, a long settle", true, false, false, false, IDNO, kLong},
      {"a sender's, Don't Save", true, false, true, false, IDNO, 0},
      {"a sender's, Don't Save, a long settle", true, false, true, false, IDNO, kLong},
      {"a sender's, Cancel", true, false, true, false, IDCANCEL, 0},
      {"a sender's, Save, its file dialog cancelled", true, false, true, false, IDYES, 0},
      {"a later start's, Don't Save", true, false, true, true, IDNO, 0},
      {"a later start's, Don't Save, a long settle", true, false, true, true, IDNO, kLong},
      {"to a later start's plate.dxf, a sender's", true, true, true, false, IDNO, kLong},
      {"to plate.dxf not held, a sender's", false, false, true, false, IDNO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SteppedClock clock;  // the drawings settle only when the test says so
    settle_ms_ = c.settle_ms;
    ASSERT_NO_FATAL_FAILURE(Start());
    app_->Document()->SetModifiedFlag(TRUE);
    const std::string kept = app_->Document()->GetTitle();
    platform::ScriptedMessageBoxes boxes;
    std::vector<bool> plate_copy_when_told;
    Sender plate;
    BoxWatch watch([&](const platform::MessageBoxRequest&) {
      plate_copy_when_told.push_back(CopyThere(plate));
    });
    platform::ScriptedUi ui;
    if (c.plate_held) {
      ui.Dialog([&](platform::DialogDriver& d) {
        plate = HandWhileAsked("plate.dxf", c.plate_by_start);
        d.Click(IDOK);
      });
    }
    std::vector<std::string> questions;
    Sender disc;
    ui.Dialog([&](platform::DialogDriver& d) {
      questions.push_back(d.Text(CSaveQuestionDlg::kQuestion));
      if (c.arrives) disc = HandWhileAsked("disc.dxf", c.disc_by_start);
      d.Click(c.answer);
    });
    if (c.answer == IDYES) ui.FileDialog([](platform::FileDialogDriver& d) { d.Cancel(); });
    if (c.arrives) {
      ui.Dialog([&](platform::DialogDriver& d) {
        questions.push_back(d.Text(CSaveQuestionDlg::kQuestion));
        d.Click(IDNO);
      });
    }
    if (c.plate_held)
      app_->OnAppAbout();
    else
      plate = StartHanding("plate.dxf", c.plate_by_start);
    // plate.dxf's sender hears as soon as disc.dxf came, before the
    // settle's time has passed.
    const Heard plate_heard = c.arrives ? Hear(plate) : Heard{};
    ASSERT_TRUE(SettleUntil([] { return Entities() > 0; })) << "nothing opened";
    clock.Advance(kLong);
    const std::string opened = c.arrives ? "disc.dxf" : "plate.dxf";
    const Heard opened_heard = Hear(c.arrives ? disc : plate);
    EXPECT_EQ(ui.Unused(), 0);
    std::vector<std::string> asked{
        FormatText(GetLangString(kArrivingQuestionText), {kept, "plate.dxf"})};
    if (c.arrives) {
      asked.push_back(FormatText(GetLangString(kArrivingQuestionText), {kept, "disc.dxf"}));
      EXPECT_EQ(plate_heard.verdict, "refused");
      EXPECT_EQ(plate_heard.reason, kReplacedByDisc);
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GaveWayBox()});
      if (!c.plate_by_start) {
        EXPECT_EQ(plate_copy_when_told, std::vector<bool>{true});
      }
    } else {
      EXPECT_TRUE(boxes.Texts().empty());
    }
    EXPECT_EQ(questions, asked);
    EXPECT_EQ(opened_heard.verdict, "taken");
    EXPECT_EQ(Entities(), c.arrives ? 1 : 5);
    EXPECT_EQ(app_->Document()->GetTitle(), opened);
    EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
    EndCase();
  }
}

// The same drawing handed over again while it waits in the program, under
// a dialog or during the question before it replaces a changed drawing:
// the launcher hands over every copy still waiting in the exchange folder
// each time it runs, and a person may start the program twice on one
// file. It does not give way to itself: no box says that it was not
// opened, it is asked about once and opens, and its later sender hears
// that it was taken; the earlier one, still waiting, hears that it was
// handed over again.
TEST_F(DrawingGivesWay, TheSameDrawingHandedOverAgainDoesNotGiveWayToItself) {
  struct Case {
    const char* what;
    bool by_start;
    bool during_question;  // else both come under the dialog
  };
  const Case cases[] = {
      {"the launcher's copy, under a dialog", false, false},
      {"the launcher's copy, during its question", false, true},
      {"a later start's drawing, under a dialog", true, false},
      {"a later start's drawing, during its question", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settle_ms_ = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    if (c.during_question) app_->Document()->SetModifiedFlag(TRUE);
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    Sender first;
    Sender again;
    ui.Dialog([&](platform::DialogDriver& d) {
      first = HandWhileAsked("plate.dxf", c.by_start);
      if (!c.during_question) again = HandWhileAsked("plate.dxf", c.by_start, &first);
      d.Click(IDOK);
    });
    int questions = 0;
    if (c.during_question) {
      ui.Dialog([&](platform::DialogDriver& d) {
        ++questions;
        again = HandWhileAsked("plate.dxf", c.by_start, &first);
        d.Click(IDNO);
      });
    }
    app_->OnAppAbout();
    const Heard first_heard = Hear(first);
    ASSERT_TRUE(SettleUntil([] { return Entities() == 5; })) << "nothing opened";
    const Heard again_heard = Hear(again);
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_EQ(questions, c.during_question ? 1 : 0);
    EXPECT_EQ(first_heard.verdict, "refused");
    EXPECT_EQ(first_heard.reason, "handed over again while a dialog was open in the program");
    EXPECT_EQ(again_heard.verdict, "taken");
    EXPECT_TRUE(boxes.Texts().empty()) << "told that the drawing it opened was not opened";
    EXPECT_EQ(app_->Document()->GetTitle(), "plate.dxf");
    EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
    EndCase();
  }
}

// A drawing held for a dialog that its reader refuses (nothing in it can be
// read, or it is of a type the program does not open): once the dialog
// closes, a box says why, and its sender has heard that same refusal,
// whatever the settle time; disc.dxf handed over while that box shows does
// not change what it heard, and opens after it.
TEST_F(DrawingGivesWay, ADrawingItsReaderRefusesIsRefusedToItsSenderWhateverComesDuringItsBox) {
  struct Case {
    const char* what;
    bool by_start;
    const char* file;
    bool arrives;
    DWORD settle_ms;
  };
  constexpr DWORD kLong = CQuelmarkApp::kRequestSettleMs;
  const Case cases[] = {
      {"a sender's unreadable drawing", false, "broken.dxf", false, 0},
      {"a sender's unreadable drawing, disc.dxf during its box", false, "broken.dxf", true, 0},
      {"the same, a long settle", false, "broken.dxf", true, kLong},
      {"a later start's unreadable drawing, disc.dxf during its box", true, "broken.dxf", true, 0},
      {"a later start's file of a type not opened, the same", true, "plate.txt", true, kLong},
  };
  std::ofstream(dir_ / "drawings" / "broken.dxf", std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\nwide\n";
  std::ofstream(dir_ / "drawings" / "plate.txt", std::ios::binary) << kPlate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SteppedClock clock;
    settle_ms_ = c.settle_ms;
    ASSERT_NO_FATAL_FAILURE(Start());
    platform::ScriptedMessageBoxes boxes;
    Sender disc;
    BoxWatch watch([&](const platform::MessageBoxRequest&) {
      if (c.arrives && disc.pid < 0) disc = HandWhileAsked("disc.dxf", false);
    });
    platform::ScriptedUi ui;
    Sender refused;
    ui.Dialog([&](platform::DialogDriver& d) {
      refused = HandWhileAsked(c.file, c.by_start);
      d.Click(IDOK);
    });
    app_->OnAppAbout();
    const Heard heard = Hear(refused);
    EXPECT_EQ(ui.Unused(), 0);
    ASSERT_EQ(boxes.Texts().size(), 1u) << "only the refusal";
    EXPECT_EQ(heard.verdict, "refused");
    std::string told = boxes.Texts()[0];
    std::replace(told.begin(), told.end(), '\n', ' ');
    EXPECT_EQ(heard.reason, told);
    if (c.arrives) {
      ASSERT_TRUE(SettleUntil([] { return Entities() == 1; }));
      clock.Advance(kLong);
      EXPECT_EQ(Hear(disc).verdict, "taken");
      EXPECT_EQ(app_->Document()->GetTitle(), "disc.dxf");
    }
    EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
    EndCase();
  }
}

// The drawing open came from a job file in part and was changed; plate.dxf,
// held for a dialog, asks once it closes, and Save asks whether to write
// over the job file, losing what the open left out. disc.dxf handed over
// while that question shows takes plate's place whatever the answer:
// the save goes ahead, plate.dxf does not open, its sender hears why at
// once, the person is told, and disc.dxf opens after it without a question
// (the drawing was saved). Without an arrival, plate.dxf opens.
TEST_F(DrawingGivesWay, ADrawingHandedOverWhileTheQuestionOverAFileOpenedInPartShowsTakesItsPlace) {
  struct Case {
    const char* what;
    bool arrives;
    DWORD settle_ms;
  };
  constexpr DWORD kLong = CQuelmarkApp::kRequestSettleMs;
  const Case cases[] = {
      {"nothing arrives", false, 0},
      {"disc.dxf during it", true, 0},
      {"disc.dxf during it, a long settle", true, kLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SteppedClock clock;
    settle_ms_ = c.settle_ms;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenJobFileInPart());
    app_->Document()->SetModifiedFlag(TRUE);
    platform::ScriptedMessageBoxes boxes({IDYES});  // write over it
    std::vector<bool> plate_copy_when_told;
    Sender plate;
    Sender disc;
    BoxWatch watch([&](const platform::MessageBoxRequest& request) {
      if ((request.type & MB_TYPEMASK) == MB_YESNOCANCEL) {
        if (c.arrives) disc = HandWhileAsked("disc.dxf", false);
        return;
      }
      plate_copy_when_told.push_back(CopyThere(plate));
    });
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      plate = HandWhileAsked("plate.dxf", false);
      d.Click(IDOK);
    });
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDYES); });  // Save
    app_->OnAppAbout();
    const Heard plate_heard = c.arrives ? Hear(plate) : Heard{};
    const std::string opened = c.arrives ? "disc.dxf" : "plate.dxf";
    ASSERT_TRUE(SettleUntil([&] { return app_->Document()->GetTitle() == opened; }));
    clock.Advance(kLong);
    const Heard opened_heard = Hear(c.arrives ? disc : plate);
    EXPECT_EQ(ui.Unused(), 0);
    ASSERT_FALSE(boxes.Requests().empty());
    EXPECT_EQ(boxes.Requests()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    EXPECT_FALSE(app_->Document()->IsModified()) << "the drawing was saved over the job file";
    if (c.arrives) {
      EXPECT_EQ(plate_heard.verdict, "refused");
      EXPECT_EQ(plate_heard.reason, kReplacedByDisc);
      EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{boxes.Texts()[0], GaveWayBox()}));
      EXPECT_EQ(plate_copy_when_told, std::vector<bool>{true});
    } else {
      EXPECT_EQ(boxes.Texts().size(), 1u);
    }
    EXPECT_EQ(opened_heard.verdict, "taken");
    EXPECT_EQ(Entities(), c.arrives ? 1 : 5);
    EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
    EndCase();
  }
}

// The exit question holds plate.dxf and then disc.dxf, which takes its
// place, past their senders' waits; the person lets the program close. The
// box before the window goes names both, plate.dxf with the drawing that
// took its place, and the copies of both stay until it shows.
TEST_F(DrawingGivesWay, ADrawingThatGaveWayIsNamedWhenTheProgramCloses) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CMainFrame& frame = *app_->MainFrame();
  app_->Document()->SetModifiedFlag(TRUE);
  platform::ScriptedMessageBoxes boxes;
  std::vector<std::size_t> copies_when_told;
  BoxWatch watch([&](const platform::MessageBoxRequest&) {
    copies_when_told.push_back(static_cast<std::size_t>(
        std::distance(fs::directory_iterator(Exchange()), fs::directory_iterator())));
  });
  platform::ScriptedUi ui;
  addins::FindOrStartOutcome plate;
  addins::FindOrStartOutcome disc;
  std::string copy;
  ui.Dialog([&](platform::DialogDriver& d) {
    plate = HandOverBeside("plate.dxf", 300, copy);
    disc = HandOverBeside("disc.dxf", 300, copy);
    EXPECT_TRUE(boxes.Texts().empty()) << "told under the question";
    d.Click(IDNO);
  });
  const HWND window = frame.GetSafeHwnd();
  frame.GetFrame()->ChooseMenuCommand(57665);
  ASSERT_TRUE(SettleUntil([&] { return !IsWindow(window); }));
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(plate.result, addins::FindOrStartResult::kHeld);
  EXPECT_EQ(disc.result, addins::FindOrStartResult::kHeld);
  const std::string gave_way =
      FormatText(GetLangString(kGaveWayToLaterText), {"plate.dxf", "disc.dxf"});
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{FormatText(GetLangString(kUnopenedAtCloseText),
                                                               {"disc.dxf, " + gave_way})});
  EXPECT_EQ(copies_when_told, std::vector<std::size_t>{2});
  EXPECT_TRUE(fs::is_empty(Exchange()));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// As a person meets it, with `quelmark-send` and the program's own boxes: a
// changed drawing, File > Open's dialog up, plate.dxf handed over; the
// dialog cancelled, the question names plate.dxf, and disc.dxf is handed
// over while it shows. Don't Save: a box over the window names plate.dxf
// and the drawing that took its place (a screenshot shows it), then the
// question names disc.dxf, which opens. plate.dxf's sender ends with 1
// saying why, disc.dxf's with 0.
TEST_F(DrawingGivesWay, ThePersonSeesTheBoxNamingTheDrawingThatGaveWay) {
  ASSERT_NO_FATAL_FAILURE(Start());
  app_->Document()->SetModifiedFlag(TRUE);
  const std::string kept = app_->Document()->GetTitle();
  platform::qt::UseQtMessageBoxes();
  const fs::path shot = shots_ / "quelmark_drawing_gave_way_box.png";
  fs::remove(shot);
  ShownBoxes shown(shot);
  platform::ScriptedUi ui;
  const fs::path plate_said = dir_ / "plate_said.txt";
  const std::string plate_path = (dir_ / "drawings" / "plate.dxf").string();
  pid_t plate = -1;
  pid_t disc = -1;
  ui.FileDialog([&](platform::FileDialogDriver& d) {
    const int before = requests_;
    plate = StartSend({"--dxf", plate_path}, plate_said);
    EXPECT_TRUE(SettleUntil([&] { return requests_ > before; })) << "plate.dxf held";
    d.Cancel();
  });
  std::vector<std::string> questions;
  ui.Dialog([&](platform::DialogDriver& d) {
    questions.push_back(d.Text(CSaveQuestionDlg::kQuestion));
    const int before = requests_;
    disc = StartSend({"--dxf", (dir_ / "drawings" / "disc.dxf").string()});
    EXPECT_TRUE(SettleUntil([&] { return requests_ > before; })) << "disc.dxf taken by the window";
    d.Click(IDNO);
  });
  ui.Dialog([&](platform::DialogDriver& d) {
    questions.push_back(d.Text(CSaveQuestionDlg::kQuestion));
    d.Click(IDNO);
  });
  app_->MainFrame()->GetFrame()->ChooseMenuCommand(57601);
  EXPECT_EQ(Sent(plate), 1);
  EXPECT_EQ(Sent(disc), 0);
  ASSERT_TRUE(SettleUntil([] { return Entities() == 1; }));
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(app_->Document()->GetTitle(), "disc.dxf");
  EXPECT_EQ(questions, (std::vector<std::string>{
                           FormatText(GetLangString(kArrivingQuestionText), {kept, "plate.dxf"}),
                           FormatText(GetLangString(kArrivingQuestionText), {kept, "disc.dxf"})}));
  EXPECT_EQ(Said(plate_said), "quelmark-send: the program did not open " + plate_path + ": " +
                                  kReplacedByDisc + "\n");
  EXPECT_EQ(shown.texts, std::vector<std::string>{GaveWayBox()});
  ASSERT_EQ(shown.over.size(), 1u);
  EXPECT_EQ(shown.over[0], ShownMainWindow());
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_TRUE(SettleUntil([this] { return fs::is_empty(Exchange()); }));
  EXPECT_EQ(app_->ExitInstance(), 0);
}

}  // namespace drawing_gives_way_qt
