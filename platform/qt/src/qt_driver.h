#pragma once
#include <QMenu>

#include "platform/dialogs/file_dialog.h"
#include "platform/menus/menu.h"

namespace platform::qt {
std::unique_ptr<MenuDriver> MakeMenuDriver(QMenu& shown, HMENU menu);
void RunQtFileDialog(FileDialogSession& session);
}  // namespace platform::qt
