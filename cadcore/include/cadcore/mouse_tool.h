#pragma once
// Base of the interactive tools of a view. The editing context hands keys to
// slot 2 and mouse messages, with the cursor already in drawing units, to
// slot 1; the base stores the positions and dispatches the message to the
// button, move or wheel slot. The slot order is an interface: the main
// program derives its tools from this class.
#include <cstdint>

#include "cadcore/dw_string.h"
#include "geomkit/point_list.h"
#include "geomkit/vectors.h"
#include "geomkit/void_list.h"
#include "platform/win_types.h"

class Dw_Draw_Render;
class Dw_Drawable;
class Dw_Drawing;
class Dw_Operation;

// Host hooks around the dispatch of a mouse message (message, flags, snapped
// x, snapped y); null unless a program sets them.
extern void (*g_mouse_event_callback_prev)(int message, int flags, double x, double y);
extern void (*g_mouse_event_callback)(int message, int flags, double x, double y);
// After every mouse move: the current snap relation type (-1 without one), 0.
extern void (*g_mouse_cursor_callback)(int relation_type, int);

class Dw_Mouse_Tool {
 public:
  // Unregistered: no context, tag 0, empty title.
  Dw_Mouse_Tool() = default;
  // Replaces every tool of `operation` by this one, which becomes active.
  Dw_Mouse_Tool(long tag, Dw_String title, Dw_Operation* operation);
  Dw_Mouse_Tool(Dw_Mouse_Tool const&) = delete;
  Dw_Mouse_Tool& operator=(Dw_Mouse_Tool const&) = delete;

  // Slots in their fixed order. The destructor leaves the context's list.
  virtual ~Dw_Mouse_Tool();
  virtual int process_mouse_event(int message, int x, int y, Gk_Pt const& point, int flags);
  // Releasing Shift switches snapping on; answers 0.
  virtual int process_keyboard_event(int message, unsigned key, unsigned repeat, unsigned data);
  virtual void lbuttondown(int) {}
  virtual void lbuttonup(int) {}
  virtual void lbuttondblclk(int) {}
  virtual void rbuttondown(int) {}
  virtual void rbuttonup(int) {}
  virtual void rbuttondblclk(int) {}
  virtual void mousemove(int) {}
  virtual void mousewheel(int) {}
  virtual void draw(HDC) {}
  virtual void create_relation() {}

  // The entity the last snap found; null while nothing was snapped.
  Dw_Drawable* get_snap_entity() const { return nullptr; }

  Gk_Pt cur_pos() const { return cur_pos_; }
  Gk_Pt snap_pos() const { return snap_pos_; }
  int mouse_x() const { return mouse_x_; }
  int mouse_y() const { return mouse_y_; }
  Gk_Pt_List& pos_list() { return pos_list_; }
  Dw_String& title() { return title_; }
  unsigned long tag() const { return static_cast<std::uint32_t>(tag_); }
  void tag(unsigned long t) { tag_ = static_cast<std::int32_t>(t); }
  bool is_snap() const { return is_snap_; }
  void is_snap(bool on) { is_snap_ = on; }
  Dw_Operation* operation() const { return operation_; }
  void operation(Dw_Operation* op) { operation_ = op; }
  Dw_Drawing* drawing() const;
  Dw_Draw_Render* draw_render() const;

 private:
  Dw_Operation* operation_ = nullptr;
  Dw_String title_;
  std::int32_t tag_ = 0;
  Gk_Pt cur_pos_;
  int mouse_x_ = 0;
  int mouse_y_ = 0;
  Gk_Pt snap_pos_;
  Gk_Pt_List pos_list_;
  Gk_Void_List queue_list_;
  [[maybe_unused]] std::uint16_t queue_size_ = 3;  // capacity of queue_list_ for snapping
  bool is_snap_ = false;
};
