// The rubber band: frames of preview shapes shown with NOT-XOR.
#include "cadcore/tools/rubber.h"

#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/point_list.h"
#include "kernel/active_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

// The settings the rubber writes: those of the active context, if any.
Dw_System_Setting* writable_settings() {
  // Null when no operation is active. The setters then change nothing but still return the current
  // value.
  return g_active_operation != nullptr ? &g_active_operation->system_setting() : nullptr;
}

}  // namespace

// reset erases whatever is on screen in XOR mode before both lists and their nodes are freed.
Dw_Rubber::~Dw_Rubber() {
  reset();
  delete_drw_list(new_list_);
  delete_drw_list(old_list_);
}

// Returns the previous value so the caller can restore it, as create_relation does around its
// tracking previews.
long Dw_Rubber::set_color(long c) {
  long const previous = get_color();
  if (Dw_System_Setting* s = writable_settings())
    s->set_long_val(Dw_System_Setting::kRubberBandColour, c);
  return previous;
}

int Dw_Rubber::set_style(int style) {
  int const previous = get_style();
  if (Dw_System_Setting* s = writable_settings())
    s->set_short_val(Dw_System_Setting::kRubberBandPenStyle, static_cast<unsigned short>(style));
  return previous;
}

int Dw_Rubber::set_width(int width) {
  int const previous = get_width();
  if (Dw_System_Setting* s = writable_settings())
    s->set_short_val(Dw_System_Setting::kRubberBandPenWidth, static_cast<unsigned short>(width));
  return previous;
}

long Dw_Rubber::get_color() const {
  return active_settings().get_long_val(Dw_System_Setting::kRubberBandColour);
}

int Dw_Rubber::get_style() const {
  return active_settings().get_short_val(Dw_System_Setting::kRubberBandPenStyle);
}

int Dw_Rubber::get_width() const {
  return active_settings().get_short_val(Dw_System_Setting::kRubberBandPenWidth);
}

// Outside XOR mode the new frame replaces the previous one at once. State 1 is what lets
// add_node_to_newlist keep nodes.
void Dw_Rubber::draw_begin() {
  if (!xor_) delete_drw_list(new_list_);
  state_ = 1;
}

// Drawing the old frame again under NOT-XOR restores those pixels, which erases it. The new frame
// is then drawn and becomes the old frame, so the next frame or reset can erase it.
void Dw_Rubber::draw_end() {
  // Out of XOR mode the frame waits for the renderer's next full paint.
  if (!xor_) return;
  g_is_rubbering = true;
  if (state_ == 1) {
    draw(old_list_);
    draw(new_list_);
    delete_drw_list(old_list_);
    copylist_new_to_old();
  }
  state_ = 0;
  g_is_rubbering = false;
}

// In XOR mode this erases the frame on screen; outside it, the method only drops the pending
// nodes.
void Dw_Rubber::reset() {
  if (!xor_) {
    delete_drw_list(new_list_);
    return;
  }
  if (!old_list_.is_empty()) {
    draw(old_list_);
    delete_drw_list(old_list_);
  }
  state_ = 0;
}

// The rubber owns every node it is given. Outside a draw_begin/draw_end pair the node is deleted
// at once, so draw_* calls made there show nothing.
void Dw_Rubber::add_node_to_newlist(Dw_Rubber_Node* node) {
  if (node == nullptr) return;
  if (state_ == 1)
    new_list_.add(node);
  else
    delete node;
}

// Draws through the window's own DC with R2_NOTXORPEN, so drawing the same list twice leaves the
// screen as it was. The old raster op is restored and the DC released. Nothing happens without a
// render, nodes or a DC.
void Dw_Rubber::draw(Gk_Void_List& nodes) {
  if (render_ == nullptr || nodes.is_empty()) return;
  HWND const w = render_->wnd();
  HDC const dc = GetDC(w);
  if (dc == nullptr) return;
  int const old_rop = SetROP2(dc, R2_NOTXORPEN);
  Gk_Tran const& t = render_->drawing_to_screen();
  for (Gk_Void_Node* n = nodes.head(); n != nullptr; n = n->next())
    static_cast<Dw_Rubber_Node*>(n->entity())->draw(dc, t);
  SetROP2(dc, old_rop);
  ReleaseDC(w, dc);
}

// Draws only the new list, with whatever raster op the given DC has. Outside XOR mode that list
// survives until the next draw_begin, so a full paint can show it.
void Dw_Rubber::draw_no_xor(HDC dc) {
  if (render_ == nullptr || dc == nullptr) return;
  Gk_Tran const& t = render_->drawing_to_screen();
  for (Gk_Void_Node* n = new_list_.head(); n != nullptr; n = n->next())
    static_cast<Dw_Rubber_Node*>(n->entity())->draw(dc, t);
}

void Dw_Rubber::delete_drw_list(Gk_Void_List& nodes) {
  for (Gk_Void_Node* n = nodes.head(); n != nullptr; n = n->next())
    delete static_cast<Dw_Rubber_Node*>(n->entity());
  nodes.clear();
}

void Dw_Rubber::copylist_new_to_old() {
  // A node lives in one list only.
  old_list_.append(new_list_);
  new_list_.clear();
}

void Dw_Rubber::draw_rect(Gk_Pt const& a, Gk_Pt const& b) {
  add_node_to_newlist(new Dw_Rubber_Rect(a, b));
}

void Dw_Rubber::draw_line(Gk_Pt const& a, Gk_Pt const& b) {
  add_node_to_newlist(new Dw_Rubber_Line(a, b));
}

// An empty point list adds nothing. Otherwise the cursor becomes the last vertex, and close
// repeats the first point after it.
void Dw_Rubber::draw_lines(Gk_Pt_List& points, Gk_Pt const& cursor, bool close) {
  if (points.count() == 0) return;
  add_node_to_newlist(new Dw_Rubber_Lines(points, close, cursor));
}

void Dw_Rubber::draw_spline(Gk_Pt_List& points, Gk_Pt const& cursor, Gk_Tran const& t) {
  add_node_to_newlist(new Dw_Rubber_Spline(points, cursor, t));
}

void Dw_Rubber::draw_arc(Gk_Pt const& centre, Gk_Pt const& start, Gk_Pt const& end) {
  add_node_to_newlist(new Dw_Rubber_Arc(centre, start, end));
}

void Dw_Rubber::draw_circle(Gk_Pt const& centre, double radius) {
  add_node_to_newlist(new Dw_Rubber_Circle(centre, radius));
}

void Dw_Rubber::draw_ellipse(Gk_Pt const& centre, Gk_Pt const& axis_point, Gk_Pt const& third) {
  add_node_to_newlist(new Dw_Rubber_Ellipse(centre, axis_point, third));
}

void Dw_Rubber::draw_entity(Dw_Drawable* e, Gk_Tran const& t) {
  Gk_Void_List one;
  one.add(e);
  draw_entity_list(one, t);
}

void Dw_Rubber::draw_entity_list(Gk_Void_List& entities, Gk_Tran const& t) {
  add_node_to_newlist(new Dw_Rubber_Entity_List(entities, t, false));
}

// Uses the identity transform, so entities are shown where they lie, in highlight colours.
void Dw_Rubber::highlight_entity_list(Gk_Void_List& entities) {
  add_node_to_newlist(new Dw_Rubber_Entity_List(entities, Gk_Tran(), true));
}

void Dw_Rubber::draw_text(long x, long y, char const* text, long height) {
  add_node_to_newlist(new Dw_Rubber_Text(x, y, text, height));
}

void Dw_Rubber::draw_point(Gk_Pt const& p, short style, short extra) {
  add_node_to_newlist(new Dw_Rubber_Point(p, style, extra));
}

// Draws nothing unless the crosshair setting is on and a render is bound. The crosshair is two
// lines through p spanning the render's drw_rect.
void Dw_Rubber::draw_coor_lines(Gk_Pt const& p) {
  if (active_settings().get_bool_val(Dw_System_Setting::kRubberBandCrossHair) == 0) return;
  if (render_ == nullptr) return;
  Gk_Rect const& view = render_->drw_rect();
  Gk_Pt const lt = view.lt();
  Gk_Pt const rb = view.rb();
  draw_line(Gk_Pt(p.x(), lt.y(), 0.0), Gk_Pt(p.x(), rb.y(), 0.0));
  draw_line(Gk_Pt(lt.x(), p.y(), 0.0), Gk_Pt(rb.x(), p.y(), 0.0));
}

void Dw_Rubber::draw_drawnode(Dw_Draw_Node* node, Gk_Tran const& t) {
  add_node_to_newlist(new Dw_Rubber_Drawnode(node, t));
}
