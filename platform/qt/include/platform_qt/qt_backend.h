#pragma once
// The Qt 6 Widgets backend: every window of the model becomes a widget laid
// out at the model's pixel rectangles, widget input goes back into the model
// through the same user-input rules the headless driver uses, and modal
// loops, file dialogs, folder browsers and pop-up menus are real Qt ones
// (or scripted, when a ScriptedUi is installed). Qt headers stay inside.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_backend.h"

namespace platform::qt {

// Makes the QApplication when there is none (with `argc`/`argv` kept for
// its lifetime) and installs the backend; answers false when Qt cannot start
// (no display and no QT_QPA_PLATFORM). A program's start: the font database
// is filled on a worker meanwhile, so the program must not change its
// environment afterwards; the worker also opens the faces the program's text
// out draws with, `faces` among them, and has Qt sort the fallbacks of the
// window fonts in `window_faces` (its dialogs' faces), which Qt keeps for
// every thread, before the first dialog needs them.
bool Install(int& argc, char** argv, std::vector<std::string> faces = {},
             const std::vector<std::string>& window_faces = {});
// For tests: the offscreen platform, a QApplication of its own, the backend,
// and no worker (tests change the environment between their cases).
bool InstallOffscreen();
// Puts the headless backend back (widgets of windows still alive stay).
void Uninstall();

// Shows message boxes as Qt message boxes, owned by the widget of their
// owner window (without it they are only logged). Programs call it once
// after Install; tests keep scripting them with ScriptedMessageBoxes.
void UseQtMessageBoxes();
// The Qt buttons, icon and default button of a MB_* style, and the ID* of a
// chosen Qt button (for the handler above and its tests).
struct QtMessageBoxStyle {
  int buttons;         // QMessageBox::StandardButtons
  int icon;            // QMessageBox::Icon
  int default_button;  // QMessageBox::StandardButton
};
QtMessageBoxStyle QtStyleOf(UINT type);
int AnswerOf(int standard_button);

// A driver that works the widgets of `dialog`.
std::unique_ptr<DialogDriver> MakeDriver(HWND dialog);
// Writes what the window's widget shows as a PNG; false when it cannot.
bool SaveScreenshot(HWND window, const std::filesystem::path& file);
// The widget's rectangle in its parent widget (for geometry checks).
RECT WidgetRect(HWND window);

}  // namespace platform::qt
