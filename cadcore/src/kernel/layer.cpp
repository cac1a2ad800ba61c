/*
 * Represents a named layer with id, flags, line type, width and colour. Assignment copies these
 * plus the base object state. get_ent_list collects the drawables of a drawing whose attributes
 * point at this layer.
 */
#include "cadcore/kernel/layer.h"

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/lists/void_list.h"

// Only the default layer is given kVisible here; the named constructor does not set flag_.
Dw_Layer::Dw_Layer() : name_("layer0"), flag_(kVisible) {}

Dw_Layer::Dw_Layer(Dw_String name) : name_(name) {}

Dw_Layer::Dw_Layer(Dw_Layer const& other) : Dw_Attribute() {
  *this = other;
}

Dw_Layer& Dw_Layer::operator=(Dw_Layer const& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  id_ = other.id_;
  flag_ = other.flag_;
  line_type_ = other.line_type_;
  width_ = other.width_;
  color_ = other.color_;
  Dw_Object* self = this;
  // other is const but the base copy_to is not, and it takes the target pointer by reference, so a
  // local pointer is passed.
  const_cast<Dw_Layer&>(other).Dw_Object::copy_to(self);
  return *this;
}

char const* Dw_Layer::get_string(int key) {
  // Key -310 gives the name; every other key gives null.
  if (key == -310) return name_.ascii();
  return nullptr;
}

void Dw_Layer::get_ent_list(Gk_Void_List& out, Dw_Drawing* drawing) {
  if (drawing == nullptr) return;
  for (Dw_Object* o = drawing->object_list().get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    // Compared by address, so another layer with the same name does not match.
    if (static_cast<Dw_Drawable*>(o)->general().layer() == this) out.add(o);
  }
}
