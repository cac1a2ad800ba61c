// The dialog scenarios on the Qt backend (offscreen), a screenshot of a
// dialog with Chinese captions, and widget geometry against dialog units.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "dialog_scenarios.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/system/ui_language.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"

namespace {

class QtDialogs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::qt::InstallOffscreen()); }
  // Qt's file dialog keeps its history in the config home: one of the case's.
  test_support::ScratchFolder home_{"qt_dialogs_home"};
  test_support::ScopedEnv config_home_{"XDG_CONFIG_HOME", home_.path().string()};
  void TearDown() override {
    // Windows a case closed go now, so that none of their late events
    // reaches the next case's windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    platform::qt::Uninstall();
  }
  // The scenarios' dialog 3001 (labels, edits, boxes), made and shown.
  static HWND ShowScenarioDialog(const platform::DialogTemplate*& t) {
    dialog_scenarios::RegisterTemplates();
    t = platform::FindDialogTemplate(3001);
    if (t == nullptr) return nullptr;
    HWND d = platform::CreateDialogFromTemplate(*t, nullptr, {});
    if (d != nullptr) ShowWindow(d, SW_SHOW);
    return d;
  }
};

TEST_F(QtDialogs, DataExchangeRoundTrip) {
  dialog_scenarios::DataExchangeRoundTrip();
}

TEST_F(QtDialogs, ValidationKeepsTheDialogOpen) {
  dialog_scenarios::ValidationKeepsTheDialogOpen();
}

TEST_F(QtDialogs, RadioGroupsAndCancel) {
  dialog_scenarios::RadioGroupsAndCancel();
}

TEST_F(QtDialogs, ListViewOwnerDataAndLabelEditing) {
  dialog_scenarios::ListViewOwnerDataAndLabelEditing();
}

TEST_F(QtDialogs, WizardNavigation) {
  dialog_scenarios::WizardNavigation();
}

TEST_F(QtDialogs, ASelfEndingDialogRunsUntilTheWorkEndsIt) {
  dialog_scenarios::ASelfEndingDialogRunsUntilTheWorkEndsIt();
}

// As headless, a self-ending run stops when the program's quit is next and
// no loop of the program's runs to take it: nothing behind the quit is
// dispatched, so the word that would end the dialog could never come. The
// dialog stays open, not cancelled, and the quit is left for its loop. A
// run that does not stop is ended after a bounded count of the loop's
// turns, its dialog destroyed.
TEST_F(QtDialogs, ASelfEndingRunLeavesTheQuitToItsLoop) {
  dialog_scenarios::RegisterTemplates();
  HWND box = platform::CreateDialogFromTemplate(*platform::FindDialogTemplate(3030), nullptr, {});
  ASSERT_NE(box, nullptr);
  PostQuitMessage(3);
  int turns = 0;
  QTimer guard;
  guard.setInterval(0);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (++turns == 10000) DestroyWindow(box);
  });
  guard.start();
  EXPECT_EQ(platform::RunSelfEndingDialog(box), -1);
  guard.stop();
  ASSERT_TRUE(IsWindow(box)) << "the run went on until its dialog was destroyed";
  EXPECT_FALSE(platform::DialogEnded(box));
  MSG next{};
  ASSERT_TRUE(PeekMessage(&next, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(next.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(next.wParam, 3u);
  DestroyWindow(box);
}

TEST_F(QtDialogs, FileDialogAcceptVetoedByItsPanel) {
  test_support::ScratchFolder const scratch;
  dialog_scenarios::FileDialogAcceptVetoedByItsPanel(scratch / "file_dialog");
}

TEST_F(QtDialogs, SaveDialogTakesANewName) {
  test_support::ScratchFolder const scratch;
  dialog_scenarios::SaveDialogTakesANewName(scratch / "save_dialog");
}

TEST_F(QtDialogs, SaveDialogNamesTheChosenType) {
  test_support::ScratchFolder const scratch;
  dialog_scenarios::SaveDialogNamesTheChosenType(scratch / "typed_save");
}

// A file dialog without a title of the program's is named by the toolkit,
// in the program's language; a title of its own stays.
TEST_F(QtDialogs, FileDialogTitlesSpeakTheProgramsLanguage) {
  struct Case {
    BOOL open;
    const char* title;  // the program's, or none
    unsigned language;
    const char* shown;
  };
  const Case cases[] = {{TRUE, nullptr, 2052, "打开"},
                        {FALSE, nullptr, 2052, "另存为"},
                        {TRUE, nullptr, 1033, "Open"},
                        {FALSE, nullptr, 1033, "Save As"},
                        {TRUE, "导入", 1033, "导入"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    platform::SetUiLanguage(c.language);
    platform::ScriptedUi ui;
    CFileDialog dlg(c.open, "qmk", nullptr, OFN_HIDEREADONLY, "激光文件(*.qmk)|*.qmk||");
    if (c.title != nullptr) dlg.m_ofn.lpstrTitle = c.title;
    std::string shown;
    ui.FileDialog([&](platform::FileDialogDriver& f) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible())
          shown = d->windowTitle().toStdString();
      f.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, c.shown);
  }
  platform::SetUiLanguage(0);
}

// The file-type box shows each filter's patterns once, whether or not its
// description already names them.
TEST_F(QtDialogs, FileTypesNameTheirPatternsOnce) {
  platform::ScriptedUi ui;
  CFileDialog dlg(TRUE, "qmk", nullptr, OFN_HIDEREADONLY,
                  "激光文件(*.qmk)|*.qmk|Drawings (*.dxf;*.plt)|*.dxf;*.plt|All files|*.*||");
  QStringList shown;
  ui.FileDialog([&](platform::FileDialogDriver& f) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible())
        shown = d->nameFilters();
    f.Cancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, QStringList({"激光文件 (*.qmk)", "Drawings (*.dxf *.plt)", "All files (*.*)"}));
}

// A folder typed into the name box and confirmed is entered, in an open and
// a save dialog alike; the dialog stays open for the file in it.
TEST_F(QtDialogs, AFolderTypedInTheNameBoxIsEntered) {
  test_support::ScratchFolder const scratch;
  const std::filesystem::path folder = scratch / "typed_folder";
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "inner.qmk") << "x";
  for (const BOOL open : {TRUE, FALSE}) {
    SCOPED_TRACE(open ? "open" : "save");
    platform::ScriptedUi ui;
    CFileDialog dlg(open, "qmk", nullptr, OFN_HIDEREADONLY, "激光文件(*.qmk)|*.qmk||");
    const std::string initial = folder.string();
    dlg.m_ofn.lpstrInitialDir = initial.c_str();
    ui.FileDialog([&](platform::FileDialogDriver& f) {
      QLineEdit* name = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible())
          name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString((folder / "sub").string()));
      EXPECT_FALSE(f.Accept());
      EXPECT_EQ(f.ShownFolder(), folder / "sub");
      f.SelectFile(open ? "inner.qmk" : "new.qmk");
      EXPECT_TRUE(f.Accept());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), (folder / "sub" / (open ? "inner.qmk" : "new.qmk")).string());
  }
}

TEST_F(QtDialogs, WidgetsSitAtTheirDialogUnitRectanglesAndShowChineseCaptions) {
  const platform::DialogTemplate* t = nullptr;
  HWND d = ShowScenarioDialog(t);
  ASSERT_NE(d, nullptr);
  SetDlgItemText(d, 1001, "2.5");
  SetDlgItemText(d, 1005, "作业一");
  CheckDlgButton(d, 1006, BST_CHECKED);
  CheckRadioButton(d, 1007, 1009, 1008);
  for (const platform::ControlTemplate& c : t->controls) {
    // Drop-down combos are one line high (12 units); everything else is the template's.
    const bool drops = c.class_name == WC_COMBOBOX;
    RECT want{c.x, c.y, c.x + c.cx, c.y + (drops ? 12 : c.cy)};
    MapDialogRect(d, &want);
    const RECT got = platform::qt::WidgetRect(GetDlgItem(d, c.id));
    EXPECT_EQ(got.left, want.left) << c.id;
    EXPECT_EQ(got.top, want.top) << c.id;
    EXPECT_EQ(got.right - got.left, want.right - want.left) << c.id;
    EXPECT_EQ(got.bottom - got.top, want.bottom - want.top) << c.id;
  }
  const RECT whole = platform::qt::WidgetRect(d);
  EXPECT_EQ(whole.right - whole.left, (t->cx * 7 + 2) / 4);
  const auto shot = platform::ProgramFolder() / "screenshots" / "dialog_3001.png";
  std::filesystem::create_directories(shot.parent_path());
  ASSERT_TRUE(platform::qt::SaveScreenshot(d, shot));
  QImage image(QString::fromStdString(shot.string()));
  EXPECT_EQ(image.width(), whole.right - whole.left);
  // Captions were drawn: the label's area is not one flat colour.
  const RECT label = platform::qt::WidgetRect(GetDlgItem(d, 1000));
  const QRgb first = image.pixel(label.left + 1, label.top + 1);
  bool inked = false;
  for (int y = label.top; y < label.bottom && !inked; ++y)
    for (int x = label.left; x < label.right; ++x) inked = inked || image.pixel(x, y) != first;
  EXPECT_TRUE(inked);
  DestroyWindow(d);
}

// The line edit takes typing itself: each typed character is first offered
// to the edit's typing filter, which sees the model's text and selection as
// the widget has them.
TEST_F(QtDialogs, TypedCharactersPassTheEditsFilter) {
  const platform::DialogTemplate* t = nullptr;
  HWND d = ShowScenarioDialog(t);
  ASSERT_NE(d, nullptr);
  HWND edit = GetDlgItem(d, 1001);
  SetDlgItemText(d, 1001, "2.5");
  QLineEdit* line = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* e = qobject_cast<QLineEdit*>(w); e != nullptr && e->text() == "2.5") line = e;
  ASSERT_NE(line, nullptr);
  // Digits anywhere; '-' only with the selection at the start.
  platform::SetCharFilter(edit, [](HWND h, UINT c) {
    DWORD start = 1, end = 1;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return !(c >= '0' && c <= '9') && !(c == '-' && start == 0);
  });
  auto type = [line](Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(line, &press);
  };
  line->setCursorPosition(3);
  type(Qt::Key_X, "x");
  type(Qt::Key_Minus, "-");
  type(Qt::Key_7, "7");
  line->setCursorPosition(0);
  type(Qt::Key_Minus, "-");
  EXPECT_EQ(line->text(), "-2.57");
  EXPECT_EQ(platform::WindowText(edit), "-2.57") << "the model follows";
  platform::SetCharFilter(edit, {});
  type(Qt::Key_X, "x");
  EXPECT_EQ(line->text(), "-x2.57") << "no filter, no refusal";
  DestroyWindow(d);
}

// A number the program puts into a narrow edit shows from its first digits,
// not scrolled to its last ones.
TEST_F(QtDialogs, AProgramsTextShowsFromItsStart) {
  const platform::DialogTemplate* t = nullptr;
  HWND d = ShowScenarioDialog(t);
  ASSERT_NE(d, nullptr);
  SetDlgItemText(d, 1001, "83.5355336741181");
  QLineEdit* line = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* e = qobject_cast<QLineEdit*>(w); e != nullptr && e->text() == "83.5355336741181")
      line = e;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->cursorPosition(), 0);
  DestroyWindow(d);
}

}  // namespace

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "loop_scenarios.h"
#include "platform/gdi/gdi.h"

namespace {

using ::testing::ElementsAre;

TEST_F(QtDialogs, TimerOrderWithASteppedClock) {
  loop_scenarios::TimerOrderWithASteppedClock();
}

TEST_F(QtDialogs, WorkerThreadMessagesArriveInOrder) {
  loop_scenarios::WorkerThreadMessagesArriveInOrder();
}

TEST_F(QtDialogs, TurnHoldsTheQueueAndTakesEscape) {
  loop_scenarios::TurnHoldsTheQueueAndTakesEscape();
}

// On Qt a person's keys and clicks go nowhere during the turn; the
// Esc key among them is reported; after the turn input reaches windows again.
TEST_F(QtDialogs, TurnSwallowsQtInputAndSeesEscape) {
  platform::ClearMessageQueue();
  std::vector<UINT> got;
  HWND w = CreateWindowEx(0, WC_DIALOG, "turn", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                          nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  QWidget* widget = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == "turn") widget = top;
  ASSERT_NE(widget, nullptr);
  const auto post_input = [widget](int key) {
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  };
  int seen = 0;
  struct Counter : QObject {
    int* seen;
    explicit Counter(int* s) : seen(s) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) ++*seen;
      return false;
    }
  } counter(&seen);
  widget->installEventFilter(&counter);
  post_input(Qt::Key_A);
  EXPECT_FALSE(platform::PaintHoldingInput());
  post_input(Qt::Key_Escape);
  EXPECT_TRUE(platform::PaintHoldingInput());
  EXPECT_EQ(seen, 0);
  post_input(Qt::Key_B);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, 2);
  widget->removeEventFilter(&counter);
  DestroyWindow(w);
  platform::ClearMessageQueue();
}

TEST_F(QtDialogs, RealTimersFireThroughTheQtLoop) {
  platform::ClearMessageQueue();
  int ticks = 0;
  HWND w = platform::CreateHeadlessWindow(10, 10, [&](HWND h, UINT m, WPARAM, LPARAM) {
    if (m == WM_TIMER && ++ticks == 3) {
      KillTimer(h, 9);
      PostQuitMessage(0);
    }
    return LRESULT{0};
  });
  SetTimer(w, 9, 5, nullptr);
  EXPECT_EQ(platform::RunMessageLoop(10000), 0);
  EXPECT_EQ(ticks, 3);
  DestroyWindow(w);
}

struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool operator==(const Seen&) const = default;
};

TEST_F(QtDialogs, SurfacesShowPixelExactAndInputBecomesMessages) {
  std::vector<Seen> seen;
  HWND w = platform::CreateHeadlessWindow(
      64, 48,
      [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_PAINT) {
          PAINTSTRUCT ps{};
          HDC dc = BeginPaint(h, &ps);
          HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 10, 30));
          HGDIOBJ old = SelectObject(dc, pen);
          MoveToEx(dc, 3, 5, nullptr);
          LineTo(dc, 60, 40);
          SelectObject(dc, old);
          DeleteObject(pen);
          EndPaint(h, &ps);
        } else if (m != WM_SETCURSOR) {
          seen.push_back({m, wp, lp});
        }
        return LRESULT{0};
      },
      POINT{100, 50});
  QWidget* widget = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->size() == QSize(64, 48)) widget = top;
  ASSERT_NE(widget, nullptr);
  InvalidateRect(w, nullptr, TRUE);
  const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> model = platform::ClientPixels(w, &width, &height);
  ASSERT_EQ(shown.width(), width);
  ASSERT_EQ(shown.height(), height);
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      differ += shown.pixel(x, y) != model[static_cast<std::size_t>(y) * width + x] ? 1 : 0;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(model[5 * 64 + 3], 0xFFC80A1Eu);  // the line's first pixel: drawn, not white

  seen.clear();
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(widget, &e);
  };
  mouse(QEvent::MouseButtonPress, {10, 12}, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, {20, 22}, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {30, 32}, Qt::LeftButton, Qt::NoButton);
  QWheelEvent wheel(QPointF(5, 6), QPointF(widget->mapToGlobal(QPoint(5, 6))), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
  std::vector<Seen> input;
  for (const Seen& s : seen)
    if (s.message >= WM_MOUSEFIRST && s.message <= WM_MOUSEWHEEL) input.push_back(s);
  EXPECT_THAT(input,
              ElementsAre(Seen{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 12)},
                          Seen{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 22)},
                          Seen{WM_LBUTTONUP, 0, MAKELPARAM(30, 32)},
                          Seen{WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -120), MAKELPARAM(105, 56)}));
  widget->resize(80, 30);
  QCoreApplication::processEvents();
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 80);
  EXPECT_EQ(client.bottom, 30);
  EXPECT_EQ(seen.back(), (Seen{WM_SIZE, 0, MAKELPARAM(80, 30)}));
  platform::ResetKeyState();
  DestroyWindow(w);
}

}  // namespace

#include <QDockWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "frame_scenarios.h"

namespace {

TEST_F(QtDialogs, FrameUpdateHandlersTickAndGrey) {
  frame_scenarios::UpdateHandlersTickAndGrey();
}

TEST_F(QtDialogs, FrameDockPaneClosedAndReopened) {
  frame_scenarios::DockPaneClosedAndReopened();
}

TEST_F(QtDialogs, FrameLayoutSavedAndRestored) {
  test_support::ScratchFolder const scratch;
  frame_scenarios::LayoutSavedAndRestored(scratch / "layout.ini");
}

// The frame shown, as its main window.
QMainWindow* Shown(platform::Frame& frame) {
  ShowWindow(frame.Window(), SW_SHOW);
  QMainWindow* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<QMainWindow*>(top); mw && mw->isVisible()) window = mw;
  return window;
}

QAction* BarAction(QMainWindow* window, const QString& text) {
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->text() == text) return a;
  return nullptr;
}

TEST_F(QtDialogs, FrameWidgetsShowTheModelAndTakeInput) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  QMainWindow* window = Shown(*frame);
  ASSERT_NE(window, nullptr);
  bool selection = false;
  std::vector<std::string> ran;
  frame->Actions().OnCommand(32865, [&] { ran.push_back("rotate"); });
  frame->Actions().OnUpdate(32865, [&](platform::CommandUi& ui) { ui.Enable(selection); });
  frame->Actions().OnNotify(32799, kBarEditCommit,
                            [&] { ran.push_back("x=" + frame->EditText(32799)); });
  platform::PumpMessages();
  QAction* rotate = BarAction(window, "旋转");
  ASSERT_NE(rotate, nullptr);
  EXPECT_FALSE(rotate->isEnabled());
  selection = true;
  platform::PumpMessages();
  EXPECT_TRUE(rotate->isEnabled());
  rotate->trigger();
  QLineEdit* x = nullptr;
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (e->width() == 48) x = e;
  ASSERT_NE(x, nullptr);
  x->setText("7.25");
  emit x->returnPressed();
  // A key on the client window goes through the frame's accelerators first.
  frame->Actions().AddAccelerator({FVIRTKEY | FCONTROL, 'R', 32865});
  QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, "r");
  QApplication::sendEvent(window->centralWidget(), &key);
  platform::ResetKeyState();
  EXPECT_THAT(ran, ElementsAre("rotate", "x=7.25", "rotate"));
  frame->SetPaneText(218, " 设备已连接 ");
  bool shown = false;
  for (QWidget* w : window->statusBar()->findChildren<QWidget*>())
    if (auto* b = qobject_cast<QPushButton*>(w); b && b->text() == " 设备已连接 ") shown = true;
  EXPECT_TRUE(shown);
  QDockWidget* order = window->findChild<QDockWidget*>("pane209");
  ASSERT_NE(order, nullptr);
  EXPECT_FALSE(order->isVisible());
  frame->ShowDock(209);
  EXPECT_TRUE(order->isVisible());
  order->close();  // a person closes it: the frame agrees
  EXPECT_TRUE(frame->IsDockClosed(209));
  EXPECT_FALSE(order->isVisible());
  QDockWidget* work = window->findChild<QDockWidget*>("pane1277");
  ASSERT_NE(work, nullptr);
  EXPECT_FALSE(work->features() & QDockWidget::DockWidgetClosable);
  work->close();  // refused
  EXPECT_FALSE(frame->IsDockClosed(1277));
  const auto shot = platform::ProgramFolder() / "screenshots" / "frame.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(platform::qt::SaveScreenshot(frame->Window(), shot));
}

// A pop-up menu asked for at a point of a docked window opens at that point
// on the desktop: the dock is laid out by Qt, not where the model puts it.
TEST_F(QtDialogs, PopupMenuOfADockedWindowOpensWhereItWasAskedFor) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  HWND panel = nullptr;
  frame->about_to_show = [&](platform::DockPane& pane) {
    if (pane.id != 209) return;
    panel = CreateWindowEx(0, WC_DIALOG, "order", WS_CHILD, 0, 0, 180, 200, frame->Window(),
                           nullptr, nullptr, nullptr);
    frame->AttachToDock(209, panel);
  };
  QMainWindow* window = Shown(*frame);
  ASSERT_NE(window, nullptr);
  frame->ShowDock(209);
  ASSERT_NE(panel, nullptr);
  QCoreApplication::processEvents();
  auto* dock = window->findChild<QDockWidget*>("pane209");
  ASSERT_NE(dock, nullptr);
  QWidget* panel_widget = dock->widget();
  ASSERT_NE(panel_widget, nullptr);
  const QPoint expected = panel_widget->mapToGlobal(QPoint(12, 9));
  POINT at{12, 9};
  ClientToScreen(panel, &at);
  QPoint opened(-1, -1);
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      opened = popup->pos();
      popup->close();
    }
  });
  HMENU menu = LoadMenu(nullptr, 228);
  ASSERT_NE(menu, nullptr);
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, panel, nullptr);
  DestroyMenu(menu);
  EXPECT_EQ(opened, expected);
}

// A bar edit hands its text over on Return and when the focus leaves it
// after a person typed into it; the program's own refills and a focus
// passing through without a change hand nothing over.
TEST_F(QtDialogs, ABarEditCommitsOnReturnAndWhenLeftAfterTyping) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  QMainWindow* window = Shown(*frame);
  ASSERT_NE(window, nullptr);
  std::vector<std::string> ran;
  frame->Actions().OnNotify(32799, kBarEditCommit,
                            [&] { ran.push_back("x=" + frame->EditText(32799)); });
  frame->Actions().OnUpdate(32799, [](platform::CommandUi& ui) { ui.Enable(true); });
  platform::PumpMessages();
  QLineEdit* x = nullptr;
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (e->width() == 48) x = e;
  ASSERT_NE(x, nullptr);
  auto leave = [x] {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(x, &out);
  };
  x->selectAll();
  x->insert("12.5");  // as typed
  leave();
  leave();  // nothing typed since
  x->setText("3");  // the program's own refill
  leave();
  x->selectAll();
  x->insert("4");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(x, &enter);
  leave();  // already handed over by Return
  EXPECT_THAT(ran, ElementsAre("x=12.5", "x=4"));
}

// Texts changed in the model after the frame was built reach the widgets:
// pop-up captions at every level, bar and dock titles, tool tips; a person
// closing or minimising the window goes back to the model.
TEST_F(QtDialogs, FrameCaptionsTitlesAndStateFollowTheModel) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  QMainWindow* window = Shown(*frame);
  ASSERT_NE(window, nullptr);
  HMENU menu = frame->Menu();
  ModifyMenu(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(GetSubMenu(menu, 0)),
             "Edit");
  ModifyMenu(menu, 32865, MF_BYCOMMAND | MF_STRING, 32865, "Rotate");
  frame->MenuChanged();
  ASSERT_EQ(window->menuBar()->actions().size(), 1);
  QAction* top = window->menuBar()->actions()[0];
  EXPECT_EQ(top->text(), "Edit");
  bool rotate_named = false;
  for (QAction* a : top->menu()->actions()) rotate_named |= a->text() == "Rotate";
  EXPECT_TRUE(rotate_named);
  frame->SetBarTitle(130, "Modify");
  frame->SetBarTitle(130, "Change");
  EXPECT_EQ(window->findChild<QToolBar*>("bar130")->windowTitle(), "Change");
  frame->SetDockTitle(1277, "Work");
  EXPECT_EQ(window->findChild<QDockWidget*>("pane1277")->windowTitle(), "Work");
  frame->SetControlTooltip(32865, "Rotate the selection");
  EXPECT_EQ(BarAction(window, "旋转")->toolTip(), "Rotate the selection");
  frame->SetPaneTooltip(218, "Application Logo");
  bool tip = false;
  for (QWidget* w : window->statusBar()->findChildren<QPushButton*>())
    tip |= w->toolTip() == "Application Logo";
  EXPECT_TRUE(tip);

  ShowWindow(frame->Window(), SW_MINIMIZE);
  EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
  window->setWindowState(Qt::WindowMaximized);  // a person
  EXPECT_TRUE(IsZoomed(frame->Window()));
  EXPECT_FALSE(IsIconic(frame->Window()));
  int closes = 0;
  platform::SubclassWindow(frame->Window(), [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CLOSE) ++closes;
    return m == WM_CLOSE ? 0 : DefWindowProc(h, m, w, l);
  });
  window->close();  // asks the model, which keeps the window here
  platform::PumpMessages();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(IsWindow(frame->Window()));
}

// Items put into a menu after the frame was built (a list of recent files)
// and taken out again show as the model has them, and run their commands,
// also when the command chosen changes the menu it came from.
TEST_F(QtDialogs, MenuItemsAddedAndRemovedLaterFollowTheModel) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  QMainWindow* window = Shown(*frame);
  ASSERT_NE(window, nullptr);
  const auto shown = [window] {
    std::vector<std::string> out;
    for (QAction* a : window->menuBar()->actions()[0]->menu()->actions())
      out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return out;
  };
  HMENU edit = GetSubMenu(frame->Menu(), 0);
  InsertMenu(edit, 1, MF_BYPOSITION | MF_STRING, 57616, "&1 a.dxf");
  InsertMenu(edit, 2, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  frame->MenuChanged();
  EXPECT_EQ(shown(), (std::vector<std::string>{"手动排序", "&1 a.dxf", "-", "旋转"}));

  // The chosen item takes itself out of the menu.
  int chosen = 0;
  int rotated = 0;
  frame->Actions().OnCommand(57616, [&] {
    ++chosen;
    DeleteMenu(edit, 57616, MF_BYCOMMAND);
    frame->MenuChanged();
  });
  frame->Actions().OnCommand(32865, [&] { ++rotated; });
  for (QAction* a : window->menuBar()->actions()[0]->menu()->actions())
    if (a->text() == "&1 a.dxf") a->trigger();
  QApplication::processEvents();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"手动排序", "-", "旋转"}));
  for (QAction* a : window->menuBar()->actions()[0]->menu()->actions())
    if (a->text() == "旋转") a->trigger();
  EXPECT_EQ(rotated, 1) << "the items built again run their commands";
}

}  // namespace

#include <QLabel>
#include <QStyle>

#include "platform/resources/resources.h"

namespace {

TEST_F(QtDialogs, AControlDrawnThroughADcShowsItsPixels) {
  HWND top = CreateWindowEx(0, WC_DIALOG, "preview", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, nullptr,
                            nullptr, nullptr, nullptr);
  HWND area = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 4, 4, 100, 80,
                             top, reinterpret_cast<HMENU>(std::intptr_t{1272}), nullptr, nullptr);
  HDC dc = GetDC(area);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{10, 10, 30, 20};
  FillRect(dc, &r, red);
  DeleteObject(red);
  ReleaseDC(area, dc);
  QLabel* label = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    for (QLabel* l : t->findChildren<QLabel*>())
      if (l->geometry() == QRect(4, 4, 100, 80)) label = l;
  ASSERT_NE(label, nullptr);
  const QImage shown = label->pixmap().toImage();
  ASSERT_EQ(shown.width(), 100);
  EXPECT_EQ(shown.pixel(15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 255, 255));
  DestroyWindow(top);
}

// An icon control given one of the system's signs shows it as the style
// draws it on its message boxes: the question mark beside a question, the
// information sign beside a success.
TEST_F(QtDialogs, AnIconControlShowsTheSystemsSignAsTheMessageBoxesDo) {
  HWND top = CreateWindowEx(0, WC_DIALOG, "signs", WS_POPUP | WS_VISIBLE, 0, 0, 200, 90, nullptr,
                            nullptr, nullptr, nullptr);
  struct Case {
    int id;
    int x;
    QStyle::StandardPixmap drawn;
  };
  const Case cases[] = {{IDI_QUESTION, 4, QStyle::SP_MessageBoxQuestion},
                        {IDI_INFORMATION, 60, QStyle::SP_MessageBoxInformation},
                        {IDI_WARNING, 116, QStyle::SP_MessageBoxWarning}};
  for (const Case& c : cases) {
    HWND sign = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_ICON, c.x, 4, 40, 40,
                               top, reinterpret_cast<HMENU>(std::intptr_t{20}), nullptr, nullptr);
    SendMessage(sign, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, c.id)), 0);
  }
  QApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QLabel* label = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      for (QLabel* l : t->findChildren<QLabel*>())
        if (l->geometry() == QRect(c.x, 4, 40, 40)) label = l;
    ASSERT_NE(label, nullptr);
    const QImage shown = label->pixmap().toImage();
    const int size = label->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, label);
    ASSERT_FALSE(shown.isNull()) << "no sign shown";
    const QImage drawn =
        label->style()->standardIcon(c.drawn, nullptr, label).pixmap(size, size).toImage();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              drawn.convertToFormat(QImage::Format_ARGB32));
  }
  DestroyWindow(top);
}

// The wheel its controls leave (a preview area shown by a label) reaches
// the dialog as WM_MOUSEWHEEL with the cursor in screen coordinates, so the
// dialog's handler can zoom what lies under the cursor. Qt hands the dialog
// such a wheel at its own position, which is what is sent here.
TEST_F(QtDialogs, ADialogHearsTheWheelItsControlsLeave) {
  HWND top = CreateWindowEx(0, WC_DIALOG, "wheel", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr,
                            nullptr, nullptr, nullptr);
  HWND area = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE, 4, 4, 100, 80, top,
                             reinterpret_cast<HMENU>(std::intptr_t{1390}), nullptr, nullptr);
  ASSERT_NE(area, nullptr);
  std::vector<Seen> seen;
  platform::SetWindowHandler(top, [&](HWND, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MOUSEWHEEL) seen.push_back({m, wp, lp});
    return LRESULT{0};
  });
  QWidget* dialog = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->windowTitle() == "wheel") dialog = t;
  ASSERT_NE(dialog, nullptr);
  for (int delta : {-120, 240}) {
    QWheelEvent e(QPointF(24, 34), QPointF(dialog->mapToGlobal(QPoint(24, 34))), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dialog, &e);
    EXPECT_TRUE(e.isAccepted());
  }
  POINT cursor{24, 34};
  ClientToScreen(top, &cursor);
  const LPARAM at = MAKELPARAM(cursor.x, cursor.y);
  EXPECT_THAT(seen, ElementsAre(Seen{WM_MOUSEWHEEL, MAKEWPARAM(0, -120), at},
                                Seen{WM_MOUSEWHEEL, MAKEWPARAM(0, 240), at}));
  DestroyWindow(top);
}

}  // namespace

#include <QAbstractItemView>
#include <QIcon>

#include "platform/controls/image_list.h"
#include "platform/resources/resources.h"

namespace {

// An icon view shows each item's picture from its large images above the
// name (the controller's file list); a report view given the same images
// shows none of them.
TEST_F(QtDialogs, AnIconViewShowsItsItemsPictures) {
  HWND top = CreateWindowEx(0, WC_DIALOG, "files", WS_POPUP | WS_VISIBLE, 0, 0, 200, 160, nullptr,
                            nullptr, nullptr, nullptr);
  platform::ImagePixels square{28, 28, std::vector<std::uint32_t>(28 * 28, 0xFF2060A0u)};
  HBITMAP picture = platform::CreateBitmapFromPixels(square);
  HIMAGELIST images = ImageList_Create(28, 28, ILC_COLOR32, 1, 1);
  ASSERT_EQ(ImageList_Add(images, picture, nullptr), 0);
  struct Case {
    DWORD view;
    bool pictured;
  };
  for (const Case c : {Case{LVS_ICON, true}, Case{LVS_REPORT, false}}) {
    SCOPED_TRACE(c.view);
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | c.view, 4, 4, 190, 150,
                               top, reinterpret_cast<HMENU>(std::intptr_t{1069}), nullptr, nullptr);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    if (c.view == LVS_REPORT) {
      LVCOLUMN column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 100;
      column.pszText = const_cast<char*>("name");
      SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    }
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = const_cast<char*>("part1");
    item.iImage = 0;
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    QAbstractItemView* view = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      for (QAbstractItemView* v : t->findChildren<QAbstractItemView*>())
        if (v->geometry() == QRect(4, 4, 190, 150)) view = v;
    ASSERT_NE(view, nullptr);
    const QModelIndex first = view->model()->index(0, 0);
    EXPECT_EQ(view->model()->data(first).toString(), "part1");
    const QIcon icon = view->model()->data(first, Qt::DecorationRole).value<QIcon>();
    ASSERT_EQ(!icon.isNull(), c.pictured);
    if (c.pictured) {
      const QImage shown = icon.pixmap(28, 28).toImage();
      EXPECT_EQ(shown.pixel(14, 14), 0xFF2060A0u);
    }
    DestroyWindow(list);
  }
  ImageList_Destroy(images);
  DeleteObject(picture);
  DestroyWindow(top);
}

// A dialog with an icon view of four files (the controller's file list),
// and the view Qt shows for it, laid out.
struct FourIcons {
  FourIcons() {
    top = CreateWindowEx(0, WC_DIALOG, "files", WS_POPUP | WS_VISIBLE, 0, 0, 300, 160, nullptr,
                         nullptr, nullptr, nullptr);
    list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_AUTOARRANGE,
                          4, 4, 290, 150, top, reinterpret_cast<HMENU>(std::intptr_t{1069}),
                          nullptr, nullptr);
    for (const char* name : {"f0", "f1", "f2", "f3"}) {
      LVITEM item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
      item.pszText = const_cast<char*>(name);
      SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    for (QWidget* t : QApplication::topLevelWidgets())
      for (QAbstractItemView* v : t->findChildren<QAbstractItemView*>())
        if (v->geometry() == QRect(4, 4, 290, 150)) view = v;
    if (view != nullptr) view->doItemsLayout();
  }
  ~FourIcons() { DestroyWindow(top); }
  FourIcons(const FourIcons&) = delete;
  FourIcons& operator=(const FourIcons&) = delete;
  QPoint Centre(int row) const { return view->visualRect(view->model()->index(row, 0)).center(); }
  HWND top = nullptr;
  HWND list = nullptr;
  QAbstractItemView* view = nullptr;
};

// Ctrl held with a click on an icon adds its item to the selection the model
// keeps, and the view shows every row of it.
TEST_F(QtDialogs, ACtrlClickOnAnIconAddsItToTheSelection) {
  FourIcons icons;
  ASSERT_NE(icons.view, nullptr);
  HWND list = icons.list;
  QAbstractItemView* view = icons.view;
  auto click = [&](int row, Qt::KeyboardModifiers keys) {
    const QPointF at = icons.Centre(row);
    const QPointF global = view->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        keys);
    QApplication::sendEvent(view->viewport(), &release);
  };
  click(1, Qt::NoModifier);
  click(3, Qt::ControlModifier);
  platform::ResetKeyState();
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 2);
  click(2, Qt::NoModifier);
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1) << "a plain click selects one";
}

// A right click on an icon reaches the parent at the place it was made in
// the list, whichever row the icon holds: a menu opened there comes up under
// the mouse, not where the row would stand in a report.
TEST_F(QtDialogs, ARightClickOnAnIconReachesTheParentWhereItWasMade) {
  FourIcons icons;
  ASSERT_NE(icons.view, nullptr);
  QAbstractItemView* view = icons.view;
  NMITEMACTIVATE seen{};
  int clicks = 0;
  platform::SubclassWindow(icons.top, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == static_cast<UINT>(NM_RCLICK)) {
      seen = *reinterpret_cast<NMITEMACTIVATE*>(l);
      ++clicks;
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  });
  const QPoint pos = icons.Centre(3);
  emit view->customContextMenuRequested(pos);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seen.iItem, 3);
  EXPECT_EQ(QPoint(seen.ptAction.x, seen.ptAction.y), view->viewport()->mapTo(view, pos));
}

}  // namespace
