#pragma once
// Base of the interactive tools of a view. The editing context hands keys to
// slot 2 and mouse messages, with the cursor already in drawing units, to
// slot 1; the base stores the positions, snaps them onto the drawing and
// dispatches the message to the button, move or wheel slot. The slot order
// and the member order are an interface: the main program derives its tools
// from this class.
#include <cstdint>

#include "cadcore/kernel/dw_string.h"
#include "cadcore/tools/rubber.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Dw_Draw_Render;
class Dw_Drawable;
class Dw_Drawing;
class Dw_Operation;
class Dw_Relation;

// Host hooks around the dispatch of a mouse message (message, flags, snapped
// x, snapped y); null unless a program sets them.
extern void (*g_mouse_event_callback_prev)(int message, int flags, double x, double y);
extern void (*g_mouse_event_callback)(int message, int flags, double x, double y);
// After every mouse move: the current snap relation type (-1 without one), 0.
extern void (*g_mouse_cursor_callback)(int relation_type, int);

class Dw_Mouse_Tool {
 public:
  // Unregistered: no context, tag 0, empty title, snapping off.
  Dw_Mouse_Tool();
  // Replaces every tool of `operation` by this one, which becomes active;
  // both rubbers draw on the context's current render.
  Dw_Mouse_Tool(long tag, Dw_String title, Dw_Operation* operation);
  // Relations and preview nodes belong to one tool each.
  Dw_Mouse_Tool(Dw_Mouse_Tool const&) = delete;
  Dw_Mouse_Tool& operator=(Dw_Mouse_Tool const&) = delete;

  // Slots in their fixed order. The destructor stops snapping and leaves
  // the context's list.
  virtual ~Dw_Mouse_Tool();
  // Stores and snaps the point, calls the hooks around the dispatch; 1.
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

 protected:
  // The snap pass: candidates of the entities the last paint drew, best
  // first, into new_relation_list; snap_pos onto the best one's hit, a
  // stored point or a tracking line.
  virtual void create_relation();

 public:
  // One snap pass (the argument is not used: the pass works on cur_pos).
  void process_snap(Gk_Pt const& point);
  // Stores snap_pos; the point carries the current relation's type.
  void push_pos();
  bool clear_pos_list();
  void restart();
  void snap_stop();
  void snap_start();
  void snap_restart();
  Dw_Relation* get_relation() const;
  Gk_Void_List& relation_list() { return relation_list_; }
  Gk_Void_List& new_relation_list() { return new_relation_list_; }
  Gk_Void_List& queue_list() { return queue_list_; }
  // The first entity of the current relation; null without one, for a
  // centre relation or a relation without entities.
  Dw_Drawable* get_snap_entity() const;
  // Tracking against the last stored point and the recently met lines.
  bool add_hor_relation();
  bool add_ver_relation();
  bool add_extline_relation();
  bool add_prepe_relation();
  // Remembers the entity (once); beyond queue_size the oldest goes.
  void add_obj_to_queue_list(Dw_Drawable* e);

  Gk_Pt cur_pos() const { return cur_pos_; }
  Gk_Pt snap_pos() const { return snap_pos_; }
  int mouse_x() const { return mouse_x_; }
  int mouse_y() const { return mouse_y_; }
  Gk_Pt_List& pos_list() { return pos_list_; }
  Dw_Rubber& rubber() { return rubber_; }
  Dw_Rubber& snap_rubber() { return snap_rubber_; }
  Dw_String& title() { return title_; }
  unsigned long tag() const { return static_cast<std::uint32_t>(tag_); }
  void tag(unsigned long t) { tag_ = static_cast<std::int32_t>(t); }
  bool is_snap() const { return is_snap_; }
  void is_snap(bool on) { is_snap_ = on; }
  Dw_Operation* operation() const { return operation_; }
  void operation(Dw_Operation* op) { operation_ = op; }
  Dw_Drawing* drawing() const;
  Dw_Draw_Render* draw_render() const;
  // Both rubbers draw on r from now on (the context's renderers changed).
  void bind_render(Dw_Draw_Render* r);
  void draw_coor() {}

 protected:
  // Shows the current relation's entities highlighted in the snap rubber.
  void highlight_relation();
  void add_relation();
  bool is_same_relation();
  // Candidate order: a lower code, or a strictly nearer hit, goes first.
  void deal_with_relation(Dw_Relation* r);
  static void clear_relation_list(Gk_Void_List& relations);

  Dw_Operation* operation_ = nullptr;
  Dw_String title_;
  std::int32_t tag_ = 0;
  Gk_Pt cur_pos_;
  int mouse_x_ = 0;
  int mouse_y_ = 0;
  Gk_Pt snap_pos_;
  Gk_Pt_List pos_list_;
  Dw_Rubber rubber_;
  Gk_Void_List relation_list_;  // owned relations
  Gk_Void_List queue_list_;     // not owned
  std::uint16_t queue_size_ = 3;
  Dw_Rubber snap_rubber_;
  Gk_Void_List new_relation_list_;  // owned relations
  bool is_snap_ = false;
};
