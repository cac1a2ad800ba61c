// Long work's turn on Qt: pending events run once with every user input
// swallowed by an application-wide filter, watching for Esc. Paints go
// through; the widgets show what their windows last painted (no window is
// asked to paint anew, so nothing runs in the program meanwhile).
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

int g_holding = 0;
std::vector<QPointer<QWidget>> g_paint_after;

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

void PaintAfterHold(QWidget* widget) {
  for (const QPointer<QWidget>& w : g_paint_after)
    if (w == widget) return;
  g_paint_after.emplace_back(widget);
}

bool ProcessEventsHoldingInput() {
  bool escape = false;
  {
    InputHold hold;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    escape = hold.escape;
  }
  // Asked after the hold: the request is served by the next turn's paint
  // (held again) or, once the work has ended, by the loop.
  for (const QPointer<QWidget>& w : std::exchange(g_paint_after, {}))
    if (w) w->update();
  return escape;
}

}  // namespace platform::qt::detail
