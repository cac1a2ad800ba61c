// Modal windows on Qt: a dialog run modally is a modal dialog to the window
// manager from the first time it is shown, and whatever is modal is brought
// in front of the window it blocks and given the focus. A dialog left open
// without blocking anything is kept over the window it belongs to as well.
#include <QApplication>
#include <QWindow>
#include <algorithm>

#include "platform/dialogs/dialog_calls.h"
#include "platform/window/window_tree.h"
#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

// The shown top-level widget a dialog belongs to: its owner's window, else
// the main window.
QWidget* ShownOwnerWindow(HWND dialog) {
  for (HWND candidate : {GetParent(dialog), MainWindow()}) {
    QWidget* const widget = WidgetOf(candidate);
    if (widget != nullptr && widget->window()->isVisible()) return widget->window();
  }
  return nullptr;
}

// A dialog to the window manager, not a plain window.
void AsDialog(QWidget* widget) {
  if (widget->windowType() != Qt::Dialog)
    widget->setWindowFlags((widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

// Names the shown window `owner` as the window the not yet shown `widget`
// is transient for, which the window manager keeps it over. The name is
// read as the window is mapped, so it is given before every show.
void KeepOver(QWidget* owner, QWidget* widget) {
  widget->winId();  // the native window, to name the owner's as its parent
  if (QWindow* const shown = widget->windowHandle())
    shown->setTransientParent(owner->windowHandle());
}

}  // namespace

bool RunsModally(HWND dialog) {
  const std::vector<HWND> modal = ModalDialogs();
  return IsDialog(dialog) && std::find(modal.begin(), modal.end(), dialog) != modal.end();
}

void MakeModalDialog(HWND dialog, QWidget* widget) {
  if (widget->isVisible()) return;  // the window manager has it as it is
  QWidget* const owner = ShownOwnerWindow(dialog);
  // A question of a shown window is a dialog to the window manager, kept
  // over that window, which passes the focus on to it while it is modal. A
  // modal window of its own (an installer's wizard) stays a plain window.
  const bool belongs = owner != nullptr && owner != widget;
  if (belongs) AsDialog(widget);
  widget->setWindowModality(Qt::ApplicationModal);
  if (belongs) KeepOver(owner, widget);
}

void KeepOverOwner(HWND dialog, QWidget* widget) {
  if (widget->isVisible()) return;  // the window manager has it as it is
  QWidget* const owner = ShownOwnerWindow(dialog);
  if (owner == nullptr || owner == widget) return;
  // A dialog left open beside the window it belongs to is a dialog to the
  // window manager too: a click in that window (the drawing, say) raises it,
  // and a plain window would go behind it and stay hidden.
  AsDialog(widget);
  KeepOver(owner, widget);
}

void BringForward(QWidget* widget) {
  widget->raise();
  widget->activateWindow();
}

QWidget* ShownModalWindow() {
  QWidget* const modal = QApplication::activeModalWidget();
  return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

}  // namespace platform::qt::detail
