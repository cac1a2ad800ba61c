#pragma once
// The Qt 6 Widgets backend: every window of the model becomes a widget laid
// out at the model's pixel rectangles, widget input goes back into the model
// through the same user-input rules the headless driver uses, and modal
// loops, file dialogs, folder browsers and pop-up menus are real Qt ones
// (or scripted, when a ScriptedUi is installed). Qt headers stay inside.
#include <filesystem>
#include <memory>

#include "platform/window/window_backend.h"

namespace platform::qt {

// Makes the QApplication when there is none (with `argc`/`argv` kept for
// its lifetime) and installs the backend; answers false when Qt cannot start
// (no display and no QT_QPA_PLATFORM).
bool Install(int& argc, char** argv);
// For tests: the offscreen platform, a QApplication of its own, the backend.
bool InstallOffscreen();
// Puts the headless backend back (widgets of windows still alive stay).
void Uninstall();

// A driver that works the widgets of `dialog`.
std::unique_ptr<DialogDriver> MakeDriver(HWND dialog);
// Writes what the window's widget shows as a PNG; false when it cannot.
bool SaveScreenshot(HWND window, const std::filesystem::path& file);
// The widget's rectangle in its parent widget (for geometry checks).
RECT WidgetRect(HWND window);

}  // namespace platform::qt
