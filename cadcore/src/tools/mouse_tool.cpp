/*
 * Receives each mouse message from its operation, records the cursor, optionally snaps it, and
 * passes the result to per-message handlers and to the global hooks. process_mouse_event sets
 * cur_pos_ and snap_pos_, lets process_snap move snap_pos_, and then dispatches. The dispatch
 * reports snap_pos_ to the hooks before and after the handler runs. The tool keeps three
 * collections: the points picked so far (pos_list_), the ranked snap relations, and a queue of
 * entities recently near the cursor. restart and snap_stop empty them. Both rubber bands draw into
 * the render bound here, so bind_render must run before any preview or highlight is drawn.
 */
#include "cadcore/tools/mouse_tool.h"

#include "cadcore/kernel/drawable.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/relation.h"

// Hooks that any code may set. The first runs before the handler and the second after, each with
// the message, flags and snapped x and y. The cursor hook gets the current relation type, or -1
// when there is none.
void (*g_mouse_event_callback_prev)(int, int, double, double) = nullptr;
void (*g_mouse_event_callback)(int, int, double, double) = nullptr;
void (*g_mouse_cursor_callback)(int, int) = nullptr;

// Registers with no operation and binds no render. Callers such as api_get_snap_pos attach both
// later.
Dw_Mouse_Tool::Dw_Mouse_Tool() = default;

// The tag is narrowed to 32 bits. With a null operation the tool is neither registered nor bound,
// and cur_pos_ and is_snap_ keep their member defaults.
Dw_Mouse_Tool::Dw_Mouse_Tool(long tag, Dw_String title, Dw_Operation* operation)
    : operation_(operation), title_(title), tag_(static_cast<std::int32_t>(tag)) {
  if (operation_ == nullptr) return;
  operation_->clear_all_tools();
  operation_->add_tool(this);
  cur_pos_ = Gk_Pt();
  // Both rubbers take the operation's current render, so previews and snap highlights appear in
  // that window.
  bind_render(operation_->cur_draw_render());
  // Snapping starts off. snap_start, snap_restart or releasing Shift turns it on.
  is_snap_ = false;
}

// snap_stop runs first, while the render is still bound, so the snap highlight is erased from the
// screen before the tool leaves the operation's list.
Dw_Mouse_Tool::~Dw_Mouse_Tool() {
  snap_stop();
  if (operation_ != nullptr) operation_->mousetool_list().removeValue(this);
}

// Always returns 1. cur_pos_ takes the point with z forced to 0, and snap_pos_ starts equal to it,
// so with snapping off the handlers and hooks see the raw point.
int Dw_Mouse_Tool::process_mouse_event(int message, int x, int y, Gk_Pt const& point, int flags) {
  // A handler that replaces this tool leaves it alive until the dispatch ends.
  Dw_Operation::Dispatch_Guard guard(operation_, false);
  mouse_x_ = x;
  mouse_y_ = y;
  cur_pos_ = Gk_Pt(point.x(), point.y(), 0.0);
  snap_pos_ = cur_pos_;
  // Snapping needs displayed entities. Without them the old relations are dropped, so get_relation
  // returns null and no stale snap is reported.
  if (is_snap_) {
    Dw_Draw_Render* render = draw_render();
    if (render != nullptr && !render->display_list().is_empty()) {
      process_snap(point);
    } else {
      clear_relation_list(new_relation_list_);
      clear_relation_list(relation_list_);
    }
  }
  if (g_mouse_event_callback_prev != nullptr)
    g_mouse_event_callback_prev(message, flags, snap_pos_.x(), snap_pos_.y());
  // Messages not listed here reach only the two hooks.
  switch (static_cast<UINT>(message)) {
    case WM_MOUSEMOVE:
      mousemove(flags);
      if (g_mouse_cursor_callback != nullptr) {
        Dw_Relation* r = get_relation();
        g_mouse_cursor_callback(r != nullptr ? r->type() : -1, 0);
      }
      break;
    case WM_LBUTTONDOWN:
      // The snap highlight is erased before the click handler runs, so it is not left on screen
      // over what the handler draws.
      snap_rubber_.reset();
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
  // Only a Shift key-up changes anything here, and it only turns snapping on. The method always
  // returns 0.
  if (static_cast<UINT>(message) == WM_KEYUP && static_cast<int>(key) == VK_SHIFT) is_snap_ = true;
  return 0;
}

// Records the snapped position, not the raw cursor. When a relation is current, the new point is
// tagged with its type; otherwise its flag stays as the list created it.
void Dw_Mouse_Tool::push_pos() {
  pos_list_.add_tail(snap_pos_);
  if (Dw_Relation* r = get_relation()) pos_list_.tail()->flag(r->type());
}

// Always returns true.
bool Dw_Mouse_Tool::clear_pos_list() {
  pos_list_.kill_all();
  return true;
}

// Clears picked points, relations, the recent-entity queue and the snap highlight, but leaves
// is_snap_ unchanged.
void Dw_Mouse_Tool::restart() {
  pos_list_.kill_all();
  clear_relation_list(new_relation_list_);
  clear_relation_list(relation_list_);
  queue_list_.clear();
  snap_rubber_.reset();
}

void Dw_Mouse_Tool::snap_stop() {
  is_snap_ = false;
  clear_relation_list(new_relation_list_);
  clear_relation_list(relation_list_);
  snap_rubber_.reset();
}

// Unlike snap_restart, this keeps the existing relations and only erases the highlight.
void Dw_Mouse_Tool::snap_start() {
  snap_rubber_.reset();
  is_snap_ = true;
}

void Dw_Mouse_Tool::snap_restart() {
  clear_relation_list(new_relation_list_);
  clear_relation_list(relation_list_);
  snap_rubber_.reset();
  is_snap_ = true;
}

// The first relation is the best candidate, because deal_with_relation puts the winner at the head
// before add_relation moves the list here.
Dw_Relation* Dw_Mouse_Tool::get_relation() const {
  return static_cast<Dw_Relation*>(relation_list_.first());
}

// A centre snap has no entity to report, so it yields null, as does having no relation.
Dw_Drawable* Dw_Mouse_Tool::get_snap_entity() const {
  Dw_Relation* r = get_relation();
  if (r == nullptr || r->type() == Dw_Relation::kCentre) return nullptr;
  return static_cast<Dw_Drawable*>(r->ent_list().first());
}

// Erases the previous highlight and then draws the snapped entities as one frame. A relation
// without entities leaves the screen cleared.
void Dw_Mouse_Tool::highlight_relation() {
  snap_rubber_.reset();
  Dw_Relation* r = get_relation();
  if (r == nullptr || r->ent_list().is_empty()) return;
  snap_rubber_.draw_begin();
  snap_rubber_.highlight_entity_list(r->ent_list());
  snap_rubber_.draw_end();
}

// Null when the tool has no operation. draw_render below follows the same rule.
Dw_Drawing* Dw_Mouse_Tool::drawing() const {
  return operation_ != nullptr ? operation_->drawing() : nullptr;
}

Dw_Draw_Render* Dw_Mouse_Tool::draw_render() const {
  return operation_ != nullptr ? operation_->cur_draw_render() : nullptr;
}

void Dw_Mouse_Tool::bind_render(Dw_Draw_Render* r) {
  rubber_.draw_render(r);
  snap_rubber_.draw_render(r);
}
