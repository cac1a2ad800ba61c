#include "cadcore/mouse_tool.h"

#include "cadcore/operation.h"

void (*g_mouse_event_callback_prev)(int, int, double, double) = nullptr;
void (*g_mouse_event_callback)(int, int, double, double) = nullptr;
void (*g_mouse_cursor_callback)(int, int) = nullptr;

Dw_Mouse_Tool::Dw_Mouse_Tool(long tag, Dw_String title, Dw_Operation* operation)
    : operation_(operation), title_(title), tag_(static_cast<std::int32_t>(tag)) {
  if (operation_ == nullptr) return;
  operation_->clear_all_tools();
  operation_->add_tool(this);
}

Dw_Mouse_Tool::~Dw_Mouse_Tool() {
  if (operation_ != nullptr) operation_->mousetool_list().removeValue(this);
}

int Dw_Mouse_Tool::process_mouse_event(int message, int x, int y, Gk_Pt const& point, int flags) {
  mouse_x_ = x;
  mouse_y_ = y;
  cur_pos_ = Gk_Pt(point.x(), point.y(), 0.0);
  snap_pos_ = cur_pos_;
  if (g_mouse_event_callback_prev != nullptr)
    g_mouse_event_callback_prev(message, flags, snap_pos_.x(), snap_pos_.y());
  switch (static_cast<UINT>(message)) {
    case WM_MOUSEMOVE:
      mousemove(flags);
      if (g_mouse_cursor_callback != nullptr) g_mouse_cursor_callback(-1, 0);
      break;
    case WM_LBUTTONDOWN:
      lbuttondown(flags);
      break;
    case WM_LBUTTONUP:
      lbuttonup(flags);
      break;
    case WM_LBUTTONDBLCLK:
      lbuttondblclk(flags);
      break;
    case WM_RBUTTONDOWN:
      rbuttondown(flags);
      break;
    case WM_RBUTTONUP:
      rbuttonup(flags);
      break;
    case WM_RBUTTONDBLCLK:
      rbuttondblclk(flags);
      break;
    case WM_MOUSEWHEEL:
      mousewheel(flags);
      break;
    default:
      break;
  }
  if (g_mouse_event_callback != nullptr)
    g_mouse_event_callback(message, flags, snap_pos_.x(), snap_pos_.y());
  return 1;
}

int Dw_Mouse_Tool::process_keyboard_event(int message, unsigned key, unsigned, unsigned) {
  if (static_cast<UINT>(message) == WM_KEYUP && static_cast<int>(key) == VK_SHIFT) is_snap_ = true;
  return 0;
}

Dw_Drawing* Dw_Mouse_Tool::drawing() const {
  return operation_ != nullptr ? operation_->drawing() : nullptr;
}

Dw_Draw_Render* Dw_Mouse_Tool::draw_render() const {
  return operation_ != nullptr ? operation_->cur_draw_render() : nullptr;
}
