#pragma once
// What the folders below the editing context need of it. Dw_Operation (in
// operation/) implements this interface and fills in the finders below
// (operation/editing_context.cpp); the kernel, the undo recorder, text,
// display, the entity kinds and the tool base reach a context only through
// them, never through operation.h.
#include "platform/base/win_types.h"

class Dw_Draw_Render;
class Dw_Drawing;
class Dw_Layer;
class Dw_Mouse_Tool;
class Dw_Operation;
class Dw_System_Setting;
class Dw_Undo_Redo;
class Gk_Void_List;

class Dw_Editing_Context {
 public:
  // What new drawables take their defaults from and where they go.
  virtual Dw_Drawing* drawing() const = 0;
  virtual Dw_System_Setting& system_setting() = 0;
  virtual Dw_Layer* current_layer() const = 0;
  // The context's recorder; null while undo is switched off.
  virtual Dw_Undo_Redo* undo_redo() const = 0;

  // The renderer's hooks: the window it paints, the selection it draws in
  // the selection colour, and what the context shows on top of a full
  // paint (the active tool's pending rubber nodes).
  virtual HWND wnd() const = 0;
  virtual Dw_Draw_Render* cur_draw_render() const = 0;
  virtual Gk_Void_List& selection() = 0;
  virtual void draw_overlay(HDC dc) = 0;

  // The tool base's hooks: the tool list (the active tool first), and the
  // marking of a running tool handler (tools a handler replaces are deleted
  // once the outermost flushing handler ends).
  virtual Gk_Void_List& mousetool_list() = 0;
  virtual void add_tool(Dw_Mouse_Tool* tool) = 0;
  virtual void clear_all_tools() = 0;
  virtual void enter_dispatch() = 0;
  virtual void leave_dispatch(bool flush) = 0;
  // Pictures are no snap candidates unless Ctrl or Shift is held.
  virtual bool skip_image() const = 0;

 protected:
  ~Dw_Editing_Context() = default;
};

// How a context is found, filled in by operation/ when the library is
// loaded (api/kernel_hooks.cpp). The defaults find none: a kernel without
// contexts works headless, as importers and tests do.
struct Dw_Context_Finders {
  Dw_Editing_Context* (*of_operation)(Dw_Operation* op) = [](Dw_Operation*) -> Dw_Editing_Context* {
    return nullptr;
  };
  Dw_Editing_Context* (*active)() = []() -> Dw_Editing_Context* { return nullptr; };
  Dw_Editing_Context* (*of_window)(HWND window) = [](HWND) -> Dw_Editing_Context* {
    return nullptr;
  };
};

Dw_Context_Finders& dw_context_finders();

// The interface of a context held by its class (a renderer's, a tool's);
// null for null.
Dw_Editing_Context* dw_context(Dw_Operation* op);
// The active context: new drawables take their defaults from it. Null while
// no context exists (importers and tests make entities headless).
Dw_Editing_Context* dw_active_context();
// The context that draws into the window; null when none does.
Dw_Editing_Context* dw_window_context(HWND window);

// Marks a tool's handling of an event for the time of a scope.
class Dw_Dispatch_Guard {
 public:
  Dw_Dispatch_Guard(Dw_Editing_Context* context, bool flush) : context_(context), flush_(flush) {
    if (context_ != nullptr) context_->enter_dispatch();
  }
  ~Dw_Dispatch_Guard() {
    if (context_ != nullptr) context_->leave_dispatch(flush_);
  }
  Dw_Dispatch_Guard(Dw_Dispatch_Guard const&) = delete;
  Dw_Dispatch_Guard& operator=(Dw_Dispatch_Guard const&) = delete;

 private:
  Dw_Editing_Context* context_;
  bool flush_;
};
