#pragma once
// Shared parts of the Qt backend: the window-to-widget map, the guard that
// tells widget signals apart from the backend's own updates, and the sync of
// one window's state into its widget.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/image_list.h"
#include "platform/window_backend.h"

namespace platform::qt::detail {

QWidget* WidgetOf(HWND window);
// Counts nested updates made by the backend; widget signals raised meanwhile
// are the backend's own and not a person's.
bool Syncing();
struct SyncGuard {
  SyncGuard();
  ~SyncGuard();
  SyncGuard(const SyncGuard&) = delete;
  SyncGuard& operator=(const SyncGuard&) = delete;
};
QWidget* MakeWidget(HWND window, QWidget* parent);
// While a window's widget paints it, DCs it releases ask for no new paint.
bool Painting(HWND window);
struct PaintingScope {
  explicit PaintingScope(HWND window);
  ~PaintingScope();
  PaintingScope(const PaintingScope&) = delete;
  PaintingScope& operator=(const PaintingScope&) = delete;

 private:
  HWND previous_;
};
// A plain window: its surface painted, its input turned into messages.
QWidget* MakeSurfaceWidget(HWND window, QWidget* parent);
void Sync(HWND window, QWidget* widget, WindowChange change);
QImage ToImage(const ImagePixels& pixels);
}  // namespace platform::qt::detail
namespace platform {
class Frame;
}
namespace platform::qt::detail {
// The frame's menu bar, bars, status bar and docks on its QMainWindow.
void BuildFrame(Frame* frame);
QString Q(const std::string& text);
std::string S(const QString& text);

}  // namespace platform::qt::detail
