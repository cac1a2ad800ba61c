/*
 * Keeps the table of live windows, keyed by handle and guarded by a mutex, along with each
 * window's client surface and invalid region. RegisterWindow takes ownership and links the window
 * into its parent's child list, and most entry points start with FindWindow, so a destroyed handle
 * makes them return early. SendMessage runs a copy of the window's handler inside a HandlingScope.
 * DestroyWindow sends WM_DESTROY, destroys children newest first, sends WM_NCDESTROY, clears state
 * kept elsewhere for the handle, and only then drops the table entry.
 */
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "gdi/device_context.h"
#include "gdi/raster.h"
#include "handling_window.h"
#include "window_object.h"

namespace platform::detail {
namespace {

// Per thread, so nested SendMessage calls on one thread form a stack through
// HandlingScope::previous_ while other threads keep their own.
thread_local HWND g_handling = nullptr;

struct WindowTable {
  std::mutex mutex;
  std::unordered_map<HWND, std::unique_ptr<HWND__>> live;
};

// A function-local static, so the table exists before the first window is registered, whatever the
// static initialisation order.
WindowTable& Windows() {
  static WindowTable table;
  return table;
}

// Sizes the client area; an empty one has no pixels. False when the size is
// too big for a surface.
bool Resize(HWND__& w, int width, int height) {
  width = std::max(0, width), height = std::max(0, height);
  std::unique_ptr<Surface> surface;
  // A surface is made only once surface_made is set (by WindowSurface or CreateHeadlessWindow);
  // before that, or for a zero width or height, w.surface ends up null.
  if (w.surface_made && width > 0 && height > 0) {
    surface = Surface::Create(width, height, false, PixelFormat::Rgb32());
    if (!surface) return false;
    // The new surface is filled first so area beyond the old size has a defined value; the copy
    // keeps the overlapping top-left part, e.g. going from 100x50 to 120x40 copies 100x40 pixels.
    surface->Fill(0xFF);
    if (w.surface) {  // keep what still fits
      const int cw = std::min(w.width, width), ch = std::min(w.height, height);
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) surface->Write(x, y, w.surface->Read(x, y));
    }
  }
  w.surface = std::move(surface);
  w.width = width;
  w.height = height;
  return true;
}

}  // namespace

HWND__* FindWindow(HWND window) {
  if (window == nullptr) return nullptr;
  std::lock_guard lock(Windows().mutex);
  auto it = Windows().live.find(window);
  // The lock covers only the lookup; the pointer stays valid until DestroyWindow erases the entry.
  return it == Windows().live.end() ? nullptr : it->second.get();
}

Surface* WindowSurface(HWND window) {
  HWND__* w = FindWindow(window);
  if (w == nullptr) return nullptr;
  // The first request makes the surface at the window's current size; if Resize fails here the
  // caller gets null.
  if (!w->surface_made) {
    w->surface_made = true;
    Resize(*w, w->width, w->height);
  }
  return w->surface.get();
}

HWND RegisterWindow(std::unique_ptr<HWND__> w) {
  HWND handle = w.get();
  HWND parent = w->parent;
  {
    std::lock_guard lock(Windows().mutex);
    Windows().live.emplace(handle, std::move(w));
  }
  // The parent is looked up after the lock is released, since FindWindow takes the same mutex.
  if (HWND__* p = FindWindow(parent)) p->children.push_back(handle);
  return handle;
}

bool ResizeWindow(HWND window, int width, int height) {
  HWND__* w = FindWindow(window);
  return w != nullptr && Resize(*w, width, height);
}

HWND WindowHandlingNow() {
  return g_handling;
}

// Saves the outer handling window for the destructor to restore, which keeps nested sends right as
// long as scopes end in reverse order.
HandlingScope::HandlingScope(HWND window) : previous_(g_handling) {
  g_handling = window;
}

HandlingScope::~HandlingScope() {
  g_handling = previous_;
}

}  // namespace platform::detail

using namespace platform::detail;

namespace platform {

HWND CreateHeadlessWindow(int width, int height, WindowHandler handler, POINT screen_origin) {
  auto w = std::make_unique<HWND__>();
  w->handler = std::move(handler);
  w->screen_origin = screen_origin;
  w->position = screen_origin;
  w->style = WS_VISIBLE;
  w->surface_made = true;
  // A headless window gets its surface at once, so a size too big for a surface fails creation
  // before anything is registered or sent.
  if (!Resize(*w, width, height)) return nullptr;
  HWND handle = RegisterWindow(std::move(w));
  NotifyChanged(handle, WindowChange::kCreated);
  SendMessage(handle, WM_CREATE, 0, 0);
  return handle;
}

void SetClientSize(HWND window, int width, int height) {
  HWND__* w = FindWindow(window);
  if (w == nullptr || !Resize(*w, width, height)) return;
  NotifyChanged(window, WindowChange::kGeometry);
  SendMessage(window, WM_SIZE, 0, MAKELPARAM(w->width, w->height));
}

void SetScreenOrigin(HWND window, POINT origin) {
  HWND__* w = FindWindow(window);
  if (w == nullptr) return;
  // Only a top-level window's screen origin moves; for a child the point is stored only as its
  // position in its parent.
  if (w->parent == nullptr) w->screen_origin = origin;
  w->position = origin;
  NotifyChanged(window, WindowChange::kGeometry);
}

void SetWindowHandler(HWND window, WindowHandler handler) {
  if (HWND__* w = FindWindow(window)) w->handler = std::move(handler);
}

int InvalidateCount(HWND window) {
  HWND__* w = FindWindow(window);
  return w ? w->invalidate_count : 0;
}

// The log of the screen's DCs (GetDC of no window).
GdiCallLog*& ScreenCallLog() {
  static GdiCallLog* log = nullptr;
  return log;
}

void SetWindowCallLog(HWND window, GdiCallLog* log) {
  // A null window sets the log that GetDC(nullptr) copies into screen DCs.
  if (window == nullptr) ScreenCallLog() = log;
  if (HWND__* w = FindWindow(window)) w->call_log = log;
}

}  // namespace platform

BOOL IsWindow(HWND window) {
  return FindWindow(window) != nullptr ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
  HWND__* w = FindWindow(window);
  if (w == nullptr) return FALSE;
  // Focus on this window or any descendant is dropped without WM_KILLFOCUS, before any destroy
  // message is sent.
  if (GetFocus() != nullptr && (GetFocus() == window || IsChild(window, GetFocus())))
    platform::detail::ForgetFocus();
  SendMessage(window, WM_DESTROY, 0, 0);
  // Children go after their parent heard WM_DESTROY, the last created first.
  while (HWND__* alive = FindWindow(window)) {
    if (alive->children.empty()) break;
    HWND child = alive->children.back();
    if (!DestroyWindow(child)) std::erase(alive->children, child);
  }
  if (FindWindow(window) == nullptr) return FALSE;  // destroyed by its own handler
  SendMessage(window, WM_NCDESTROY, 0, 0);
  platform::detail::BackendDestroying(window);
  platform::detail::ForgetWindowObjects(window);
  platform::detail::ForgetTimers(window);
  platform::SetCharFilter(window, {});  // a later window may get the handle
  DropQueuedMessages(window);
  // The owning pointer is moved out under the lock and freed on return, after the parent's child
  // list is updated.
  std::unique_ptr<HWND__> doomed;
  {
    std::lock_guard lock(Windows().mutex);
    auto it = Windows().live.find(window);
    if (it == Windows().live.end()) return FALSE;
    doomed = std::move(it->second);
    Windows().live.erase(it);
  }
  if (HWND__* p = FindWindow(doomed->parent)) std::erase(p->children, window);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  HWND__* w = FindWindow(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->Client();
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (FindWindow(window) == nullptr || point == nullptr) return FALSE;
  const POINT origin = platform::detail::ClientOrigin(window);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  if (FindWindow(window) == nullptr || point == nullptr) return FALSE;
  const POINT origin = platform::detail::ClientOrigin(window);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

HDC GetDC(HWND window) {
  if (window == nullptr) {
    HDC dc = NewDC(HDC__::Kind::kNull, nullptr);
    // Screen DCs take the screen log, but unlike window DCs no GetDC call is recorded.
    FindDC(dc)->log = platform::ScreenCallLog();
    return dc;
  }
  HWND__* w = FindWindow(window);
  if (w == nullptr) return nullptr;
  HDC dc = NewDC(HDC__::Kind::kWindow, window);
  FindDC(dc)->log = w->call_log;
  Record(*FindDC(dc), "GetDC", {});
  return dc;
}

int ReleaseDC(HWND window, HDC dc) {
  HDC__* d = FindDC(dc);
  // Only a DC that GetDC made for this same window (or for the screen, with a null window) is
  // released; memory DCs are refused. A released window DC reports kDrawn.
  if (d == nullptr || d->window != window || d->kind == HDC__::Kind::kMemory) return 0;
  Record(*d, "ReleaseDC", {});
  const bool released = DestroyDC(dc);
  if (released && window != nullptr) NotifyChanged(window, platform::WindowChange::kDrawn);
  return released ? 1 : 0;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL /*erase*/) {
  HWND__* w = FindWindow(window);
  if (w == nullptr) return FALSE;
  // Counted before any early return, so an empty client area or a rect outside it still raises the
  // count.
  ++w->invalidate_count;
  RECT r = w->Client();
  if (r.right == 0 || r.bottom == 0) return TRUE;  // nothing to invalidate
  if (rect != nullptr && !IntersectRect(*rect, r, &r)) return TRUE;
  // Repeated invalidations merge into one bounding box; e.g. {0,0,10,10} then {20,5,30,15} gives
  // {0,0,30,15}.
  if (!w->invalid) {
    w->update = r;
  } else {
    w->update = RECT{std::min(w->update.left, r.left), std::min(w->update.top, r.top),
                     std::max(w->update.right, r.right), std::max(w->update.bottom, r.bottom)};
  }
  w->invalid = true;
  NotifyChanged(window, platform::WindowChange::kPixels);
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL /*erase*/) {
  HWND__* w = FindWindow(window);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  HWND__* w = FindWindow(window);
  if (w == nullptr) return FALSE;
  // A bounding box cannot lose a part; validating all of it (or more) clears it.
  if (rect == nullptr || (rect->left <= w->update.left && rect->top <= w->update.top &&
                          rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->invalid = false;
    w->update = RECT{0, 0, 0, 0};
    // Only a full validation resets the count; a partial rect leaves the window invalid and the
    // count unchanged.
    w->invalidate_count = 0;
  }
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND__* w = FindWindow(window);
  // A window without a handler answers 0 to every message.
  if (w == nullptr || !w->handler) return 0;
  // A copy, so the handler may replace itself or destroy the window.
  platform::WindowHandler handler = w->handler;
  const HandlingScope handling(window);
  return handler(window, message, wparam, lparam);
}
