#pragma once
// One editing context: the drawing shown in one window, its renderers, the
// selection, the undo recorder, the settings block and the current layer.
// The view hands it every window message; it routes them to the active tool
// (the first of the tool list).
#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/system_setting.h"
#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"
#include "platform/base/win_types.h"

class Dw_Drawable;
class Dw_Drawing;
class Dw_Layer;
class Dw_Mouse_Tool;
class Dw_Object;
class Dw_Undo_Redo;

class Dw_Operation : public Dw_Editing_Context {
 public:
  Dw_Operation();
  Dw_Operation(Dw_Operation const&) = delete;
  Dw_Operation& operator=(Dw_Operation const&) = delete;
  virtual ~Dw_Operation();

  // Takes d as the owned drawing; a different drawing held before is deleted.
  void init(HWND w, Dw_Drawing* d);
  void init(HWND w, char const* name);
  void create_drawing(char const* name);
  bool close_drawing();
  Dw_Drawing* drawing() const override { return drawing_; }
  // Replaces the owned drawing: the old one is deleted with the selection,
  // the recorder and the renderers, which are made anew for d.
  void drawing(Dw_Drawing* d);
  void init_undoredo(Dw_Drawing* d);
  void rebuild_draw_render_list(Dw_Drawing* d, HWND w);
  void build_draw();

  HWND wnd() const override { return wnd_; }
  Dw_Draw_Render_List& draw_render_list() { return draw_render_list_; }
  Dw_Draw_Render* cur_draw_render() const override { return draw_render_list_.cur(); }
  Dw_Draw_Render* draw_render() const { return draw_render_list_.cur(); }
  Gk_Void_List& mousetool_list() override { return mousetool_list_; }
  Gk_Void_List& selection() override { return selection_; }
  Dw_Undo_Redo* undo_redo() const override { return undo_redo_; }
  Dw_System_Setting& system_setting() override { return system_setting_; }
  Dw_Layer* current_layer() const override { return current_layer_; }
  void current_layer(Dw_Layer* layer) { current_layer_ = layer; }
  bool changed() const { return changed_ != 0; }
  void changed(bool v) { changed_ = v ? 1 : 0; }
  bool skip_image() const override { return skip_image_ != 0; }
  void skip_image(bool v) { skip_image_ = v ? 1 : 0; }
  // The main program's selection rectangles: the selection's extents, its
  // box (the normalised overall rectangle the handles sit on) and the frame
  // drawn around it. The kernel does not read them.
  Gk_Rect& select_extents() { return select_extents_; }
  Gk_Rect& select_box() { return select_box_; }
  Gk_Rect& frame_rect() { return frame_rect_; }
  // The program's edit mode: vertices show and can be dragged.
  bool edit_mode() const { return edit_mode_ != 0; }
  void edit_mode(bool on) { edit_mode_ = on ? 1 : 0; }

  // ---- events and tools (the active tool is the first of the list) ----
  // Keys go to the tool's slot 2, mouse messages 0x200..0x206 and the wheel
  // to slot 1 with the point in drawing units; 0 without a tool, else 1.
  int process_event(MSG* m);
  int process_mouse_event(int msg, unsigned flags, POINT& p);
  int process_event(int msg, int x, int y, int flags);
  int process_keyboard_event(int msg, unsigned a, unsigned b, unsigned c);
  void add_tool(Dw_Mouse_Tool* t) override;
  // A plain tool that replaces every tool of this context.
  void add_tool(int tag, Dw_String title);

  // Marks a tool's handling of an event. Tools taken out of the list while
  // any handling runs (a handler that switches to another tool) are deleted
  // when the outermost guard that flushes ends, never under a running
  // handler.
  using Dispatch_Guard = Dw_Dispatch_Guard;
  void enter_dispatch() override { ++dispatch_depth_; }
  void leave_dispatch(bool flush) override;
  // The active tool's queued rubber nodes, drawn on top of a full paint.
  void draw_overlay(HDC dc) override;
  Dw_Mouse_Tool* get_active_tool() const;
  long get_active_tool_id() const;
  char const* get_active_tool_title() const;
  Dw_Object* get_snap_entity() const;
  // Takes the active tool out of the list without deleting it.
  void pop_tool(Dw_Mouse_Tool*);
  // Deletes every tool (a tool whose handler is running: once it returns).
  void clear_all_tools() override;
  void set_snap(int) {}
  bool get_snap_pos(Gk_Pt, Gk_Pt&, int&, Gk_Void_List&) { return false; }

  // ---- selection and deletion ----
  // False for a locked entity.
  bool add_entity_to_selection(Dw_Drawable* e, bool redraw);
  bool add_entity_to_selection_quickly(Dw_Drawable* e, bool redraw);
  // Every selected entity is shown again and the selection emptied.
  bool clear_selectlist(bool redraw);
  // Window or crossing selection by the drag from p1 to p2.
  bool rect_select(Gk_Pt const& p1, Gk_Pt const& p2, bool);
  bool delete_selection();
  bool delete_object(Dw_Object* o, bool);
  bool delete_object_list(Gk_Void_List& l, bool);

  // ---- views (nothing without a current renderer) ----
  void draw(HDC dc);
  void compute_transf();
  void redraw_all();
  void invalidate() { redraw_all(); }
  void redraw_rect(Gk_Pt const&, Gk_Pt const&) { redraw_all(); }
  void redraw_object(Dw_Drawable* e);
  void redraw_list(Gk_Void_List& l);
  void draw_object(Dw_Drawable* e);
  void pan_view(Gk_Pt const& from, Gk_Pt const& to);
  void scale_view(double f);
  void scale_view(double f, int x, int y);
  void zoom_window(Gk_Pt const& a, Gk_Pt const& b, bool keep);
  void zoom_all();
  void record_trans();
  void display_previous_view();
  void display_next_view();
  bool is_can_previous_view() const;
  bool is_can_next_view() const;
  Gk_Tran screen_to_drawing() const;
  Gk_Tran drawing_to_screen() const;

  // Undo: each makes this context's recorder the active one first.
  void rec_cmd_begin(char const* name);
  void rec_cmd_end();
  void rec_cmd_pause();
  void rec_cmd_continue();
  void rec_cmd_delete();
  // Records into the last command done (see Dw_Undo_Redo::rec_cmd_join).
  bool rec_cmd_join();
  // False when nothing was taken back (brought back): no step, no recorder,
  // or the step could not be applied whole (the drawing is as it was).
  bool undo(Gk_Void_List& changed);
  bool redo(Gk_Void_List& changed);
  bool is_can_undo();
  bool is_can_redo();

 private:
  void delete_undo_redo();
  Gk_Pt client_to_drawing(int x, int y) const;
  void delete_block(Dw_Object* block);
  bool select_in_rect(Gk_Rect const& box, bool window);
  void delete_retired_tools();
  // The tools' rubbers follow the current renderer when the renderers change.
  void rebind_tool_renders();

  [[maybe_unused]] std::uintptr_t reserved_ = 0;
  Dw_Drawing* drawing_ = nullptr;  // owned
  HWND wnd_ = nullptr;
  Dw_Draw_Render_List draw_render_list_;
  Gk_Void_List mousetool_list_;
  Gk_Void_List selection_;
  Dw_Undo_Redo* undo_redo_ = nullptr;  // owned
  Dw_System_Setting system_setting_;
  Dw_Layer* current_layer_ = nullptr;
  Gk_Rect select_extents_;
  Gk_Rect select_box_;
  Gk_Rect frame_rect_;
  unsigned char skip_image_ = 0;
  unsigned char changed_ = 0;
  [[maybe_unused]] int aux_int_ = 0;
  unsigned char edit_mode_ = 0;
  int dispatch_depth_ = 0;
  Gk_Void_List retired_tools_;  // owned; deleted when no handler runs
};

// Every editing context, in the order they were made.
extern Gk_Void_List g_operation_list;
// The active context: new drawables take their defaults from it. One per
// thread, so that a reader filling a preview's context on a worker never
// moves the one the program's thread works in.
extern __attribute__((tls_model("initial-exec"))) thread_local Dw_Operation* g_active_operation;
// Kept for the main program's selection tool; the kernel does not read it.
extern Dw_Operation* g_active_operation1;

// The kernel's context finders (dw_context, dw_active_context,
// dw_window_context), installed with the library's hooks: an operation as its
// interface, the active operation, the operation that draws into a window.
Dw_Editing_Context* dw_find_operation_context(Dw_Operation* op);
Dw_Editing_Context* dw_find_active_context();
Dw_Editing_Context* dw_find_window_context(HWND window);
