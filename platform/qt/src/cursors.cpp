// Cursors on screen: the system shapes and the program's own pictures.
#include <QPixmap>

#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "qt_internal.h"

namespace platform::qt::detail {

// A cursor the program registered under this id comes first, built from its pixels with its
// hotspot; otherwise the id picks a Qt system shape.
QCursor CursorOf(int cursor_id) {
  if (const NamedCursor* named = FindNamedCursor(cursor_id))
    return QCursor(QPixmap::fromImage(ToImage(named->pixels)), named->hotspot.x,
                   named->hotspot.y);
  switch (cursor_id) {
    case IDC_IBEAM:
      return QCursor(Qt::IBeamCursor);
    case IDC_WAIT:
      return QCursor(Qt::WaitCursor);
    case IDC_CROSS:
      return QCursor(Qt::CrossCursor);
    case IDC_SIZEALL:
      return QCursor(Qt::SizeAllCursor);
    // WE and NS name resize directions: west-east is horizontal, north-south vertical.
    case IDC_SIZEWE:
      return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS:
      return QCursor(Qt::SizeVerCursor);
    // NWSE runs from upper left to lower right, Qt's forward diagonal; NESW the other way.
    case IDC_SIZENWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW:
      return QCursor(Qt::SizeBDiagCursor);
    case IDC_HAND:
      return QCursor(Qt::PointingHandCursor);
    // Any other id, unknown ones included, shows the arrow.
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace platform::qt::detail
