#pragma once
#include <QMenu>

#include "platform/dialogs/file_dialog.h"
#include "platform/menus/menu.h"

namespace platform::qt {
// `where`: the screen point the menu was asked to open at.
std::unique_ptr<MenuDriver> MakeMenuDriver(QMenu& shown, HMENU menu, POINT where);
void RunQtFileDialog(FileDialogSession& session);
}  // namespace platform::qt
