/*
 * Shows an operation's drawing in an existing window by subclassing it. Create fills in the
 * settings, starts the operation on the window and routes its messages to Handle, which paints
 * through the operation and passes the rest to the earlier procedure. g_activeView points at the
 * most recently created view and is cleared when that view is destroyed; each paint sets
 * g_active_operation to the painting view's operation. ApplySettings, run on kViewSettingsChanged,
 * sets the global axis senses from the origin corner.
 */
#include "shell/panes/drawing_view.h"

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/system_setting.h"
#include "geomkit/values/axis_flags.h"
#include "platform/window/window_tree.h"
#include "shell/state/app_state.h"

CDrawingView* g_activeView = nullptr;

CDrawingView::CDrawingView() = default;

CDrawingView::~CDrawingView() {
  // The earlier procedure is put back so the window no longer calls into this object after it is
  // gone.
  if (IsWindow(m_hWnd)) platform::SubclassWindow(m_hWnd, previous_);
  if (g_activeView == this) g_activeView = nullptr;
}

bool CDrawingView::Create(HWND window) {
  if (!IsWindow(window)) return false;
  m_hWnd = window;
  Dw_System_Setting& settings = m_operation.system_setting();
  settings.set_long_val(0, 0xFFFFFF);  // white background
  settings.set_long_val(1, 0);
  settings.set_bool_val(Dw_System_Setting::kGridInDrawingSpace, 1);
  m_operation.init(window, "no name");
  previous_ = platform::SubclassWindow(
      window, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Handle(h, m, w, l); });
  g_activeView = this;
  Invalidate();
  return true;
}

void CDrawingView::ApplySettings() {
  // The axis senses follow the origin corner (0 top left, 1 top right,
  // 2 bottom left, 3 bottom right).
  const int corner = g_appState.m_iPos;
  if (corner >= 0 && corner <= 3) {
    // Corner 1 gives g_x_dir false and g_y_dir false; corner 2 gives both true; a value outside 0
    // to 3 leaves both unchanged.
    g_x_dir = corner == 0 || corner == 2;
    g_y_dir = corner >= 2;
  }
  // The transform is computed only on the first settings change; later changes just redraw.
  if (!m_tableFitted) {
    if (Dw_Draw_Render* render = m_operation.cur_draw_render()) render->compute_transf();
    m_tableFitted = true;
  }
  Invalidate();
}

void CDrawingView::Invalidate() {
  m_operation.redraw_all();
}

LRESULT CDrawingView::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the renderer paints the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      g_active_operation = &m_operation;
      m_operation.draw(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case kViewSettingsChanged:
      ApplySettings();
      return 0;
    case WM_SIZE:
      // A resize rebuilds the render's buffer and transform before redrawing, so the drawing fills
      // the new size.
      if (Dw_Draw_Render* render = m_operation.cur_draw_render()) {
        render->quick_dc().resize();
        render->compute_transf();
        render->redraw_all();
      }
      return 0;
    default:
      break;
  }
  return previous_ ? previous_(window, message, wparam, lparam)
                   : DefWindowProc(window, message, wparam, lparam);
}
