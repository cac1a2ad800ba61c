// The view's life and its window: creation on the frame's client window,
// message routing (the tool first, then the view's own handlers), the tools
// it starts and the mouse moves it follows.
#include "view/view/quelmark_view.h"

#include <cstdio>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/system_setting.h"
#include "geomkit/surface/qdc.h"
#include "platform/dialogs/dialog.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/tools/add_point_tool.h"
#include "view/tools/break_tool.h"
#include "view/tools/create_tool.h"
#include "view/tools/lead_tool.h"
#include "view/tools/measure_tool.h"
#include "view/tools/rotate_tool.h"
#include "view/tools/select_tool.h"
#include "view/tools/start_point_tool.h"
#include "view/tools/view_tool.h"

CQuelmarkView* g_pActiveView = nullptr;

namespace {

bool IsRoutedMouseMessage(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK) || m == WM_MOUSEWHEEL;
}

POINT ClientPoint(LPARAM l) {
  return POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
}

}  // namespace

CQuelmarkView::CQuelmarkView(CQuelmarkDoc& document, CAppState& state)
    : document_(document), state_(state) {}

CQuelmarkView::~CQuelmarkView() {
  for (CDialog** dialog :
       {&m_pLayoutDlg, &m_pOffsetDlg, &m_pArrayWorkDlg, &m_pSizeNotchDlg, &m_pArrayCopyDlg}) {
    if (*dialog == nullptr) continue;
    if ((*dialog)->m_hWnd != nullptr) (*dialog)->DestroyWindow();
    delete *dialog;
    *dialog = nullptr;
  }
  if (follow_hook_ != 0) platform::RemoveIdleHook(follow_hook_);
  m_operation.clear_all_tools();
  m_operation.clear_selectlist(false);
  if (g_active_operation1 == &m_operation) g_active_operation1 = nullptr;
  g_draw_callback = nullptr;
  g_callback_vobj = nullptr;
  if (IsWindow(m_hWnd)) platform::SubclassWindow(m_hWnd, previous_);
  if (g_pActiveView == this) g_pActiveView = nullptr;
  if (state_.m_pView == this) state_.m_pView = nullptr;
  // The cutting order names entities of this view's drawing, which goes
  // with it: a view made later on the same state must not cut them.
  state_.m_orderedEntities.clear();
  state_.m_bOrderValid = false;
  state_.m_bReclassify = true;
  // The editing context (drawing, tools, history, renderers) goes with the
  // members; the kernel's active-context pointer moves on by itself.
}

bool CQuelmarkView::Create(HWND window) {
  if (!IsWindow(window)) return false;
  m_hWnd = window;
  Dw_System_Setting& settings = m_operation.system_setting();
  settings.set_long_val(Dw_System_Setting::kBackgroundColour, 0xFFFFFF);
  settings.set_long_val(Dw_System_Setting::kEntityColour, 0);
  m_operation.edit_mode(false);
  m_operation.init(window, "no name");
  settings.set_bool_val(Dw_System_Setting::kGridInDrawingSpace, 1);
  previous_ = platform::SubclassWindow(
      window, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Handle(h, m, w, l); });
  g_pActiveView = this;
  state_.m_pView = this;
  if (platform::Frame* frame = Frame()) MapViewCommands(*frame);
  // Whatever changed the selection, the position edits follow it once the
  // change is done.
  follow_hook_ = platform::AddIdleHook([] {
    if (g_pActiveView != nullptr) g_pActiveView->FollowSelection();
  });
  Invalidate();
  return true;
}

platform::Frame* CQuelmarkView::Frame() const {
  return state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetFrame() : nullptr;
}

void CQuelmarkView::Invalidate() {
  m_operation.redraw_all();
}

bool CQuelmarkView::HasTool(long tag) {
  return tag == kSelectToolTag || tag == kPanViewTag || tag == kZoomWindowTag ||
         tag == kMeasureToolTag || tag == kTextToolTag || CCreateTool::IsCreateTag(tag) ||
         tag == kAddPointToolTag || tag == kRotateToolTag || tag == kBreakToolTag ||
         tag == kStartPointToolTag || tag == kLeadToolTag;
}

bool CQuelmarkView::StartTool(long tag, const char* title) {
  // A tool's preview painted with the drawing (not drawn over it) and a
  // selection the new tool lets go of stay on screen until the view is
  // painted again: it is, when the tools change.
  Dw_Mouse_Tool* old = m_operation.get_active_tool();
  const bool painted_preview =
      old != nullptr && !old->rubber().xor_flag() && !old->rubber().new_list().is_empty();
  const bool selected = !m_operation.selection().is_empty();
  const bool made = MakeTool(tag, title);
  if (painted_preview || (selected && m_operation.selection().is_empty()))
    m_operation.redraw_all();
  return made;
}

bool CQuelmarkView::MakeTool(long tag, const char* title) {
  switch (tag) {
    case kSelectToolTag:
      new CSelectTool(tag, Dw_String(title), &m_operation, &document_);
      return true;
    case kPanViewTag:
    case kZoomWindowTag:
      new CViewTool(tag, Dw_String(title), &m_operation);
      return true;
    case kMeasureToolTag:
      new CMeasureTool(tag, Dw_String(title), &m_operation);
      return true;
    case kTextToolTag:
      return StartTextTool(tag, title);
    case kAddPointToolTag:
      new CAddPointTool(tag, Dw_String(title), &m_operation, &document_);
      return true;
    case kRotateToolTag:
      new CRotateTool(tag, Dw_String(title), &m_operation, &document_);
      return true;
    case kBreakToolTag:
      new CBreakTool(tag, Dw_String(title), &m_operation, &document_);
      return true;
    case kStartPointToolTag:
      new CStartPointTool(tag, Dw_String(title), &m_operation, &document_);
      return true;
    case kLeadToolTag:
      new CLeadTool(tag, Dw_String(title), &m_operation, &document_);
      return true;
    default:
      if (CCreateTool::IsCreateTag(tag)) {
        new CCreateTool(tag, Dw_String(title), &m_operation, &document_);
        return true;
      }
      return false;  // the other tools come with their own commands
  }
}

LRESULT CQuelmarkView::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (IsRoutedMouseMessage(message) || message == WM_KEYDOWN || message == WM_KEYUP) {
    MSG msg{window, message, wparam, lparam, 0, {0, 0}};
    msg.pt = ClientPoint(lparam);
    // Mouse points come in the client area, but the wheel's on the screen.
    if (IsRoutedMouseMessage(message) && message != WM_MOUSEWHEEL) ClientToScreen(window, &msg.pt);
    PreTranslateMessage(msg);
  }
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the renderer paints the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      OnDraw(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(ClientPoint(lparam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(ClientPoint(lparam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wparam));
      return 0;
    case WM_TIMER:
      if (wparam == kSimulationTimer) {
        OnSimulationTick();
        return 0;
      }
      break;
    case WM_USER + 2:
      OnSelectionChanged();
      return 0;
    case WM_USER + 3:
      OnTableChanged();
      return 0;
    case WM_USER + 4:
      if (m_cursorAt) ShowCursorAt(*m_cursorAt);
      // The size-notch dialog lives beside the view; it takes the new texts too.
      if (m_pSizeNotchDlg != nullptr && m_pSizeNotchDlg->m_hWnd != nullptr)
        m_pSizeNotchDlg->SendMessage(WM_USER + 4);
      break;
    case WM_COMMAND:
      // The context and layer menus are the view's: their items run as the
      // frame's commands.
      if (platform::Frame* frame = Frame()) frame->Actions().Execute(LOWORD(wparam));
      return 0;
    default:
      break;
  }
  return previous_ ? previous_(window, message, wparam, lparam)
                   : DefWindowProc(window, message, wparam, lparam);
}

void CQuelmarkView::SetStartPointTool(bool on, int mode) {
  Dw_Mouse_Tool* tool = m_operation.get_active_tool();
  const bool active =
      tool != nullptr && static_cast<std::int32_t>(tool->tag()) == kStartPointToolTag;
  if (!on) {
    if (!active) return;
    delete tool;  // called from the pane, never inside the tool's own handler
    StartTool(kSelectToolTag, "选择");
    return;
  }
  auto* start = active ? static_cast<CStartPointTool*>(tool)
                       : new CStartPointTool(kStartPointToolTag, Dw_String("起点"), &m_operation,
                                             &document_);
  start->SetMode(mode);
}

void CQuelmarkView::PreTranslateMessage(const MSG& message) {
  if (message.message == WM_MOUSEWHEEL) OnMouseWheel(message);
  MSG copy = message;
  m_operation.process_event(&copy);
}

void CQuelmarkView::OnMouseWheel(const MSG& message) {
  Dw_Mouse_Tool* tool = m_operation.get_active_tool();
  if (tool != nullptr) {
    tool->snap_stop();
    tool->rubber().reset();
  }
  const int delta = static_cast<short>(HIWORD(message.wParam));
  const double factor = delta == -120 ? 0.8 : delta == 120 ? 1.2 : 0.0;
  if (factor != 0.0) {
    POINT p = message.pt;
    ScreenToClient(m_hWnd, &p);
    m_operation.scale_view(factor, p.x, p.y);
  }
  m_operation.redraw_all();
  if (tool != nullptr) tool->snap_start();
}

void CQuelmarkView::OnMouseMove(POINT client) {
  ShowCursorAt(Gk_Pt(client.x, client.y, 0.0) * m_operation.screen_to_drawing());
  if (Dw_Draw_Render* render = m_operation.cur_draw_render()) {
    HDC dc = GetDC(m_hWnd);
    render->coor_lines().draw_mouse_line(dc, client);
    ReleaseDC(m_hWnd, dc);
  }
  if (m_operation.get_active_tool() == nullptr) StartTool(kSelectToolTag, "选择");
}

void CQuelmarkView::ShowCursorAt(const Gk_Pt& at) {
  m_cursorAt = at;
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", at.x());
  m_strCursorX = std::string(GetLangString(32937)) + text;
  std::snprintf(text, sizeof text, "%.3f", at.y());
  m_strCursorY = std::string(GetLangString(32938)) + text;
}

void CQuelmarkView::OnLButtonUp() {
  m_nSelectedCount = m_operation.selection().count();
}

void CQuelmarkView::OnSize() {
  Dw_Draw_Render* render = m_operation.cur_draw_render();
  if (render == nullptr) return;
  const bool still_fitted = fitted_view_ && render->drawing_to_screen() == *fitted_view_;
  const bool drawing_fitted = DrawingFitHolds();
  render->update_flag(false);
  render->resize();
  render->compute_transf();
  render->update_flag(true);
  if (drawing_fitted)
    ZoomToDrawing();
  else if (still_fitted)
    ZoomToTable();
  render->redraw_all();
}
