// Message boxes on Qt: the model's MB_* styles as QMessageBox buttons and
// icons, the button chosen as the ID* the suite expects.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <algorithm>

#include "platform/dialogs/message_box.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "qt_internal.h"

namespace platform::qt {
namespace {

QMessageBox::StandardButton ButtonOf(int id) {
  switch (id) {
    case IDOK:
      return QMessageBox::Ok;
    case IDCANCEL:
      return QMessageBox::Cancel;
    case IDABORT:
      return QMessageBox::Abort;
    case IDRETRY:
      return QMessageBox::Retry;
    case IDIGNORE:
      return QMessageBox::Ignore;
    case IDYES:
      return QMessageBox::Yes;
    case IDNO:
      return QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

QWidget* ShownBoxOwner(HWND owner) {
  // Qt centres a box on its owner's window. An owner can be a window that is
  // not shown (the file dialog's panel keeps its hidden home as its owner),
  // which would put the box in the screen's corner: the box then comes up over
  // the dialog running modally, or the main window, as the program's dialogs do.
  QWidget* const own = detail::WidgetOf(owner);
  if (own != nullptr && own->window()->isVisible()) return own;
  if (QWidget* const modal = QApplication::activeModalWidget()) return modal;
  QWidget* const main = detail::WidgetOf(MainWindow());
  return main != nullptr && main->isVisible() ? main : own;
}

// Qt fits a box tightly round a short text ("超出幅面!"), and its button then
// fills the box from edge to edge. The button row keeps free room as wide
// as its widest button beside its buttons, which widens the box only where
// the text is shorter than that; a longer text sizes the box as before.
void GiveButtonsRoom(QMessageBox& box) {
  auto* row = box.findChild<QDialogButtonBox*>();
  if (row == nullptr) return;
  int widest = 0;
  for (const QAbstractButton* b : row->buttons()) widest = std::max(widest, b->sizeHint().width());
  row->setMinimumWidth(row->minimumSizeHint().width() + widest);
}

}  // namespace

QtMessageBoxStyle QtStyleOf(UINT type) {
  QMessageBox::StandardButtons buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      break;
    case MB_YESNOCANCEL:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case MB_YESNO:
      buttons = QMessageBox::Yes | QMessageBox::No;
      break;
    case MB_RETRYCANCEL:
      buttons = QMessageBox::Retry | QMessageBox::Cancel;
      break;
    default:
      buttons = QMessageBox::Ok;
      break;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (MessageBoxSign(type)) {
    case MB_ICONERROR:
      icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case MB_ICONWARNING:
      icon = QMessageBox::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = QMessageBox::Information;
      break;
  }
  return {static_cast<int>(buttons.toInt()), static_cast<int>(icon),
          static_cast<int>(ButtonOf(DefaultMessageBoxAnswer(type)))};
}

int AnswerOf(int standard_button) {
  switch (standard_button) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Cancel:
      return IDCANCEL;
    case QMessageBox::Abort:
      return IDABORT;
    case QMessageBox::Retry:
      return IDRETRY;
    case QMessageBox::Ignore:
      return IDIGNORE;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return IDCANCEL;  // the box was closed
  }
}

void UseQtMessageBoxes() {
  SetMessageBoxHandler([](const MessageBoxRequest& request) {
    const QtMessageBoxStyle style = QtStyleOf(request.type);
    QMessageBox box(static_cast<QMessageBox::Icon>(style.icon), detail::Q(request.caption),
                    detail::Q(request.text), QMessageBox::StandardButtons::fromInt(style.buttons),
                    ShownBoxOwner(request.owner));
    box.setDefaultButton(static_cast<QMessageBox::StandardButton>(style.default_button));
    GiveButtonsRoom(box);
    // Once shown, the box is in front and has the focus, whatever took it
    // before (a question answered with the mouse, a window brought up).
    QMetaObject::invokeMethod(&box, [&box] { detail::BringForward(&box); }, Qt::QueuedConnection);
    return AnswerOf(box.exec());
  });
}

}  // namespace platform::qt
