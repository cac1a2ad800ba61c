// Plain windows on screen: the window's 32-bit surface painted into a widget,
// mouse, wheel and keys turned into the messages the headless windows get,
// resizing turned into WM_SIZE.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <utility>

#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_tree.h"
#include "qt_internal.h"

namespace platform::qt::detail {
namespace {

// Qt's keys beside the virtual keys of the model (letters and digits share
// their codes, the function keys run in one block).
constexpr std::pair<int, int> kKeys[] = {
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Up, VK_UP},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU}};

WPARAM MouseFlags(Qt::MouseButtons buttons) {
  WPARAM f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) f |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) f |= MK_CONTROL;
  return f;
}

// The message of a mouse event, 0 for one that has none.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button) {
  const int which = button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
  switch (type) {
    case QEvent::MouseMove:
      return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress: {
      constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
      return kDown[which];
    }
    case QEvent::MouseButtonRelease: {
      constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
      return kUp[which];
    }
    case QEvent::MouseButtonDblClick: {
      constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
      return kDouble[which];
    }
    default:
      return 0;
  }
}

class SurfaceWidget final : public QWidget {
 public:
  SurfaceWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!IsWindow(window_)) return;
    // The window paints what is invalid into its surface, then it is shown.
    // During long work's turn the window shows what it last painted.
    if (GetUpdateRect(window_, nullptr, FALSE)) {
      if (Holding()) {
        PaintAfterHold(this);
      } else {
        PaintingScope scope(window_);
        SendMessage(window_, WM_PAINT, 0, 0);
      }
    }
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels = ClientPixels(window_, &w, &h);
    QPainter painter(this);
    if (w > 0 && h > 0) {
      // Opaque pixels: as RGB32 they are copied as they are, with no
      // conversion pass (which Qt would hand to a pool of threads).
      const QImage image(reinterpret_cast<const uchar*>(pixels.data()), w, h, w * 4,
                         QImage::Format_RGB32);
      painter.drawImage(0, 0, image);
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    RECT client{};
    GetClientRect(window_, &client);
    if (Syncing() || (client.right == e->size().width() && client.bottom == e->size().height()))
      return;
    SetClientSize(window_, e->size().width(), e->size().height());
  }
  // A surface that Qt's layout places (the frame's client area beside its
  // bars and docks) keeps its place in the model too: what is put at a point
  // of it on the screen (a dialog by the view's corner, a context menu at
  // the cursor) goes there, not where the surface was made.
  void moveEvent(QMoveEvent*) override {
    if (isWindow()) return;
    // Taken once the update under way is done (the layout places the frame's
    // client area while the frame is being shown): the backend's own
    // placements already agree with the model.
    QMetaObject::invokeMethod(
        this, [this] { TakePlace(); }, Qt::QueuedConnection);
  }
  void mousePressEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e); }
  void wheelEvent(QWheelEvent* e) override {
    SendWheelMessage(window_, *e);
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }

 private:
  void Mouse(QMouseEvent* e) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
      setFocus();
    SendMouseMessage(window_, *e, e->position().toPoint());
    e->accept();
  }
  void Key(QKeyEvent* e, bool down) {
    const int vk = VirtualKey(e->key());
    SetModifierKeys(e->modifiers());
    if (vk != 0) {
      SetKeyDown(vk, down);
      const MSG msg{window_, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), 1, 0, {0, 0}};
      if (down && TranslateFrameAccelerator(window_, msg)) {
        e->accept();
        return;
      }
      const LPARAM repeat = 1 | (down ? 0 : (LPARAM{3} << 30));
      SendMessage(window_, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), repeat);
    }
    if (down)
      for (const QChar c : e->text())
        if (c.unicode() >= 0x20 || c == '\r' || c == '\b')
          SendMessage(window_, WM_CHAR, c.unicode(), 1);
    e->accept();
  }

  void TakePlace() {
    if (!IsWindow(window_) || isWindow()) return;
    const RECT placed = WindowRectInParent(window_);
    const QRect at = geometry();
    if (placed.left == at.x() && placed.top == at.y()) return;
    // The backend applies the model's rectangle after each change: the size
    // too, where the model's lags behind, so that the widget ends as the
    // layout put it.
    SetScreenOrigin(window_, POINT{at.x(), at.y()});
    if (placed.right - placed.left != at.width() || placed.bottom - placed.top != at.height())
      SetClientSize(window_, at.width(), at.height());
  }

  HWND window_;
};

}  // namespace

int VirtualKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  for (const auto& [qt, vk] : kKeys)
    if (qt == key) return vk;
  return 0;
}

int QtKey(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= VK_F1 && vk <= VK_F1 + 11) return Qt::Key_F1 + (vk - VK_F1);
  for (const auto& [qt, v] : kKeys)
    if (v == vk) return qt;
  return 0;
}

void SetModifierKeys(Qt::KeyboardModifiers m) {
  SetKeyDown(VK_SHIFT, m & Qt::ShiftModifier);
  SetKeyDown(VK_CONTROL, m & Qt::ControlModifier);
  SetKeyDown(VK_MENU, m & Qt::AltModifier);
}

void SendMouseMessage(HWND window, const QMouseEvent& e, QPoint client) {
  const UINT message = MouseMessage(e.type(), e.button());
  if (message == 0) return;
  SetModifierKeys(e.modifiers());
  SetKeyDown(VK_LBUTTON, e.buttons() & Qt::LeftButton);
  SetKeyDown(VK_RBUTTON, e.buttons() & Qt::RightButton);
  SetKeyDown(VK_MBUTTON, e.buttons() & Qt::MiddleButton);
  SendMessage(window, message, MouseFlags(e.buttons()), MAKELPARAM(client.x(), client.y()));
}

void SendWheelMessage(HWND window, const QWheelEvent& e) {
  SetModifierKeys(e.modifiers());
  // Screen coordinates of the model, whatever the desktop's are.
  const QPoint local = e.position().toPoint();
  POINT screen{local.x(), local.y()};
  ClientToScreen(window, &screen);
  SendMessage(window, WM_MOUSEWHEEL,
              MAKEWPARAM(static_cast<int>(MouseFlags(e.buttons())), e.angleDelta().y()),
              MAKELPARAM(screen.x, screen.y));
}

QWidget* MakeSurfaceWidget(HWND window, QWidget* parent) {
  return new SurfaceWidget(window, parent);
}

}  // namespace platform::qt::detail
