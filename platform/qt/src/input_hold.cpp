// Long work's turn on Qt: pending events run once with every user input
// swallowed by an application-wide filter, watching for Esc. Paints go
// through; the widgets show what their windows last painted (no window is
// asked to paint anew, so nothing runs in the program meanwhile).
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

int g_holding = 0;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

class InputHold final : public QObject {
 public:
  InputHold() {
    ++g_holding;
    qApp->installEventFilter(this);
  }
  ~InputHold() override {
    qApp->removeEventFilter(this);
    --g_holding;
  }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (!IsUserInput(event->type())) return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      escape = true;
    event->accept();
    return true;
  }

  bool escape = false;
};

}  // namespace

bool Holding() {
  return g_holding > 0;
}

bool ProcessEventsHoldingInput() {
  InputHold hold;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return hold.escape;
}

}  // namespace platform::qt::detail
