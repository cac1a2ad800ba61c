// Dialogs left open on Qt (offscreen): a dialog that blocks nothing is a
// dialog to the window manager, transient for the window it belongs to (its
// owner's window, else the main window) every time it shows, which keeps it
// in front of that window however that window is raised; and the box its
// button raises for the window behind it comes up over the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>

#include "modal_question_checks.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/message_box.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"

namespace {

constexpr int kGoButton = 1001;

constexpr char kLeftOpen[] = R"(
dialog 3703 "left open" 0 0 160 50
  style WS_POPUP|WS_CAPTION|WS_SYSMENU
  push 1001 "Go" 10 20 50 14 WS_TABSTOP
end
)";

class QtOwnedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    std::string error;
    auto parsed = platform::ParseResources(kLeftOpen, &error);
    ASSERT_TRUE(parsed) << error;
    template_ = parsed->dialogs.front();
    main_ = CreateWindowEx(0, WC_DIALOG, kMainTitle, WS_POPUP | WS_CAPTION, 100, 100, 700, 500,
                           nullptr, nullptr, nullptr, nullptr);
    platform::SetMainWindow(main_);
    // A pane docked in the main window, as the machine panel is.
    panel_ = CreateWindowEx(0, "", "", WS_CHILD | WS_VISIBLE, 500, 0, 200, 500, main_, nullptr,
                            nullptr, nullptr);
    ShowWindow(main_, SW_SHOW);
    QApplication::processEvents();
  }
  void TearDown() override {
    platform::SetMessageBoxHandler({});
    platform::SetMainWindow(nullptr);
    DestroyWindow(main_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    platform::qt::Uninstall();
  }
  // A dialog left open, owned by `owner`, whose Go button raises a box
  // named for the main window.
  HWND LeftOpen(HWND owner) {
    return platform::CreateDialogFromTemplate(
        template_, owner, [this](HWND, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
          if (message != WM_COMMAND || LOWORD(wparam) != kGoButton) return FALSE;
          MessageBox(main_, "通讯故障!", "", MB_OK);
          return TRUE;
        });
  }
  // The shown top-level widget titled `title` (another case's may wait for
  // deletion, hidden).
  static QWidget* Shown(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
  }
  static constexpr char kMainTitle[] = "the window the dialog belongs to";

  platform::DialogTemplate template_;
  HWND main_ = nullptr;
  HWND panel_ = nullptr;
};

TEST_F(QtOwnedDialogs, ADialogLeftOpenIsKeptOverTheWindowItBelongsToEachTimeItShows) {
  QWidget* const main = Shown(kMainTitle);
  ASSERT_NE(main, nullptr);
  struct Case {
    const char* what;
    HWND owner;
  };
  for (const Case& c : {Case{"owned by a pane of the main window", panel_},
                        Case{"made without an owner", nullptr}}) {
    SCOPED_TRACE(c.what);
    HWND dialog = LeftOpen(c.owner);
    ASSERT_NE(dialog, nullptr);
    // Shown, closed and shown again (as Load shows the download dialog),
    // and shown once more after the main window was brought to the front.
    for (int show = 0; show < 3; ++show) {
      SCOPED_TRACE(show);
      if (show == 2) SetForegroundWindow(main_);
      ShowWindow(dialog, SW_SHOW);
      QApplication::processEvents();
      QWidget* const shown = Shown("left open");
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->windowType(), Qt::Dialog);
      EXPECT_EQ(shown->windowModality(), Qt::NonModal) << "it blocks nothing";
      ASSERT_NE(shown->windowHandle(), nullptr);
      EXPECT_EQ(shown->windowHandle()->transientParent(), main->windowHandle());
      ShowWindow(dialog, SW_HIDE);
      QApplication::processEvents();
    }
    DestroyWindow(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(QtOwnedDialogs, TheBoxOfADialogsButtonComesUpOverTheDialog) {
  platform::qt::UseQtMessageBoxes();
  HWND dialog = LeftOpen(panel_);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  QApplication::processEvents();
  QWidget* const shown = Shown("left open");
  ASSERT_NE(shown, nullptr);
  modal_question::SeenBox seen;
  modal_question::AnswerTheBoxAboutToShow(seen);
  modal_question::ClickWithTheMouse(*shown, "Go");
  EXPECT_EQ(seen.text, "通讯故障!") << "the box showed and was answered";
  EXPECT_EQ(seen.over, shown);
  EXPECT_EQ(seen.transient_for, shown->windowHandle());
  DestroyWindow(dialog);
}

}  // namespace
