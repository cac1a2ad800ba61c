/*
 * Implements the fixture shared by the program tests. SetUp installs Qt offscreen when asked,
 * keeps the screenshot folder under the real program folder, then moves the program, resource and
 * settings folders into the test's scratch folder and loads the resources. TearDown undoes those
 * steps and removes Qt last. The reading helpers ask Qt's widgets on Qt and the platform's own
 * windows and menus headless. StartProgram, EndProgram and CloseWindowAndRun bracket a running
 * program, with Settle between steps.
 */
#include "program_on_qt.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "cadcore/operation/operation.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/menus/menu.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "view/view/quelmark_view.h"

namespace app_test {

namespace fs = std::filesystem;

namespace {

// The program's main window on Qt (an earlier test's may still wait for
// deletion, hidden).
QMainWindow* ShownMainWindow() {
  // Later visible main windows replace earlier ones, so the last visible one is returned, or null
  // when none is visible.
  QMainWindow* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main != nullptr && main->isVisible())
      window = main;
  return window;
}

// Null when there is no shown window or `index` is outside the menu bar's items.
QMenu* ShownQtMenu(int index) {
  QMainWindow* window = ShownMainWindow();
  if (window == nullptr) return nullptr;
  const QList<QAction*> top = window->menuBar()->actions();
  return index >= 0 && index < top.size() ? top[index]->menu() : nullptr;
}

}  // namespace

std::string BackendName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Qt" : "Headless";
}

void ProgramOnQt::SetUp() {
  if (on_qt_) {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
  }
  // Asked before the override below, so that the pictures outlive the
  // scratch folder.
  shots_ = platform::ProgramFolder() / "screenshots";
  fs::create_directories(shots_);
  fs::create_directories(dir_ / "lng");
  for (const auto& e : fs::directory_iterator(fs::path(QUELMARK_RESOURCES) / "lng"))
    fs::copy_file(e.path(), dir_ / "lng" / e.path().filename());
  platform::SetProgramFolderOverride(dir_);
  platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
  // The third argument overwrites any value already set, so settings always land in the scratch
  // folder.
  setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
  setenv("LC_ALL", "C", 1);
  const std::vector<std::string> missing = LoadAndCheckProgramResources();
  // The message is built only when the assertion fails, that is when at least one name is listed.
  ASSERT_TRUE(missing.empty()) << missing.front();
}

// Clears queued messages first so none reaches the next test, and removes Qt only after the
// overrides and language state are reset.
void ProgramOnQt::TearDown() {
  platform::ClearMessageQueue();
  platform::SetProgramFolderOverride({});
  platform::SetResourceFolderOverride({});
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("LC_ALL");
  language::ForgetLanguageFiles();
  g_language_file.clear();
  if (on_qt_) platform::qt::Uninstall();
}

// Three rounds, because handling one batch can post more. Headless there is no QApplication, so
// only the platform's messages run.
void ProgramOnQt::Settle() {
  for (int i = 0; i < 3; ++i) {
    platform::PumpMessages();
    if (QCoreApplication::instance() != nullptr) QApplication::processEvents();
  }
}

void ProgramOnQt::Shot(HWND window, const std::string& name) {
  Settle();
  if (!on_qt_) return;
  EXPECT_TRUE(platform::qt::SaveScreenshot(window, shots_ / (name + ".png"))) << name;
}

std::string ProgramOnQt::ShownTitle(HWND frame) const {
  // Headless, the window's own text stands for the caption.
  if (!on_qt_) return platform::WindowText(frame);
  QMainWindow* window = ShownMainWindow();
  return window != nullptr ? window->windowTitle().toStdString() : std::string();
}

std::vector<std::string> ProgramOnQt::ShownMenu(platform::Frame& frame, int index) const {
  std::vector<std::string> out;
  if (on_qt_) {
    if (QMenu* menu = ShownQtMenu(index))
      for (QAction* a : menu->actions()) out.push_back(a->text().toStdString());
    return out;
  }
  for (const platform::MenuItemView& item :
       platform::MenuItems(GetSubMenu(frame.Menu(), index)))
    out.push_back(item.separator ? std::string() : item.text);
  return out;
}

// Only the first enabled or ungrayed item with exactly `item` as its text is chosen; otherwise
// nothing runs and the answer is false.
bool ProgramOnQt::ChooseShownMenuItem(platform::Frame& frame, int index, const std::string& item) {
  if (on_qt_) {
    QMenu* menu = ShownQtMenu(index);
    if (menu == nullptr) return false;
    for (QAction* a : menu->actions())
      if (a->text().toStdString() == item && a->isEnabled()) {
        a->trigger();
        return true;
      }
    return false;
  }
  for (const platform::MenuItemView& shown :
       platform::MenuItems(GetSubMenu(frame.Menu(), index)))
    if (!shown.separator && shown.text == item && !shown.grayed) {
      frame.ChooseMenuCommand(shown.command);
      return true;
    }
  return false;
}

void ProgramOnQt::ClickView(const Gk_Pt& at) {
  CQuelmarkView* view = g_pActiveView;
  if (view == nullptr) return;
  // The drawing point is mapped to view pixels and rounded to the nearest pixel. It is sent as a
  // move, then a press with MK_LBUTTON, then a release.
  const Gk_Pt p = at * view->m_operation.drawing_to_screen();
  const LPARAM pixel = MAKELPARAM(std::lround(p.x()), std::lround(p.y()));
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
    SendMessage(view->m_hWnd, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, pixel);
  Settle();
}

void ProgramOnQt::DrawRectangle(platform::Frame& frame, const Gk_Pt& a, const Gk_Pt& b) {
  // This command picks the rectangle tool; the two clicks give opposite corners.
  frame.ChooseMenuCommand(32795);
  ClickView(a);
  ClickView(b);
}

void ProgramOnQt::StartProgram(CQuelmarkApp& app, const std::vector<std::string>& args,
                               bool find_controller) {
  SetUpApplication(app);
  // With no link source, the program looks for no controller.
  if (!find_controller) app.m_linkSource = nullptr;
  // Scratch folder name, process id and a per-fixture start count, so each start in a test gets a
  // distinct single-instance name.
  const std::string name = scratch_.path().filename().string() + "-" +
                           std::to_string(getpid()) + "-" + std::to_string(++starts_);
  ASSERT_TRUE(app.InitInstance(args, name));
  Settle();
  ASSERT_NE(app.MainFrame(), nullptr);
  ASSERT_NE(g_pActiveView, nullptr);
}

void ProgramOnQt::EndProgram(CQuelmarkApp& app) {
  // The window may already be gone, so it is destroyed only when still valid.
  if (IsWindow(app.MainFrame()->GetSafeHwnd())) DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

int ProgramOnQt::CloseWindowAndRun(CQuelmarkApp& app) {
  platform::ScriptedUi ui;
  // Registered before closing, so a question about saving a modified drawing is answered No.
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });
  if (QMainWindow* window = on_qt_ ? ShownMainWindow() : nullptr)
    window->close();
  else
    PostMessage(app.MainFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
  return app.Run();
}

void ProgramOnQt::ChooseFile(platform::ScriptedUi& ui, const fs::path& folder,
                             const std::string& name) {
  // The folder and name are copied into the handler, which runs later when a file dialog opens.
  ui.FileDialog([folder, name](platform::FileDialogDriver& d) {
    d.ChangeFolder(folder);
    d.SelectFile(name);
    EXPECT_TRUE(d.Accept()) << name;
  });
}

}  // namespace app_test
