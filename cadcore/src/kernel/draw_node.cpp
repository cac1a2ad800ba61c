/*
 * Supplies the do-nothing defaults of display nodes, the rule that keeps a node's colour apart
 * from the background, and the list that owns and deletes its nodes.
 */
#include "cadcore/kernel/draw_node.h"

#include <cstdlib>

#include "kernel/active_context.h"

Dw_Draw_Node::~Dw_Draw_Node() = default;

void Dw_Draw_Node::draw(Gk_Qdc&, Gk_Tran const&) {}
void Dw_Draw_Node::draw(HDC, Gk_Tran const&) {}
void Dw_Draw_Node::build_rect() {}
bool Dw_Draw_Node::pick(Gk_Pt const&, Gk_Pt&, double) {
  return false;
}

void Dw_Draw_Node::color(long c) {
  color_ = c;
  build_color();
}

void Dw_Draw_Node::build_color() {
  long background = active_settings().get_long_val(Dw_System_Setting::kBackgroundColour);
  // The test is on the whole packed value, not on each channel: with a background of 0, a colour
  // of 50 becomes 0xFFFFCD.
  if (std::labs(color_ - background) < 100) color_ = ~color_ & 0xFFFFFF;
}

void Dw_Draw_List::add(Dw_Draw_Node* node) {
  if (node != nullptr) chain().push_back(node);
}

void Dw_Draw_List::add_head(Dw_Draw_Node* node) {
  if (node != nullptr) chain().push_front(node);
}

void Dw_Draw_List::kill(Dw_Draw_Node* node) {
  // A pointer not found in this list is neither unlinked nor deleted.
  if (!chain().contains(node)) return;
  chain().unlink(node);
  delete node;
}

void Dw_Draw_List::kill_all() {
  chain().delete_all();
}

void Dw_Draw_List::draw(HDC dc, Gk_Tran const& t) {
  for (Dw_Draw_Node* n = head_; n != nullptr; n = n->next()) n->draw(dc, t);
}

Dw_Node_Builders& dw_node_builders() {
  static Dw_Node_Builders builders;
  return builders;
}
