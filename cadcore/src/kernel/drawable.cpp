#include "cadcore/kernel/drawable.h"

#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/layer.h"
#include "geomkit/lists/point_set.h"
#include "kernel/active_context.h"

namespace {

Gk_Rect normalised(Gk_Rect const& r) {
  Gk_Rect out;
  out.set_two_points(r.lt(), r.rb());
  return out;
}

}  // namespace

Dw_Drawable::Dw_Drawable(Dw_Object* owner) : Dw_Object(owner) {}

Dw_Drawable::~Dw_Drawable() {
  delete draw_node_;
}

void Dw_Drawable::draw_node(Dw_Draw_Node* node) {
  if (node == draw_node_) return;
  delete draw_node_;
  draw_node_ = node;
}

bool Dw_Drawable::all_rect_unset() const {
  Gk_Pt origin;
  return same_point(all_rect_.lb(), all_rect_.rt(), resabs) &&
         same_point(all_rect_.lb(), origin, resabs);
}

Gk_Rect& Dw_Drawable::all_rect() {
  if (all_rect_unset()) all_rect_ = rect_;
  return all_rect_;
}

unsigned short Dw_Drawable::flag() const {
  if (Dw_Layer* layer = general_.layer()) return layer->visibility() ? kShown : kHidden;
  return flag_;
}

void Dw_Drawable::flag(unsigned short f) {
  flag_ = f;
  if (draw_node_ != nullptr) draw_node_->flag(static_cast<char>(f));
}

long Dw_Drawable::get_draw_precision() const {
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
  for (Dw_Object* o = d.layer_list().get_head(); o != nullptr; o = o->next()) {
    auto* layer = static_cast<Dw_Layer*>(o);
    if (o->object_id() != kLayer || layer->name() != name) continue;
    general_.layer(layer);
    if (!layer->visibility()) flag(kHidden);
    return;
  }
}

void Dw_Drawable::set_layer(unsigned short id, Dw_Drawing& d) {
  for (Dw_Object* o = d.layer_list().get_head(); o != nullptr; o = o->next()) {
    auto* layer = static_cast<Dw_Layer*>(o);
    if (o->object_id() != kLayer || layer->id() != id) continue;
    general_.layer(layer);
    if (!layer->visibility()) flag(kHidden);
    return;
  }
}

void Dw_Drawable::assign_drawable(Dw_Drawable const& other) {
  Dw_Object* self = this;
  // copy_to only writes into its target; it is not const for the overrides.
  const_cast<Dw_Drawable&>(other).Dw_Drawable::copy_to(self);
}

bool Dw_Drawable::copy_to(Dw_Object*& target) {
  if (target == nullptr || !target->is_drawable()) return false;
  auto* t = static_cast<Dw_Drawable*>(target);
  t->closed_ = closed_;
  t->owner_ = owner_;
  t->rect_ = normalised(rect_);
  t->all_rect_ = normalised(all_rect());
  general_.copy_to(target);
  return Dw_Object::copy_to(target);
}

Gk_Pt Dw_Drawable::get_point(int key) {
  Gk_Pt const& lt = rect_.lt();
  Gk_Pt const& rb = rect_.rb();
  switch (key) {
    case kKeyCentre:
    case kKeyMiddle:
      return lt + (rb - lt) / 2.0;
    case kKeyBoxLeftTop:
      return lt;
    case kKeyBoxRightBottom:
      return rb;
    case kKeyBoxLeftBottom:
      return {lt.x(), rb.y(), 0.0};
    case kKeyBoxRightTop:
      return {rb.x(), lt.y(), 0.0};
    default:
      return {};
  }
}

double Dw_Drawable::get_real(int key) {
  switch (key) {
    case kKeyBoxWidth:
      return rect_.rb().x() - rect_.lt().x();
    case kKeyBoxHeight:
      return rect_.lt().y() - rect_.rb().y();
    case kKeyLineScale:
      return general_.line_scale();
    case kKeyWidth:
      return general_.width();
    default:
      return 0.0;
  }
}

void Dw_Drawable::set_real(long key, double value) {
  if (key == kKeyLineScale)
    general_.line_scale(value);
  else if (key == kKeyWidth)
    general_.width(value);
}

long Dw_Drawable::get_int(int key) {
  switch (key) {
    case kKeyColour:
      return general_.color();
    case kKeyDisplayWidthRead:
    case kKeyDisplayWidth:
      return general_.display_width();
    default:
      return 0;
  }
}

void Dw_Drawable::set_int(long key, long value) {
  bakup();
  if (key == kKeyColour) {
    general_.color(value);
    if (draw_node_ != nullptr) draw_node_->color(value);
  } else if (key == kKeyDisplayWidth) {
    general_.display_width(value);
  }
}

void Dw_Drawable::set_point(long, Gk_Pt const&) {}

char const* Dw_Drawable::get_string(int key) {
  switch (key) {
    case kKeyLineTypeName:
    case kKeyLineTypeDescription:
      return line_type_text(key);
    case kKeyNoText:
      return nullptr;
    case kKeyLayerName:
      if (Dw_Layer* layer = general_.layer()) return layer->name().ascii();
      return "~No layer";
    default:
      return string_.ascii();
  }
}

void Dw_Drawable::set_string(long key, char const* value) {
  if (key == kKeyLineTypeName)
    select_line_type(value);
  else if (key == kKeyNote && value != nullptr)
    string_ = value;
}

bool Dw_Drawable::pick(Gk_Pt const&, Gk_Pt_List&, double, Gk_Pt&, int&, int&) {
  return false;
}
void Dw_Drawable::build_draw() {}
void Dw_Drawable::draw_key_point(HDC, Gk_Qdc&, Gk_Tran const&) {}
void Dw_Drawable::draw(HDC, Gk_Qdc&, Gk_Tran&) {}
void Dw_Drawable::rebuild(Dw_Drawing*) {}

void Dw_Drawable::translate(Gk_Tran const& t, short mode) {
  if (mode == 1 && draw_node_ != nullptr) {
    if (auto* run = dynamic_cast<Gk_Pt_Set*>(draw_node_))
      run->translate(t);
    else if (auto* runs = dynamic_cast<Gk_Pt_Sets*>(draw_node_))
      runs->translate(t);
  }
  // An overall rectangle that was never set stands for the extents; moved,
  // it would turn into a point far from the entity.
  if (!all_rect_unset()) all_rect_.translate(t);
  rect_.translate(t);
}
