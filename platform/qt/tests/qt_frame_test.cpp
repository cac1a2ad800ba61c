// The main frame's pop-up menus, mouse capture and the saved arrangement of
// bars and docks on the Qt backend (offscreen).
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "frame_scenarios.h"
#include "platform/gdi/gdi.h"
#include "platform_qt/qt_backend.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

class QtFrameWindows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::qt::InstallOffscreen()); }
  void TearDown() override {
    ReleaseCapture();
    platform::ResetKeyState();
    platform::qt::Uninstall();
  }
};

QMainWindow* ShownMainWindow() {
  QMainWindow* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<QMainWindow*>(top); mw && mw->isVisible()) window = mw;
  return window;
}

QWidget* ShownTopLevel(QSize size) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->size() == size) return top;
  return nullptr;
}

TEST_F(QtFrameWindows, PopupMenuUpdatedThenChosen) {
  frame_scenarios::PopupMenuUpdatedThenChosen();
}

// The status bar's progress: hidden until shown, then its part and text as
// the frame holds them (the part clamped), and hidden again.
TEST_F(QtFrameWindows, StatusProgressShowsPartAndTextUntilHidden) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  std::vector<platform::FramePart> told;
  const auto backend_observer = frame->observer;
  frame->observer = [&](platform::FramePart part, UINT id) {
    told.push_back(part);
    backend_observer(part, id);
  };
  ShowWindow(frame->Window(), SW_SHOW);
  QMainWindow* window = ShownMainWindow();
  ASSERT_NE(window, nullptr);
  auto* bar = window->findChild<QProgressBar*>("statusProgress");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  frame->ShowProgress("Reading drawing...", 40);
  frame->ShowProgress("Reading drawing...", 40);  // no change, nothing told
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->value(), 40);
  EXPECT_EQ(bar->text().toStdString(), "Reading drawing...  40%");
  frame->ShowProgress("Writing file...", 250);
  EXPECT_EQ(frame->Progress().percent, 100);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_TRUE(bar->text().startsWith("Writing file..."));
  frame->HideProgress();
  frame->HideProgress();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(frame->Progress().visible);
  EXPECT_EQ(told.size(), 3u);
}

// The menu bar's mirror of the frame's menu, as built: every item's text,
// grey and check as the menu holds them, in pop-ups inside pop-ups too.
TEST_F(QtFrameWindows, TheMenuMirrorShowsEachItemsStateOnceBuilt) {
  std::string error;
  auto parsed = platform::ParseResources(R"(
menu 3103
  popup "文件"
    item 101 "新建" grayed
    popup "最近"
      item 102 "甲"
      item 103 "乙" checked
      popup "更多"
        item 104 "丙" grayed
      end
    end
  end
  popup "查看"
    item 105 "网格" checked
  end
end
)",
                                         &error);
  ASSERT_TRUE(parsed) << error;
  for (auto& m : parsed->menus) platform::RegisterMenuTemplate(m);
  platform::FrameDescription description = frame_scenarios::Description();
  description.menu_id = 3103;
  auto frame = platform::Frame::Create(description);
  ASSERT_NE(frame, nullptr);
  ShowWindow(frame->Window(), SW_SHOW);
  QMainWindow* window = ShownMainWindow();
  ASSERT_NE(window, nullptr);
  std::vector<std::string> shown;
  std::function<void(QMenu*, const std::string&)> walk = [&](QMenu* menu, const std::string& path) {
    for (QAction* a : menu->actions()) {
      const std::string name = path + a->text().toStdString();
      shown.push_back(name + (a->isEnabled() ? "" : " grey") + (a->isChecked() ? " checked" : ""));
      if (a->menu() != nullptr) walk(a->menu(), name + "/");
    }
  };
  for (QAction* top : window->menuBar()->actions())
    if (top->menu() != nullptr) walk(top->menu(), top->text().toStdString() + "/");
  EXPECT_THAT(shown, ElementsAre("文件/新建 grey", "文件/最近", "文件/最近/甲", "文件/最近/乙 checked",
                                 "文件/最近/更多", "文件/最近/更多/丙 grey", "查看/网格 checked"));
}

// A person clicking the pop-up's tool button: Qt drops the real menu right
// below it, filled from the frame's menu, and the item picked runs.
TEST_F(QtFrameWindows, ThePopupsToolButtonDropsItsMenuBelowIt) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  ShowWindow(frame->Window(), SW_SHOW);
  QMainWindow* window = ShownMainWindow();
  ASSERT_NE(window, nullptr);
  int layer = 0;
  frame->Actions().OnCommandRange(32874, 32876,
                                  [&](UINT id) { layer = static_cast<int>(id - 32874); });
  frame->Actions().OnUpdate(32875, [](platform::CommandUi& ui) { ui.Enable(false); });
  QToolBar* bar = window->findChild<QToolBar*>("bar130");
  ASSERT_NE(bar, nullptr);
  QToolButton* button = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == "图层") button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->menu(), nullptr);
  EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);

  QRect dropped;
  std::vector<std::pair<QString, bool>> items;
  QTimer pick;  // runs inside the menu's own loop
  pick.setSingleShot(true);
  QObject::connect(&pick, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    dropped = menu->geometry();
    for (QAction* a : menu->actions()) items.emplace_back(a->text(), a->isEnabled());
    for (QAction* a : menu->actions())
      if (a->data().toUInt() == 32876) a->trigger();
    menu->hide();
  });
  pick.start(0);
  button->click();
  EXPECT_EQ(layer, 2);
  EXPECT_THAT(items,
              ElementsAre(std::pair{QString("图层0"), true}, std::pair{QString("图层1"), false},
                          std::pair{QString("图层2"), true}));
  EXPECT_EQ(dropped.topLeft(), button->mapToGlobal(QPoint(0, button->height())));
}

// The frame's client area sits below the menu and the bars, beside the
// docks: its point (0, 0) on the screen is where Qt's layout put it, so that
// what is placed by the view's corner or at a point of it lands there.
TEST_F(QtFrameWindows, TheClientAreaKnowsWhereItSitsOnTheScreen) {
  auto frame = platform::Frame::Create(frame_scenarios::Description());
  ASSERT_NE(frame, nullptr);
  ShowWindow(frame->Window(), SW_SHOW);
  QMainWindow* window = ShownMainWindow();
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  QWidget* client = window->centralWidget();
  ASSERT_NE(client, nullptr);
  const QPoint expected = client->mapTo(window, QPoint(0, 0));
  ASSERT_GT(expected.y(), 0) << "below the menu and the bars";
  POINT corner{0, 0};
  ClientToScreen(frame->Client(), &corner);
  RECT main{};
  GetWindowRect(frame->Window(), &main);
  EXPECT_EQ(corner.x - main.left, expected.x());
  EXPECT_EQ(corner.y - main.top, expected.y());
}

// What the window system delivers to a top-level window, at `local` in it.
void WindowMouse(QWidget* top, QEvent::Type type, QPoint local, Qt::MouseButton button,
                 Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(top->mapToGlobal(local)), button,
                held, Qt::NoModifier);
  QApplication::sendEvent(top->windowHandle(), &e);
}

struct Heard {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool operator==(const Heard&) const = default;
};

platform::WindowHandler Recorder(std::vector<Heard>& into, bool capture_on_press) {
  return [&into, capture_on_press](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if ((m >= WM_MOUSEFIRST && m <= WM_MOUSEWHEEL) || m == WM_CAPTURECHANGED)
      into.push_back({m, w, l});
    if (capture_on_press && m == WM_LBUTTONDOWN) SetCapture(h);
    return 0;
  };
}

LPARAM At(QPoint p) {
  return MAKELPARAM(p.x(), p.y());
}

// A drag that leaves its window, over another window of the program, still
// reaches it in its own client coordinates and ends with the button-up; with
// capture kept, moves without a button reach it too. Another window taking
// capture, or a pop-up menu opening, tells the one that had it.
TEST_F(QtFrameWindows, CaptureSendsTheMouseToItsWindowUntilTakenAway) {
  std::vector<Heard> a_seen, b_seen;
  HWND a = platform::CreateHeadlessWindow(100, 80, Recorder(a_seen, true), POINT{10, 10});
  HWND b = platform::CreateHeadlessWindow(120, 90, Recorder(b_seen, false), POINT{300, 10});
  QWidget* wa = ShownTopLevel(QSize(100, 80));
  QWidget* wb = ShownTopLevel(QSize(120, 90));
  ASSERT_NE(wa, nullptr);
  ASSERT_NE(wb, nullptr);
  ASSERT_NE(wa->windowHandle(), nullptr);
  ASSERT_NE(wb->windowHandle(), nullptr);
  auto in_a = [&](QPoint over_b) { return wa->mapFromGlobal(wb->mapToGlobal(over_b)); };

  WindowMouse(wa, QEvent::MouseButtonPress, {10, 12}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), a);
  WindowMouse(wb, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::LeftButton);
  WindowMouse(wb, QEvent::MouseButtonRelease, {6, 7}, Qt::LeftButton, Qt::NoButton);
  WindowMouse(wb, QEvent::MouseMove, {1, 1}, Qt::NoButton, Qt::NoButton);
  EXPECT_THAT(a_seen, ElementsAre(Heard{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 12)},
                                  Heard{WM_MOUSEMOVE, MK_LBUTTON, At(in_a({5, 5}))},
                                  Heard{WM_LBUTTONUP, 0, At(in_a({6, 7}))},
                                  Heard{WM_MOUSEMOVE, 0, At(in_a({1, 1}))}));
  EXPECT_EQ(in_a({5, 5}), QPoint(295, 5)) << "outside its own client area";
  EXPECT_TRUE(b_seen.empty());

  a_seen.clear();
  SetCapture(b);
  EXPECT_THAT(a_seen, ElementsAre(Heard{WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(b)}));
  WindowMouse(wa, QEvent::MouseMove, {2, 3}, Qt::NoButton, Qt::NoButton);
  EXPECT_THAT(b_seen, ElementsAre(Heard{WM_MOUSEMOVE, 0,
                                        At(wb->mapFromGlobal(wa->mapToGlobal(QPoint(2, 3))))}));
  EXPECT_EQ(a_seen.size(), 1u);

  b_seen.clear();
  QMenu menu;
  menu.addAction("x");
  menu.popup(QPoint(0, 0));  // a menu takes the mouse
  EXPECT_THAT(b_seen, ElementsAre(Heard{WM_CAPTURECHANGED, 0, 0}));
  EXPECT_EQ(GetCapture(), nullptr);
  menu.hide();

  b_seen.clear();
  WindowMouse(wa, QEvent::MouseMove, {4, 4}, Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(b_seen.empty()) << "released: the mouse goes where it is again";
  EXPECT_EQ(a_seen.back(), (Heard{WM_MOUSEMOVE, 0, MAKELPARAM(4, 4)}));
  DestroyWindow(a);
  DestroyWindow(b);
}

// A window that shows no surface of its own (a dialog) gets the mouse while
// it holds capture too; capture held by a window that goes away ends with it.
TEST_F(QtFrameWindows, ADialogHoldsCaptureUntilItGoes) {
  std::vector<Heard> dialog_seen, b_seen;
  HWND dialog = CreateWindowEx(0, WC_DIALOG, "jog", WS_POPUP, 10, 10, 70, 50, nullptr, nullptr,
                               nullptr, nullptr);
  platform::SubclassWindow(dialog, Recorder(dialog_seen, false));
  ShowWindow(dialog, SW_SHOW);
  HWND b = platform::CreateHeadlessWindow(90, 60, Recorder(b_seen, false), POINT{200, 10});
  QWidget* wd = ShownTopLevel(QSize(70, 50));
  QWidget* wb = ShownTopLevel(QSize(90, 60));
  ASSERT_NE(wd, nullptr);
  ASSERT_NE(wb, nullptr);
  SetCapture(dialog);
  WindowMouse(wb, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton, Qt::LeftButton);
  WindowMouse(wb, QEvent::MouseButtonRelease, {3, 4}, Qt::LeftButton, Qt::NoButton);
  const LPARAM at = At(wd->mapFromGlobal(wb->mapToGlobal(QPoint(3, 4))));
  EXPECT_THAT(dialog_seen,
              ElementsAre(Heard{WM_LBUTTONDOWN, MK_LBUTTON, at}, Heard{WM_LBUTTONUP, 0, at}));
  EXPECT_TRUE(b_seen.empty());
  DestroyWindow(dialog);
  EXPECT_EQ(GetCapture(), nullptr);
  WindowMouse(wb, QEvent::MouseMove, {3, 4}, Qt::NoButton, Qt::NoButton);
  EXPECT_THAT(b_seen, ElementsAre(Heard{WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)}));
  DestroyWindow(b);
}

std::string ReadValue(const std::string& path, const char* section, const char* key) {
  std::vector<char> buffer(1 << 20);
  IniFile settings(path.c_str());
  const int n = settings.ReadRaw(section, key, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// The main window's own arrangement, which the frame's keys cannot hold (the
// order of bars in a line, a floating pane), survives a restart; a damaged
// value, or one another frame saved, is ignored and the frame's keys alone
// place the bars.
TEST_F(QtFrameWindows, TheArrangementSurvivesARestartAndDamageIsIgnored) {
  test_support::ScratchFolder const scratch;
  const auto file = scratch / "arrangement.ini";
  const std::string path = file.string();
  const char* section = "CommandBars4311";
  const char* key = "QtArrangement";
  // A person drags the Create bar to the top, in front of Modify, and floats
  // the order pane.
  auto rearrange_and_save = [&](const platform::FrameDescription& description,
                                const std::string& into) {
    auto frame = platform::Frame::Create(description);
    ShowWindow(frame->Window(), SW_SHOW);
    frame->ShowDock(209);
    QMainWindow* window = ShownMainWindow();
    window->insertToolBar(window->findChild<QToolBar*>("bar130"),
                          window->findChild<QToolBar*>("bar101"));
    if (auto* order = window->findChild<QDockWidget*>("pane209")) order->setFloating(true);
    IniFile settings(into.c_str());
    frame->SaveLayout(settings, section);
    EXPECT_EQ(frame->FindBar(101)->side, platform::DockSide::kTop)
        << "the frame follows the person";
  };
  struct Shown {
    std::unique_ptr<platform::Frame> frame;
    QMainWindow* window;
    bool create_first;  // the Create bar before Modify in the top line
    bool floating;
  };
  auto restart = [&]() {
    Shown s;
    s.frame = platform::Frame::Create(frame_scenarios::Description());
    ShowWindow(s.frame->Window(), SW_SHOW);
    IniFile settings(path.c_str());
    EXPECT_TRUE(s.frame->LoadLayout(settings, section));
    s.window = ShownMainWindow();
    QCoreApplication::processEvents();
    auto* create = s.window->findChild<QToolBar*>("bar101");
    auto* modify = s.window->findChild<QToolBar*>("bar130");
    EXPECT_EQ(s.window->toolBarArea(create), Qt::TopToolBarArea);
    EXPECT_EQ(s.frame->FindBar(101)->side, platform::DockSide::kTop);
    EXPECT_FALSE(s.frame->IsDockClosed(209));
    s.create_first = create->x() < modify->x();
    s.floating = s.window->findChild<QDockWidget*>("pane209")->isFloating();
    return s;
  };

  rearrange_and_save(frame_scenarios::Description(), path);
  const std::string saved = ReadValue(path, section, key);
  ASSERT_FALSE(saved.empty());
  {
    Shown s = restart();
    EXPECT_TRUE(s.create_first);
    EXPECT_TRUE(s.floating);
    EXPECT_TRUE(s.window->findChild<QDockWidget*>("pane209")->isVisible());
  }

  const auto other_file = scratch / "other.ini";
  platform::FrameDescription other = frame_scenarios::Description();
  other.docks.front().id = 1278;
  rearrange_and_save(other, other_file.string());
  const std::string foreign = ReadValue(other_file.string(), section, key);
  ASSERT_FALSE(foreign.empty());
  std::filesystem::remove(other_file);
  std::string damaged = saved;
  char& middle = damaged[damaged.size() / 2];
  middle = middle == 'A' ? 'B' : 'A';
  for (const std::string& bad : {damaged, foreign, saved.substr(0, saved.size() - 9),
                                 std::string("1,0,0,AAAA"), std::string("garbage")}) {
    IniFile(path.c_str()).WriteString(section, key, bad.c_str());
    Shown s = restart();
    EXPECT_FALSE(s.create_first) << bad;
    EXPECT_FALSE(s.floating) << bad;
  }
  std::filesystem::remove(file);
}

}  // namespace

namespace {

// Qt hands the desktop's locale to the C library when it starts; numbers
// written with printf and read with strtod must still use a decimal point,
// or a German desktop writes "12,5" into an edit the program cannot read
// back. Qt starts afresh in a child process with a German environment.
TEST(QtLocale, NumbersKeepTheirDecimalPointUnderADecimalCommaDesktop) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  std::setlocale(LC_ALL, saved.c_str());
  if (!german) GTEST_SKIP() << "no German locale";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        if (!platform::qt::InstallOffscreen()) std::_Exit(2);
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", 12.5);
        const bool point = std::string(text) == "12.50" && std::strtod("0.75", nullptr) == 0.75;
        std::_Exit(point ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
