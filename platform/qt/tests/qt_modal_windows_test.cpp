// Modal dialogs on Qt (offscreen): a question run modally is shown once, as
// a modal dialog over the window it belongs to, in front and with the focus,
// whatever was answered before it and however that window is brought up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <vector>

#include "platform/dialogs/dialog_calls.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"

namespace {

constexpr char kQuestion[] = R"(
dialog 3701 "问题" 0 0 180 60
  style WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME
  label 10 "保存吗？" 10 10 160 12
  defpush 1 "确定" 30 36 50 14 WS_TABSTOP
  push 2 "取消" 100 36 50 14 WS_TABSTOP
end
)";

// Every Show and Hide a top-level widget hears, in order.
class ShowsAndHides final : public QObject {
 public:
  ShowsAndHides() { qApp->installEventFilter(this); }
  ~ShowsAndHides() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->isWindow() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
      seen[widget].push_back(event->type());
    return false;
  }
  std::map<QWidget*, std::vector<QEvent::Type>> seen;
};

class QtModalWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    std::string error;
    auto parsed = platform::ParseResources(kQuestion, &error);
    ASSERT_TRUE(parsed) << error;
    question_ = parsed->dialogs.front();
    main_ = CreateWindowEx(0, WC_DIALOG, "main", WS_POPUP | WS_CAPTION, 100, 100, 700, 500,
                           nullptr, nullptr, nullptr, nullptr);
    platform::SetMainWindow(main_);
    ShowWindow(main_, SW_SHOW);
    QApplication::processEvents();
  }
  void TearDown() override {
    platform::SetMainWindow(nullptr);
    DestroyWindow(main_);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    platform::qt::Uninstall();
  }
  // Runs the question modally over the main window; `meanwhile` runs once
  // it shows and answers it. Answers what the question ended with.
  INT_PTR Ask(const std::function<void(QWidget* shown)>& meanwhile) {
    QTimer::singleShot(0, [meanwhile] {
      QApplication::processEvents();  // what the window system said of the shown window
      meanwhile(QApplication::activeModalWidget());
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
  QWidget* MainWidget() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == "main") return w;
    return nullptr;
  }

  platform::DialogTemplate question_;
  HWND main_ = nullptr;
};

QPushButton* Button(QWidget* in, const QString& text) {
  for (QPushButton* b : in->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// A press and a release on `button`, as the mouse gives them.
void ClickWithTheMouse(QPushButton* button) {
  const QPointF middle = QRectF(button->rect()).center();
  const QPointF global = button->mapToGlobal(middle);
  QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(button, &release);
}

// What a person needs of a question on the screen: it is shown and was
// never withdrawn since (a window manager may lose a window mapped, withdrawn
// and mapped again at once), a modal dialog kept over the main window, in
// front with the focus on one of its buttons.
void ExpectShownInFront(QWidget* shown, QWidget* main, const ShowsAndHides& events) {
  ASSERT_NE(shown, nullptr) << "no modal window";
  EXPECT_TRUE(shown->isVisible());
  const auto seen = events.seen.find(shown);
  ASSERT_NE(seen, events.seen.end());
  EXPECT_EQ(seen->second, std::vector<QEvent::Type>{QEvent::Show}) << "shown once, never hidden";
  EXPECT_EQ(shown->windowType(), Qt::Dialog);
  EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
  ASSERT_NE(shown->windowHandle(), nullptr);
  EXPECT_EQ(shown->windowHandle()->transientParent(), main->windowHandle());
  EXPECT_EQ(QApplication::activeWindow(), shown);
  EXPECT_NE(qobject_cast<QPushButton*>(shown->focusWidget()), nullptr);
}

TEST_F(QtModalWindows, AQuestionAfterOneAnsweredWithTheMouseShowsOnceInFrontWithTheFocus) {
  QWidget* main = MainWidget();
  ASSERT_NE(main, nullptr);
  ShowsAndHides events;
  int asked = 0;
  // The first answered with the mouse, the next with Esc typed to it, the
  // last after its main window was brought up (as a hand-over does).
  EXPECT_EQ(Ask([&](QWidget* shown) {
              ++asked;
              ExpectShownInFront(shown, main, events);
              if (QPushButton* cancel = shown ? Button(shown, "取消") : nullptr) ClickWithTheMouse(cancel);
            }),
            IDCANCEL);
  EXPECT_EQ(Ask([&](QWidget* shown) {
              ++asked;
              ExpectShownInFront(shown, main, events);
              if (shown == nullptr || shown->focusWidget() == nullptr) return;
              QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QApplication::sendEvent(shown->focusWidget(), &escape);
            }),
            IDCANCEL);
  EXPECT_EQ(Ask([&](QWidget* shown) {
              ++asked;
              SetForegroundWindow(main_);
              QApplication::processEvents();
              ExpectShownInFront(shown, main, events);
              if (QPushButton* ok = shown ? Button(shown, "确定") : nullptr) ClickWithTheMouse(ok);
            }),
            IDOK);
  EXPECT_EQ(asked, 3);
}

}  // namespace
