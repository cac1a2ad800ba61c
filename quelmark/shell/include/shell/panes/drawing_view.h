#pragma once
// The drawing area of the main window until the full view exists: it owns
// the editing context with the drawing "no name" and paints it through the
// kernel's renderer (background, grid, rulers, entities) into the frame's
// client window, following its size.
#include "cadcore/operation/operation.h"
#include "platform/window/window.h"

// WM_USER+3 asks the view to take the work table, the axis directions and
// the zoom from the program's settings again.
inline constexpr UINT kViewSettingsChanged = WM_USER + 3;

class CDrawingView {
 public:
  CDrawingView();
  ~CDrawingView();
  CDrawingView(const CDrawingView&) = delete;
  CDrawingView& operator=(const CDrawingView&) = delete;

  // Takes over `window` (the frame's client window): creates the drawing,
  // starts undo recording and the renderer, and becomes the active view.
  bool Create(HWND window);
  HWND GetSafeHwnd() const { return m_hWnd; }
  void Invalidate();
  // WM_USER+3: axis senses from the origin corner, the table fitted again
  // when asked, then a repaint.
  void ApplySettings();

  HWND m_hWnd = nullptr;
  Dw_Operation m_operation;
  bool m_manualOrder = false;  // the order-list pane is open
  bool m_connected = false;    // a controller is connected
  bool m_simulating = false;   // a job simulation runs
  // Cleared when the origin corner changed: the next paint fits the work
  // table into the window again.
  bool m_tableFitted = false;

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  platform::WindowHandler previous_;
};

// The active view (null while there is none).
extern CDrawingView* g_activeView;
