/*
 * Holds the state every drawable entity shares: its rectangles, display flag, owned display node
 * and general attributes (colour, width, layer, line type). It answers the keyed get and set calls
 * on that state. Segment counts come from the active settings, and layers come from the drawing's
 * layer list. Copying fills the target drawable's fields, then hands on to the general attributes
 * and then the base object. Many drawing hooks here are empty defaults.
 */
#include "cadcore/kernel/drawable.h"

#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "geomkit/lists/point_set.h"
#include "kernel/active_settings.h"

namespace {

// Built through set_two_points from the top-left and bottom-right corners; copy_to sends both
// rectangles through it.
Gk_Rect normalised(Gk_Rect const& r) {
  Gk_Rect out;
  out.set_two_points(r.lt(), r.rb());
  return out;
}

}  // namespace

Dw_Drawable::Dw_Drawable(Dw_Object* owner) : Dw_Object(owner) {}

// The drawable owns its display node and deletes it with itself.
Dw_Drawable::~Dw_Drawable() {
  delete draw_node_;
}

void Dw_Drawable::draw_node(Dw_Draw_Node* node) {
  // Without this check, setting the node already held would delete it and keep a dangling pointer.
  if (node == draw_node_) return;
  delete draw_node_;
  draw_node_ = node;
}

void Dw_Drawable::build_draw_node_with_ltype(Gk_Pt_Set& points) {
  // The old node goes first, so a missing line type, or one of zero pattern length, leaves no node
  // at all.
  draw_node(nullptr);
  Dw_Line_Type* type = general_.line_type();
  if (type == nullptr || type->pattern_length() == 0.0) return;
  draw_node(new Dw_Draw_Lines_Sets(points.points(), points.count(), general_.display_color(),
                                   general_.line_scale(), type, this));
}

// Unset means both corners coincide with each other and with the origin, within resabs.
bool Dw_Drawable::all_rect_unset() const {
  Gk_Pt origin;
  return same_point(all_rect_.lb(), all_rect_.rt(), resabs) &&
         same_point(all_rect_.lb(), origin, resabs);
}

Gk_Rect& Dw_Drawable::all_rect() {
  // An unset overall rectangle is filled from rect_ when first read.
  if (all_rect_unset()) all_rect_ = rect_;
  return all_rect_;
}

unsigned short Dw_Drawable::flag() const {
  // With a layer, its visibility decides and flag_ is ignored; only a drawable without a layer
  // reports flag_.
  if (Dw_Layer* layer = general_.layer()) return layer->visibility() ? kShown : kHidden;
  return flag_;
}

void Dw_Drawable::flag(unsigned short f) {
  flag_ = f;
  if (draw_node_ != nullptr) draw_node_->flag(static_cast<char>(f));
}

long Dw_Drawable::get_draw_precision() const {
  // Zero or less means no precision of its own: the active settings give the count for this kind
  // of entity.
  return draw_precision_ > 0 ? draw_precision_ : get_def_draw_precision();
}

long Dw_Drawable::get_def_draw_precision() const {
  Dw_System_Setting const& s = active_settings();
  switch (object_id()) {
    case kArc:
      return s.get_long_val(Dw_System_Setting::kArcSegments);
    case kEllipse:
      return s.get_long_val(Dw_System_Setting::kEllipseSegments);
    case kEllipseArc:
      return s.get_long_val(Dw_System_Setting::kEllipticArcSegments);
    case kBspline:
      return s.get_long_val(Dw_System_Setting::kSplineSegments);
    case kPolyline:
      return s.get_long_val(Dw_System_Setting::kPolylineSegments);
    default:
      return s.get_long_val(Dw_System_Setting::kOtherSegments);
  }
}

void Dw_Drawable::set_layer(Dw_String name, Dw_Drawing& d) {
  // The first layer object with this name is taken. No match leaves layer and flag unchanged, and
  // a visible layer keeps the current flag.
  for (Dw_Object* o = d.layer_list().get_head(); o != nullptr; o = o->next()) {
    auto* layer = static_cast<Dw_Layer*>(o);
    if (o->object_id() != kLayer || layer->name() != name) continue;
    general_.layer(layer);
    if (!layer->visibility()) flag(kHidden);
    return;
  }
}

void Dw_Drawable::set_layer(unsigned short id, Dw_Drawing& d) {
  // As above, matched by layer id.
  for (Dw_Object* o = d.layer_list().get_head(); o != nullptr; o = o->next()) {
    auto* layer = static_cast<Dw_Layer*>(o);
    if (o->object_id() != kLayer || layer->id() != id) continue;
    general_.layer(layer);
    if (!layer->visibility()) flag(kHidden);
    return;
  }
}

bool Dw_Drawable::copy_to(Dw_Object*& target) {
  // Any target that is not a drawable gets false and is left untouched.
  if (target == nullptr || !target->is_drawable()) return false;
  auto* t = static_cast<Dw_Drawable*>(target);
  t->closed_ = closed_;
  t->owner_ = owner_;
  // all_rect() may first fill this drawable's own unset overall rectangle from rect_.
  t->rect_ = normalised(rect_);
  t->all_rect_ = normalised(all_rect());
  general_.copy_to(target);
  return Dw_Object::copy_to(target);
}

Gk_Pt Dw_Drawable::get_point(int key) {
  Gk_Pt const& lt = rect_.lt();
  Gk_Pt const& rb = rect_.rb();
  // -3 and -4 give the centre: lt (0,10) and rb (4,2) give (2,6). -9 and -10 give the stored
  // corners, and -13 and -14 give the other two, at z 0. Any other key gives the origin.
  switch (key) {
    case -3:
    case -4:
      return lt + (rb - lt) / 2.0;
    case -9:
      return lt;
    case -10:
      return rb;
    case -13:
      return {lt.x(), rb.y(), 0.0};
    case -14:
      return {rb.x(), lt.y(), 0.0};
    default:
      return {};
  }
}

double Dw_Drawable::get_real(int key) {
  switch (key) {
    case -109:
      // -109 is the width. -110 is the top y minus the bottom y, so it is positive while lt lies
      // above rb.
      return rect_.rb().x() - rect_.lt().x();
    case -110:
      return rect_.lt().y() - rect_.rb().y();
    case -122:
      return general_.line_scale();
    case -124:
      return general_.width();
    default:
      return 0.0;
  }
}

void Dw_Drawable::set_real(long key, double value) {
  // Keys other than -122 and -124 are ignored.
  if (key == -122)
    general_.line_scale(value);
  else if (key == -124)
    general_.width(value);
}

long Dw_Drawable::get_int(int key) {
  switch (key) {
    case -200:
      return general_.color();
    case -205:
    case -212:
      return general_.display_width();
    default:
      return 0;
  }
}

void Dw_Drawable::set_int(long key, long value) {
  // bakup is called before the key is checked, so it runs even for a key that changes nothing.
  bakup();
  if (key == -200) {
    general_.color(value);
    // An existing display node takes the colour too, and its build_color may invert it against the
    // background.
    if (draw_node_ != nullptr) draw_node_->color(value);
  } else if (key == -212) {
    // -205 reads like -212, but only -212 can be set.
    general_.display_width(value);
  }
}

void Dw_Drawable::set_point(long, Gk_Pt const&) {}

char const* Dw_Drawable::get_string(int key) {
  Dw_Line_Type* lt = general_.line_type();
  switch (key) {
    // The line-type keys give null when there is no line type; -306 is always null.
    case -304:
      return lt != nullptr ? lt->name() : nullptr;
    case -305:
      return lt != nullptr ? lt->desc() : nullptr;
    case -306:
      return nullptr;
    case -310:
      if (Dw_Layer* layer = general_.layer()) return layer->name().ascii();
      return "~No layer";
    default:
      // Any other key gives the drawable's own string, the one set through -311.
      return string_.ascii();
  }
}

void Dw_Drawable::set_string(long key, char const* value) {
  // A null value is dropped for -311. For -304 it is passed on, and select_line_type returns on
  // null.
  if (key == -304)
    select_line_type(value);
  else if (key == -311 && value != nullptr)
    string_ = value;
}

void Dw_Drawable::select_line_type(char const* name) {
  // The drawing comes from the active operation; without one, or without a name, nothing changes.
  Dw_Drawing* drawing = g_active_operation != nullptr ? g_active_operation->drawing() : nullptr;
  if (drawing == nullptr || name == nullptr) return;
  // A line type the drawing already has, looked up with no layer, comes before the shared
  // resource.
  if (Dw_Line_Type* own = drawing->find_line_type(name, nullptr)) {
    general_.line_type(own);
    return;
  }
  Dw_Line_Type* shared = g_system_resource.find_line_type(name);
  // A name neither one knows leaves the line type unchanged.
  if (shared == nullptr) return;
  // The drawing takes its own copy; the resource keeps its object.
  auto* copy = new Dw_Line_Type;
  *copy = *shared;
  // The drawing's list holds the copy, and the drawing's destructor kills it with that list.
  drawing->line_type_list().add_tail(copy);
  general_.line_type(copy);
}

bool Dw_Drawable::pick(Gk_Pt const&, Gk_Pt_List&, double, Gk_Pt&, int&, int&) {
  return false;
}
void Dw_Drawable::build_draw() {}
void Dw_Drawable::draw_key_point(HDC, Gk_Qdc&, Gk_Tran const&) {}
void Dw_Drawable::draw(HDC, Gk_Qdc&, Gk_Tran&) {}
void Dw_Drawable::rebuild(Dw_Drawing*) {}

void Dw_Drawable::translate(Gk_Tran const& t, short mode) {
  // Only mode 1 moves the node's own points, and only when the node is a point set or a set of
  // them; otherwise the node keeps its old points.
  if (mode == 1 && draw_node_ != nullptr) {
    if (auto* run = dynamic_cast<Gk_Pt_Set*>(draw_node_))
      run->translate(t);
    else if (auto* runs = dynamic_cast<Gk_Pt_Sets*>(draw_node_))
      runs->translate(t);
  }
  // An overall rectangle that was never set stands for the extents; moved,
  // it would turn into a point far from the entity.
  if (!all_rect_unset()) all_rect_.translate(t);
  // The entity's own rectangle moves in every mode.
  rect_.translate(t);
}
