#include "cadcore/block.h"

#include "cadcore/drawable.h"
#include "cadcore/layer.h"

Dw_Block::Dw_Block() : name_("Block"), desc_("DESC") {}

Dw_Block::Dw_Block(Gk_Pt base, Dw_String name, Dw_String desc)
    : base_(base), name_(name.length() == 0 ? Dw_String("noname") : name), desc_(desc) {
  tran_ = translate_transf(Gk_Pt() - base);
}

Dw_Block::~Dw_Block() {
  members_.kill_all();
}

void Dw_Block::build_draw() {
  bool first = true;
  for (Dw_Object* o = members_.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* member = static_cast<Dw_Drawable*>(o);
    Dw_Layer* layer = member->general().layer();
    bool shown = layer != nullptr ? layer->visibility() : member->flag() != 0;
    if (shown) member->build_draw();
    if (first)
      rect_ = member->rect();
    else
      rect_.union_rect(member->rect());
    first = false;
  }
  if (first) return;  // no members: extents stay as they were
  rect_.translate(tran_);
  all_rect_ = rect_;
}
