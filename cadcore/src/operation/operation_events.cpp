// Routing window messages to the active tool, and the tool list.
#include "cadcore/kernel/drawable.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/mouse_tool.h"
#include "platform/window/window.h"

namespace {

// The range covers mouse move and the left and right button messages, with the wheel added
// separately; middle-button messages fall outside it and reach no tool.
bool is_routed_mouse_message(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK) || m == WM_MOUSEWHEEL;
}

}  // namespace

// The client pixel becomes a point with z 0, mapped through the current renderer's
// screen-to-drawing transform; with no renderer, (10, 20) comes back as (10, 20, 0).
Gk_Pt Dw_Operation::client_to_drawing(int x, int y) const {
  Gk_Pt const p(x, y, 0.0);
  Dw_Draw_Render* r = cur_draw_render();
  return r != nullptr ? p * r->screen_to_drawing() : p;
}

// Counts nested dispatches so that a tool retired by clear_all_tools while one of its own handlers
// runs stays alive in retired_tools_ until the dispatch is over.
Dw_Operation::Dispatch_Guard::Dispatch_Guard(Dw_Operation* op, bool flush)
    : op_(op), flush_(flush) {
  if (op_ != nullptr) ++op_->dispatch_depth_;
}

Dw_Operation::Dispatch_Guard::~Dispatch_Guard() {
  if (op_ == nullptr) return;
  // Only the outermost guard, when depth returns to 0, frees retired tools; an inner dispatch must
  // not delete a tool an outer handler is still inside.
  if (--op_->dispatch_depth_ == 0 && flush_) op_->delete_retired_tools();
}

// Each tool is unlinked before it is deleted, so the list never holds a freed pointer.
void Dw_Operation::delete_retired_tools() {
  while (!retired_tools_.is_empty()) {
    auto* tool = static_cast<Dw_Mouse_Tool*>(retired_tools_.first());
    retired_tools_.removeAt(0);
    delete tool;
  }
}

// Returns 0 with no tool or no message, otherwise 1, even when the message is neither a key nor a
// routed mouse message; key events get a repeat count of 1.
int Dw_Operation::process_event(MSG* m) {
  Dw_Mouse_Tool* tool = get_active_tool();
  if (tool == nullptr || m == nullptr) return 0;
  Dispatch_Guard guard(this, true);
  if (m->message == WM_KEYDOWN || m->message == WM_KEYUP) {
    tool->process_keyboard_event(static_cast<int>(m->message), static_cast<unsigned>(m->wParam), 1,
                                 static_cast<unsigned>(m->lParam));
  } else if (is_routed_mouse_message(m->message)) {
    // MSG carries screen coordinates, so they are made client-relative before mapping to the
    // drawing.
    POINT p = m->pt;
    ScreenToClient(wnd_, &p);
    tool->process_mouse_event(static_cast<int>(m->message), p.x, p.y, client_to_drawing(p.x, p.y),
                              0);
  }
  return 1;
}

int Dw_Operation::process_mouse_event(int msg, unsigned flags, POINT& p) {
  Dw_Mouse_Tool* tool = get_active_tool();
  if (tool == nullptr) return 0;
  // Messages outside the range, the wheel included, return 1 without reaching the tool; p is
  // mapped as given, with no screen-to-client step, unlike the MSG overload.
  if (msg < static_cast<int>(WM_MOUSEMOVE) || msg > static_cast<int>(WM_RBUTTONDBLCLK)) return 1;
  Dispatch_Guard guard(this, true);
  tool->process_mouse_event(msg, p.x, p.y, client_to_drawing(p.x, p.y), static_cast<int>(flags));
  return 1;
}

int Dw_Operation::process_event(int msg, int x, int y, int flags) {
  POINT p{x, y};
  return process_mouse_event(msg, static_cast<unsigned>(flags), p);
}

int Dw_Operation::process_keyboard_event(int msg, unsigned a, unsigned b, unsigned c) {
  Dw_Mouse_Tool* tool = get_active_tool();
  if (tool == nullptr) return 0;
  Dispatch_Guard guard(this, true);
  tool->process_keyboard_event(msg, a, b, c);
  return 1;
}

// addIfAbsent keeps one entry per tool, and null is ignored.
void Dw_Operation::add_tool(Dw_Mouse_Tool* t) {
  if (t != nullptr) mousetool_list_.addIfAbsent(t);
}

void Dw_Operation::add_tool(int tag, Dw_String title) {
  // The tool registers itself; the list owns it from now on.
  new Dw_Mouse_Tool(tag, title, this);
}

// The first list entry is the active tool; an empty list gives null, which every dispatcher
// answers with 0.
Dw_Mouse_Tool* Dw_Operation::get_active_tool() const {
  return static_cast<Dw_Mouse_Tool*>(mousetool_list_.first());
}

// -1 means no tool; otherwise the tag is narrowed to 32 bits and then widened to long.
long Dw_Operation::get_active_tool_id() const {
  Dw_Mouse_Tool* tool = get_active_tool();
  return tool != nullptr ? static_cast<long>(static_cast<std::int32_t>(tool->tag())) : -1;
}

// An empty string stands in for a title with no ASCII form.
char const* Dw_Operation::get_active_tool_title() const {
  Dw_Mouse_Tool* tool = get_active_tool();
  if (tool == nullptr) return "No tool!";
  char const* title = tool->title().ascii();
  return title != nullptr ? title : "";
}

Dw_Object* Dw_Operation::get_snap_entity() const {
  Dw_Mouse_Tool* tool = get_active_tool();
  return tool != nullptr ? tool->get_snap_entity() : nullptr;
}

// The argument is not read: the first (active) tool is unlinked only, neither deleted nor retired.
void Dw_Operation::pop_tool(Dw_Mouse_Tool*) {
  if (!mousetool_list_.is_empty()) mousetool_list_.removeAt(0);
}

// Outside a dispatch, earlier retired tools are freed first and each tool is deleted at once;
// inside one, tools go to retired_tools_ so the handler on the stack stays valid.
void Dw_Operation::clear_all_tools() {
  if (dispatch_depth_ == 0) delete_retired_tools();
  while (!mousetool_list_.is_empty()) {
    auto* tool = static_cast<Dw_Mouse_Tool*>(mousetool_list_.first());
    mousetool_list_.removeAt(0);
    if (dispatch_depth_ > 0)
      retired_tools_.add(tool);
    else
      delete tool;
  }
}

// Retired tools are rebound too, since they may still run until the guard flushes them.
void Dw_Operation::rebind_tool_renders() {
  for (Gk_Void_List* tools : {&mousetool_list_, &retired_tools_})
    for (Gk_Void_Node* n = tools->head(); n != nullptr; n = n->next())
      static_cast<Dw_Mouse_Tool*>(n->entity())->bind_render(cur_draw_render());
}
