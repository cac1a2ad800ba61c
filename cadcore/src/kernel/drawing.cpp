#include "cadcore/kernel/drawing.h"

#include "cadcore/kernel/layer.h"
#include "kernel/names.h"

__attribute__((tls_model("initial-exec"))) thread_local Gk_Void_List g_temp_list;
Gk_Void_List g_copy_list;

Dw_Drawing::Dw_Drawing() = default;

Dw_Drawing::Dw_Drawing(Dw_String file_name) : filename_(file_name) {}

Dw_Drawing::~Dw_Drawing() {
  object_list_.kill_all();
  block_list_.kill_all();
  layer_list_.kill_all();
  dim_style_list_.kill_all();
  view_port_list_.kill_all();
  named_view_list_.kill_all();
  line_type_list_.kill_all();
}

Dw_Layer* Dw_Drawing::find_layer(char const* name) {
  for (Dw_Object* o = layer_list_.get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kLayer) continue;
    auto* layer = static_cast<Dw_Layer*>(o);
    if (same_name(layer->name().ascii(), name)) return layer;
  }
  return nullptr;
}

Dw_Layer* Dw_Drawing::find_layer(unsigned long n) {
  if (n >= static_cast<unsigned long>(layer_list_.count())) return nullptr;
  return static_cast<Dw_Layer*>(layer_list_.get(static_cast<int>(n)));
}

void Dw_Drawing::fo_position(Gk_Pt& p) {
  Gk_Pt previous = position_;
  position_ = p;
  p.set_x(p.x() - previous.x());
  p.set_y(p.y() - previous.y());
}

void Dw_Drawing::fi_position(Gk_Pt& p) {
  p.set_x(p.x() + position_.x());
  p.set_y(p.y() + position_.y());
  position_ = p;
}
