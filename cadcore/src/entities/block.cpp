#include "cadcore/block.h"

Dw_Block::Dw_Block() : name_("Block"), desc_("DESC") {}

Dw_Block::Dw_Block(Gk_Pt base, Dw_String name, Dw_String desc)
    : base_(base), name_(name.length() == 0 ? Dw_String("noname") : name), desc_(desc) {
  tran_ = translate_transf(Gk_Pt() - base);
}

Dw_Block::~Dw_Block() { members_.kill_all(); }
