/*
 * Dw_Draw_Node is the base of the display nodes. Its drawing, bounding and picking do nothing by
 * default, and it adjusts its colour against the background. Dw_Draw_List keeps nodes in a doubly
 * linked list through their prev and next links and deletes any node it kills.
 */
#include "cadcore/kernel/draw_node.h"

#include <cstdlib>

#include "kernel/active_settings.h"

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
  // A colour whose numeric distance from the background is under 100 is replaced by its
  // complement. With background 0 and colour 50, the result is 0xFFFFCD.
  if (std::labs(color_ - background) < 100) color_ = ~color_ & 0xFFFFFF;
}

void Dw_Draw_List::add(Dw_Draw_Node* node) {
  if (node == nullptr) return;
  node->prev(tail_);
  node->next(nullptr);
  if (tail_ != nullptr)
    tail_->next(node);
  else
    head_ = node;
  tail_ = node;
}

void Dw_Draw_List::add_head(Dw_Draw_Node* node) {
  if (node == nullptr) return;
  node->next(head_);
  node->prev(nullptr);
  if (head_ != nullptr)
    head_->prev(node);
  else
    tail_ = node;
  head_ = node;
}

void Dw_Draw_List::kill(Dw_Draw_Node* node) {
  if (node == nullptr) return;
  bool member = false;
  // Only a node found in this list is unlinked and deleted; any other node is left alone.
  for (Dw_Draw_Node* n = head_; n != nullptr && !member; n = n->next()) member = (n == node);
  if (!member) return;
  if (node->prev() != nullptr)
    node->prev()->next(node->next());
  else
    head_ = node->next();
  if (node->next() != nullptr)
    node->next()->prev(node->prev());
  else
    tail_ = node->prev();
  delete node;
}

void Dw_Draw_List::kill_all() {
  Dw_Draw_Node* n = head_;
  // The list is emptied first, and each successor is read before its node is deleted.
  head_ = tail_ = nullptr;
  while (n != nullptr) {
    Dw_Draw_Node* following = n->next();
    delete n;
    n = following;
  }
}

void Dw_Draw_List::draw(HDC dc, Gk_Tran const& t) {
  for (Dw_Draw_Node* n = head_; n != nullptr; n = n->next()) n->draw(dc, t);
}
