/*
 * Tracks the pen while shape codes are compiled: its position, whether it is down, and a stack of
 * saved positions. Moves add points to the current glyph only while the pen is down, and putting
 * the pen down starts a new point list at its position. Binding a glyph resets position, pen and
 * scale. Popping a position moves the pen like any move, so a down pen draws to the restored
 * point.
 */
#include "cadcore/text/shp_status.h"

#include <cstdlib>

#include "cadcore/text/font_char.h"

Dw_Sub_Shp::Dw_Sub_Shp(char const* number_text) : number_text_(number_text ? number_text : "") {
  // atoi gives 0 for text that does not begin with a number.
  number_ = static_cast<short>(std::atoi(number_text_.c_str()));
}

Dw_Shp_Status::~Dw_Shp_Status() {
  for (Gk_Void_Node* n = stack_.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt*>(n->entity());
}

void Dw_Shp_Status::init() {
  x_ = y_ = 0.0;
  pen_down_ = false;
  scale_ = 1.0;
  glyph_ = nullptr;
}

void Dw_Shp_Status::font_char(Dw_Font_Char* g) {
  init();
  glyph_ = g;
}

void Dw_Shp_Status::pen_down(bool down) {
  pen_down_ = down;
  if (!down || glyph_ == nullptr) return;
  glyph_->new_pos_list();
  glyph_->add_pos(x_, y_);
}

void Dw_Shp_Status::add_pos(double x, double y) {
  x_ = x;
  y_ = y;
  if (pen_down_ && glyph_ != nullptr) glyph_->add_pos(x, y);
}

void Dw_Shp_Status::set_end_pos() {
  if (glyph_ != nullptr) glyph_->set_end_pos(x_, y_);
}

void Dw_Shp_Status::push_pos() {
  stack_.add(new Gk_Pt(x_, y_, 0.0));
}

void Dw_Shp_Status::pop_pos() {
  auto* top = static_cast<Gk_Pt*>(stack_.last());
  // Popping an empty stack does nothing.
  if (top == nullptr) return;
  double const x = top->x(), y = top->y();
  delete top;
  stack_.remove_node(stack_.tail());
  add_pos(x, y);
}
