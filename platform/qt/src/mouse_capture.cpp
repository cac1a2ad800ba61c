// Mouse capture on Qt. While a window holds it, its widget grabs the mouse
// (so the window system sends what happens outside the program's windows
// too) and a filter on the application turns every mouse event of any
// widget into the capturing window's message, at the point in its client
// area. A pop-up menu opening, the program losing the focus or the window
// being hidden takes capture away, as the window system would.
#include <QApplication>

#include "platform/loop/message_loop.h"
#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

class CaptureFilter final : public QObject {
 public:
  void Set(HWND window) {
    QWidget* widget = WidgetOf(window);
    if (widget_ && widget_ != widget) widget_->releaseMouse();
    window_ = widget != nullptr ? window : nullptr;
    widget_ = widget;
    if (widget_ == nullptr) {
      qApp->removeEventFilter(this);
      return;
    }
    widget_->grabMouse();
    qApp->removeEventFilter(this);  // at most once
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return Redirect(watched, static_cast<QMouseEvent*>(event));
      case QEvent::Show:
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->windowType() == Qt::Popup)
          TakenAway();
        return false;
      case QEvent::Hide:
        if (watched == widget_) TakenAway();
        return false;
      case QEvent::ApplicationDeactivate:
        TakenAway();
        return false;
      default:
        return false;
    }
  }

 private:
  bool Redirect(QObject* watched, QMouseEvent* event) {
    // The window gets an event before the widget it goes to: only the
    // widget's is taken, and none while a pop-up menu has the mouse.
    if (!watched->isWidgetType() || QApplication::activePopupWidget() != nullptr) return false;
    if (widget_ == nullptr || GetCapture() != window_) {
      Set(nullptr);  // the window went without releasing it
      return false;
    }
    const QPoint client = widget_->mapFromGlobal(event->globalPosition()).toPoint();
    SendMouseMessage(window_, *event, client);
    event->accept();
    return true;
  }

  void TakenAway() {
    if (window_ != nullptr && GetCapture() == window_) {
      ReleaseCapture();  // tells the window, and comes back here through the backend
    } else {
      Set(nullptr);
    }
  }

  HWND window_ = nullptr;
  QPointer<QWidget> widget_;
};

CaptureFilter& Filter() {
  static auto* filter = new CaptureFilter;  // lives as long as the process
  return *filter;
}

}  // namespace

void CaptureMouse(HWND window) {
  Filter().Set(window);
}

}  // namespace platform::qt::detail
