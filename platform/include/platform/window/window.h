#pragma once
// Headless windows: a client rectangle at a screen origin with its own
// 32-bit surface, a message handler, an update (invalid) rectangle, and a
// message queue that tests or the window backend drain.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/win_types.h"

// ---- Windows-named calls ------------------------------------------------------
BOOL IsWindow(HWND window);
BOOL DestroyWindow(HWND window);  // sends WM_DESTROY; queued messages for it are dropped
BOOL GetClientRect(HWND window, RECT* rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Where the mouse pointer is on the screen, as the window backend knows it.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// A DC drawing into the window's surface, clipped to the client area.
// GetDC(nullptr) answers a DC that draws nowhere (for compatible DCs).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Adds `rect` (null: the whole client area) to the update rectangle.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// The bounding box of what was invalidated; FALSE (and an empty rect) when
// nothing is. `erase` is not used (nothing paints here).
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);  // null rect: everything

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};
// A DC for painting the update rectangle; EndPaint releases it and
// validates the window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Runs the window's handler at once; 0 for an invalid window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Queues the message (any thread may post); FALSE for a window that does not
// exist. A null window posts a message for the loop itself.
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
// Looks at the first queued message for `window` (null: any) with a number in
// [first, last] (both 0: any).
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
LRESULT DispatchMessage(const MSG* msg);

// High bit: the key is down; low bit: toggled (caps lock style).
SHORT GetKeyState(int virtual_key);

namespace platform {

using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Makes a window with a client area of width x height whose (0, 0) sits at
// `screen_origin`, and sends it WM_CREATE. Without a handler every message
// answers 0.
HWND CreateHeadlessWindow(int width, int height, WindowHandler handler = {},
                          POINT screen_origin = {0, 0});
// Resizes the client area (the surface keeps what still fits, new pixels are
// white; an empty area draws nowhere) and sends WM_SIZE with the new size.
void SetClientSize(HWND window, int width, int height);
void SetScreenOrigin(HWND window, POINT origin);
void SetWindowHandler(HWND window, WindowHandler handler);

// The client surface's pixels as 0xAARRGGBB (opaque), rows top-down; empty
// for an empty client area.
std::vector<std::uint32_t> ClientPixels(HWND window, int* width, int* height);

// How often InvalidateRect was called since the window was made or validated.
int InvalidateCount(HWND window);

// Hands every queued message to its window in order (messages posted while
// draining wait for the next call); answers how many were dispatched.
int DispatchPendingMessages();
// The queued messages, oldest first, without removing them.
std::vector<MSG> PendingMessages();
// Drops every queued message.
void ClearMessageQueue();

// Key state behind GetKeyState. VK_SHIFT, VK_CONTROL and VK_MENU also read as
// down while their left or right key is.
void SetKeyDown(int virtual_key, bool down);
void SetKeyToggled(int virtual_key, bool toggled);
void ResetKeyState();

// Holds keys down for a scope, e.g. ScopedKeys ctrl({VK_CONTROL});
class ScopedKeys {
 public:
  explicit ScopedKeys(std::vector<int> keys);
  ~ScopedKeys();
  ScopedKeys(const ScopedKeys&) = delete;
  ScopedKeys& operator=(const ScopedKeys&) = delete;

 private:
  std::vector<int> keys_;
};

}  // namespace platform
