#pragma once
#include <QMenu>

#include "platform/dialogs/file_dialog.h"
#include "platform/menus/menu.h"

namespace platform::qt {
// `where`: the screen point the menu was asked to open at.
std::unique_ptr<MenuDriver> MakeMenuDriver(QMenu& shown, HMENU menu, POINT where);
void RunQtFileDialog(FileDialogSession& session);
// Points Qt's own settings (a file dialog keeps its history there) at the
// config home as the environment names it now: Qt takes the first home it
// meets for the whole process, and tests give each case a home of its own.
void KeepQtSettingsInConfigHome();
}  // namespace platform::qt
