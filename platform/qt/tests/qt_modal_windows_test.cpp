// Modal dialogs on Qt (offscreen): a question run modally is shown once, as
// a modal dialog over the window it belongs to, in front and with the focus,
// whatever was answered before it and however that window is brought up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "modal_question_checks.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"

namespace {

using modal_question::ClickWithTheMouse;
using modal_question::ExpectShownInFront;
using modal_question::ShowsAndHides;

constexpr char kQuestion[] = R"(
dialog 3701 "问题" 0 0 180 60
  style WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME
  label 10 "保存吗？" 10 10 160 12
  defpush 1 "确定" 30 36 50 14 WS_TABSTOP
  push 2 "取消" 100 36 50 14 WS_TABSTOP
end
)";

class QtModalWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    events_.emplace();
    std::string error;
    auto parsed = platform::ParseResources(kQuestion, &error);
    ASSERT_TRUE(parsed) << error;
    question_ = parsed->dialogs.front();
    main_ = CreateWindowEx(0, WC_DIALOG, kMainTitle, WS_POPUP | WS_CAPTION, 100, 100, 700, 500,
                           nullptr, nullptr, nullptr, nullptr);
    platform::SetMainWindow(main_);
    ShowWindow(main_, SW_SHOW);
    QApplication::processEvents();
  }
  void TearDown() override {
    events_.reset();
    platform::SetMainWindow(nullptr);
    DestroyWindow(main_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    platform::qt::Uninstall();
  }
  // Runs the question modally over the main window; `meanwhile` runs once
  // it shows and answers it. Answers what the question ended with.
  INT_PTR Ask(const std::function<void(QWidget* shown)>& meanwhile) {
    QTimer::singleShot(0, [this, meanwhile] {
      QApplication::processEvents();  // what the window system said of the shown window
      QWidget* const shown = QApplication::activeModalWidget();
      meanwhile(shown);
      events_->seen.erase(shown);  // the next question's widget may take its address
      // A question the person's answer did not end is ended here, failing.
      const std::vector<HWND> open = platform::ModalDialogs();
      if (!open.empty() && !platform::DialogEnded(open.back())) {
        ADD_FAILURE() << "the answer did not end the question";
        EndDialog(open.back(), -1);
      }
    });
    return platform::DialogBoxFromTemplate(
        question_, main_, [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
          if (message != WM_COMMAND || (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL))
            return FALSE;
          EndDialog(dialog, LOWORD(wparam));
          return TRUE;
        });
  }
  // The shown main window's widget (another case's may wait for deletion).
  static QWidget* MainWidget() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == kMainTitle) return w;
    return nullptr;
  }
  static constexpr char kMainTitle[] = "the window the questions belong to";

  platform::DialogTemplate question_;
  HWND main_ = nullptr;
  std::optional<ShowsAndHides> events_;
};

TEST_F(QtModalWindows, AQuestionAfterOneAnsweredWithTheMouseShowsOnceInFrontWithTheFocus) {
  QWidget* main = MainWidget();
  ASSERT_NE(main, nullptr);
  int asked = 0;
  // The first answered with the mouse, the next with Esc typed to it, the
  // last after its main window was brought up (as a hand-over does).
  EXPECT_EQ(Ask([&](QWidget* shown) {
              ++asked;
              ExpectShownInFront(shown, main, *events_);
              if (shown != nullptr) ClickWithTheMouse(*shown, "取消");
            }),
            IDCANCEL);
  EXPECT_EQ(Ask([&](QWidget* shown) {
              ++asked;
              ExpectShownInFront(shown, main, *events_);
              if (shown == nullptr || shown->focusWidget() == nullptr) return;
              QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QApplication::sendEvent(shown->focusWidget(), &escape);
            }),
            IDCANCEL);
  EXPECT_EQ(Ask([&](QWidget* shown) {
              ++asked;
              SetForegroundWindow(main_);
              QApplication::processEvents();
              ExpectShownInFront(shown, main, *events_);
              if (shown != nullptr) ClickWithTheMouse(*shown, "确定");
            }),
            IDOK);
  EXPECT_EQ(asked, 3);
}

}  // namespace
