// Object snap and tracking of the mouse tools.
#include <algorithm>
#include <cmath>

#include "cadcore/curves/line.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/mouse_tool.h"
#include "cadcore/tools/relation.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/planar/planar_algorithms.h"
#include "platform/window/window.h"

namespace {

// Drawing units per pixel of the view at `aperture` pixels.
double tolerance_of(Dw_Operation& op) {
  // For example, an aperture of 10 pixels at a scaling of 0.5 gives 5 drawing units. Without a
  // render the tolerance is 0.
  Dw_Draw_Render* render = op.cur_draw_render();
  if (render == nullptr) return 0.0;
  double const aperture =
      static_cast<double>(op.system_setting().get_long_val(Dw_System_Setting::kSnapAperture));
  return aperture * render->screen_to_drawing().scaling();
}

// The cursor within t of the entity's box (overall rectangle, or the
// extents while that was never set), bounds included.
bool near_box(Dw_Drawable& e, Gk_Pt const& p, double t) {
  Gk_Rect const& box = e.all_rect();
  Gk_Pt const& lt = box.lt();
  Gk_Pt const& rb = box.rb();
  if (p.x() < lt.x() - t || p.x() > rb.x() + t) return false;
  // With g_y_dir set, lt is taken as the upper corner (lt.y ≥ rb.y). Otherwise either order is
  // accepted.
  if (g_y_dir) return rb.y() - t <= p.y() && p.y() <= lt.y() + t;
  return std::min(lt.y(), rb.y()) - t <= p.y() && p.y() <= std::max(lt.y(), rb.y()) + t;
}

bool ctrl_or_shift_down() {
  // GetKeyState returns a negative value while the key is held.
  return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0;
}

// The infinite line through a line entity, or false for any other entity
// and for a line without length.
bool line_of(void* entity, Gk_Pt& start, Gk_Uvec& dir, Gk_Pt& end) {
  auto* o = static_cast<Dw_Object*>(entity);
  if (o == nullptr || o->object_id() != Dw_Object::kLine) return false;
  auto* line = dynamic_cast<Dw_Line*>(o);
  if (line == nullptr) return false;
  start = line->start();
  end = line->end();
  if (same_point(start, end, resabs)) return false;
  // The direction runs from end to start.
  dir = normalise(start - end);
  return true;
}

}  // namespace

// Reads the operation through the global g_Undo_Redo_operation. With none set the tolerance is 0,
// so the tracking tests below accept only exact alignment.
double api_dw_get_snap_tol() {
  return g_Undo_Redo_operation != nullptr ? tolerance_of(*g_Undo_Redo_operation) : 0.0;
}

void Dw_Mouse_Tool::clear_relation_list(Gk_Void_List& relations) {
  for (Gk_Void_Node* n = relations.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Relation*>(n->entity());
  relations.clear();
}

// There are three outcomes. No candidates drops the current snap. The same snap keeps the current
// relation objects and discards the candidates. A changed snap replaces the current relations with
// the candidates.
void Dw_Mouse_Tool::process_snap(Gk_Pt const&) {
  create_relation();
  if (new_relation_list_.is_empty()) {
    clear_relation_list(relation_list_);
  } else if (is_same_relation()) {
    clear_relation_list(new_relation_list_);  // the same snap: no flicker
  } else {
    clear_relation_list(relation_list_);
    add_relation();
  }
}

// In order, this erases the snap highlight and picks each nearby entity that passes the filters.
// The best hit becomes snap_pos_, then a nearby picked point, and then the enabled tracking modes
// may move it again. Tracking previews are drawn as one frame with pen style 2.
void Dw_Mouse_Tool::create_relation() {
  snap_rubber_.reset();
  Dw_Draw_Render* render = draw_render();
  if (operation_ == nullptr || render == nullptr) return;
  double const t = tolerance_of(*operation_);
  bool const locked_too =
      g_active_operation != nullptr && g_active_operation->system_setting().get_bool_val(
                                           Dw_System_Setting::kSnapLockedEntities) != 0;
  for (Gk_Void_Node* n = render->display_list().head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr || !near_box(*e, cur_pos_, t)) continue;
    if (!e->general().visibility()) continue;
    if (e->general().lock() && !locked_too) continue;
    // Images are skipped when the operation asks for it, unless Ctrl or Shift is held.
    if (e->object_id() == Dw_Object::kImage && operation_->skip_image() && !ctrl_or_shift_down())
      continue;
    Gk_Pt hit;
    // Containers answer a hit inside their box without a code: that is a
    // hit inside an area.
    int code = Dw_Relation::kInsideArea;
    int index = 0;
    // pick fills hit, code and index. Entities it does not hit add no relation.
    if (!e->pick(cur_pos_, pos_list_, t, hit, code, index)) continue;
    auto* r = new Dw_Relation(static_cast<unsigned short>(code), operation_->drawing());
    r->ent_list().add(e);
    r->ret_pos(hit);
    deal_with_relation(r);
    // Every entity that is hit joins the recent queue, which extension and perpendicular tracking
    // search.
    add_obj_to_queue_list(e);
  }
  // The snapped point is the hit of the relation the tool reports.
  if (auto* best = static_cast<Dw_Relation*>(new_relation_list_.first()))
    snap_pos_ = best->ret_pos();

  // A previously picked point within the tolerance overrides the relation hit. The first such
  // point in list order wins.
  for (Gk_Pt_Node* p = pos_list_.head(); p != nullptr; p = p->next()) {
    if ((p->point() - cur_pos_).len() <= t) {
      snap_pos_ = p->point();
      break;
    }
  }

  Dw_System_Setting const& s = operation_->system_setting();
  snap_rubber_.draw_begin();
  // set_style writes the shared setting, and each node copies the style when it is built, so the
  // previews below get style 2. The old style is restored afterwards.
  int const old_style = snap_rubber_.set_style(2);
  if (s.get_snap_val(Dw_System_Setting::kTrackHorizontal) != 0) add_hor_relation();
  if (s.get_snap_val(Dw_System_Setting::kTrackVertical) != 0) add_ver_relation();
  if (s.get_snap_val(Dw_System_Setting::kTrackExtension) != 0) add_extline_relation();
  if (s.get_snap_val(Dw_System_Setting::kTrackPerpendicular) != 0) add_prepe_relation();
  snap_rubber_.set_style(old_style);
  snap_rubber_.draw_end();
}

// The new relation goes to the head when its type value is lower than the head's, or when its hit
// is closer to the cursor; otherwise it goes to the tail. Only the head is compared, so the rest
// of the list is unordered. For example, head type 3 at distance 2 against new type 5 at distance
// 1 puts the new one first.
void Dw_Mouse_Tool::deal_with_relation(Dw_Relation* r) {
  auto* front = static_cast<Dw_Relation*>(new_relation_list_.first());
  if (front == nullptr) {
    new_relation_list_.add(r);
  } else if (r->type() < front->type() ||
             (r->ret_pos() - cur_pos_).len() < (front->ret_pos() - cur_pos_).len()) {
    new_relation_list_.addHead(r);
  } else {
    new_relation_list_.add(r);
  }
}

// Ownership of the relations moves to relation_list_. process_snap empties that list first.
void Dw_Mouse_Tool::add_relation() {
  relation_list_.append(new_relation_list_);
  new_relation_list_.clear();
}

// Requires equal counts, then compares only the first relation of each list.
bool Dw_Mouse_Tool::is_same_relation() {
  if (new_relation_list_.is_empty() || new_relation_list_.count() != relation_list_.count())
    return false;
  auto* candidate = static_cast<Dw_Relation*>(new_relation_list_.first());
  auto* current = static_cast<Dw_Relation*>(relation_list_.first());
  return candidate->is_same(*current);
}

// No duplicates are kept. Past queue_size_, the oldest entry (index 0) is dropped.
void Dw_Mouse_Tool::add_obj_to_queue_list(Dw_Drawable* e) {
  if (queue_list_.contains(e)) return;
  queue_list_.add(e);
  if (queue_list_.count() > queue_size_) queue_list_.removeAt(0);
}

bool Dw_Mouse_Tool::add_hor_relation() {
  if (pos_list_.tail() == nullptr) return false;
  // Points the global at this tool's operation, so api_dw_get_snap_tol measures in this view. The
  // later tracking calls read the same global.
  g_Undo_Redo_operation = operation_;
  Gk_Pt const last = pos_list_.tail()->point();
  // For example, with last point (10,5), cursor y 5.3 and tolerance 0.5, the snapped y becomes 5.
  if (std::fabs(cur_pos_.y() - last.y()) <= api_dw_get_snap_tol())
    snap_pos_ = Gk_Pt(snap_pos_.x(), last.y(), snap_pos_.z());
  return true;
}

bool Dw_Mouse_Tool::add_ver_relation() {
  if (pos_list_.tail() == nullptr) return false;
  Gk_Pt const last = pos_list_.tail()->point();
  if (std::fabs(cur_pos_.x() - last.x()) <= api_dw_get_snap_tol())
    snap_pos_ = Gk_Pt(last.x(), snap_pos_.y(), snap_pos_.z());
  return true;
}

// Each queued line other than the snapped entity is extended infinitely. If snap_pos_ lies within
// the tolerance of a line, it moves onto that line, and a guide is drawn to the nearer endpoint.
// Later lines see the moved point.
bool Dw_Mouse_Tool::add_extline_relation() {
  double const t = api_dw_get_snap_tol();
  Dw_Drawable* const snapped = get_snap_entity();
  for (Gk_Void_Node* n = queue_list_.head(); n != nullptr; n = n->next()) {
    Gk_Pt s, e;
    Gk_Uvec dir;
    if (n->entity() == snapped || !line_of(n->entity(), s, dir, e)) continue;
    Gk_Pt const p = proj_pt_to_line(snap_pos_, s, dir);
    if ((snap_pos_ - p).len() > t) continue;
    snap_pos_ = p;
    Gk_Pt const nearer = (p - s).len() < (p - e).len() ? s : e;
    snap_rubber_.draw_line(p, nearer);
  }
  return true;
}

// The foot of the last picked point on each queued line gives a perpendicular through that point.
// A snap_pos_ within the tolerance of the perpendicular moves onto it, and a marker is drawn at
// the foot.
bool Dw_Mouse_Tool::add_prepe_relation() {
  if (pos_list_.tail() == nullptr) return false;
  double const t = api_dw_get_snap_tol();
  Gk_Pt const last = pos_list_.tail()->point();
  Dw_Drawable* const snapped = get_snap_entity();
  for (Gk_Void_Node* n = queue_list_.head(); n != nullptr; n = n->next()) {
    Gk_Pt s, e;
    Gk_Uvec dir;
    if (n->entity() == snapped || !line_of(n->entity(), s, dir, e)) continue;
    Gk_Pt const foot = proj_pt_to_line(last, s, dir);
    // A last point on the line has no perpendicular to follow.
    if (same_point(foot, last, resabs)) continue;
    Gk_Pt const p = proj_pt_to_line(snap_pos_, foot, normalise(foot - last));
    if ((snap_pos_ - p).len() > t) continue;
    snap_pos_ = p;
    snap_rubber_.set_style(2);
    snap_rubber_.draw_point(foot, 5, 0);
  }
  return true;
}

namespace {

// The temporary tool of api_get_snap_pos: it snaps at a given cursor.
class Snap_Probe : public Dw_Mouse_Tool {
 public:
  // Sets both positions directly and runs process_snap whether or not is_snap_ is set.
  void snap_at(Gk_Pt const& p) {
    cur_pos_ = snap_pos_ = Gk_Pt(p.x(), p.y(), 0.0);
    process_snap(cur_pos_);
  }
};

}  // namespace

// Works only for the operation's current render when it has displayed entities. On success, out
// and type are set and the entity is appended to ents. A centre snap returns false even though out
// and type have already been written.
bool api_get_snap_pos(Dw_Draw_Render& render, Gk_Pt pt, Gk_Pt& out, int& type, Gk_Void_List& ents) {
  Dw_Operation* op = render.operation();
  if (op == nullptr || op->cur_draw_render() != &render || render.display_list().is_empty())
    return false;
  Snap_Probe tool;
  tool.operation(op);
  tool.bind_render(&render);
  tool.snap_start();
  tool.snap_at(pt);
  Dw_Relation* r = tool.get_relation();
  if (r == nullptr) return false;
  out = tool.snap_pos();
  type = r->type();
  Dw_Drawable* e = tool.get_snap_entity();
  if (e == nullptr) return false;
  ents.add(e);
  return true;
}
