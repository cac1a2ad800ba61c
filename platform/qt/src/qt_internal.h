#pragma once
// Shared parts of the Qt backend: the window-to-widget map, the guard that
// tells widget signals apart from the backend's own updates, and the sync of
// one window's state into its widget.
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/image_list.h"
#include "platform/window/window_backend.h"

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
// Long work's turn (PaintHoldingInput): Qt's pending events run once while
// every user input is swallowed; answers whether Esc was pressed. Holding()
// is true meanwhile: windows are not asked to paint, queued messages wait.
bool ProcessEventsHoldingInput();
bool Holding();
// A widget whose window had something to paint during a turn: it is asked
// to paint again once the turn is over, or the change would show only at
// the next thing that happens to repaint it.
void PaintAfterHold(QWidget* widget);
// Qt's own texts (the file dialog's labels, standard buttons) in the
// language of the Windows language id, from the toolkit's translations; its
// own English for English and for a language it has none of.
void FollowUiLanguage(unsigned language_id);
// A plain window: its surface painted, its input turned into messages.
QWidget* MakeSurfaceWidget(HWND window, QWidget* parent);
void Sync(HWND window, QWidget* widget, WindowChange change);
QImage ToImage(const ImagePixels& pixels);
// The Qt cursor of a cursor id: a system IDC_* shape, or a cursor the
// program loaded by name with its picture and hot spot; the arrow else.
QCursor CursorOf(int cursor_id);
// The items of `menu` (and its sub-menus) as actions of `into`; a chosen
// item calls `chosen` with its command.
void FillQMenu(QMenu& into, HMENU menu, const std::function<void(UINT)>& chosen);
// A Qt key as the model's virtual key and back (0: none the model knows).
int VirtualKey(int qt_key);
int QtKey(int virtual_key);
// The model's Shift, Ctrl and Alt as a Qt event found them.
void SetModifierKeys(Qt::KeyboardModifiers modifiers);
// A Qt mouse event as the message `window` gets, at `client` in its client
// area (the key state follows the event).
void SendMouseMessage(HWND window, const QMouseEvent& event, QPoint client);
// A Qt wheel event as the WM_MOUSEWHEEL `window` gets, the cursor in screen
// coordinates of the model (the event's position is in `window`'s client area).
void SendWheelMessage(HWND window, const QWheelEvent& event);
// Mouse capture: every mouse event of the program goes to `window` (null:
// nobody) until it is released or taken away.
void CaptureMouse(HWND window);
// Whether `dialog` is a dialog the model runs modally now.
bool RunsModally(HWND dialog);
// Makes the not yet shown `widget` of `dialog` what the window manager is
// to show as a modal dialog: of the dialog type, application modal and
// transient for the shown window it belongs to. A window whose modality
// changed must be withdrawn and mapped anew, and a window manager may take
// up the first map and let the window go at the withdrawal, never showing
// it again: so a dialog is made modal before it is first shown, never after.
void MakeModalDialog(HWND dialog, QWidget* widget);
// Makes the not yet shown `widget` of the modeless `dialog` a dialog to the
// window manager, transient for the shown window it belongs to (its owner's
// window, else the main window), which keeps it in front of that window.
void KeepOverOwner(HWND dialog, QWidget* widget);
// Raises the top-level `widget` and asks for the focus for it.
void BringForward(QWidget* widget);
// The innermost modal window on the screen; null when none shows.
QWidget* ShownModalWindow();
}  // namespace platform::qt::detail
namespace platform {
class Frame;
}
namespace platform::qt::detail {
// The frame's menu bar, bars, status bar and docks on its QMainWindow.
void BuildFrame(Frame* frame);
// The menu of a pop-up control dropped from its tool button; false when the
// frame is not shown on Qt.
bool DropBarPopup(Frame* frame, UINT bar, UINT id);
// The QMainWindow's own arrangement of bars and docks in the layout section
// (nothing happens for a frame not shown on Qt).
void SaveFrameArrangement(Frame* frame, IniFile& settings, const char* section);
void LoadFrameArrangement(Frame* frame, IniFile& settings, const char* section);
QString Q(const std::string& text);
std::string S(const QString& text);
// A window's font when it was given none: CJK faces, so that Chinese
// captions always find glyphs.
QFont DefaultWindowFont();
// A window's font in `face`: the CJK faces follow it.
QFont WindowFont(const std::string& face);
// Fills Qt's font database on a worker thread (once per process), then has
// the worker look up `fonts` for Latin and Chinese text, so that what Qt
// keeps for every thread (fontconfig's fallback lists) is there before the
// first window lays out its texts, and open the text out faces (`faces` and
// those every program draws with).
void ReadFontsAhead(const QList<QFont>& fonts, std::vector<std::string> faces);

}  // namespace platform::qt::detail
