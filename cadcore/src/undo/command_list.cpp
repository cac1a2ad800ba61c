#include "cadcore/undo/command_list.h"

#include <cstring>

Dw_Command::Dw_Command(char const* name) {
  if (name != nullptr) std::strncpy(name_, name, sizeof name_ - 1);
}

Dw_Command::~Dw_Command() {
  kill_all_sub_command();
}

void Dw_Command::add(Dw_Sub_Command* sub) {
  if (sub == nullptr) return;
  sub->prev(tail_);
  sub->next(nullptr);
  if (tail_ != nullptr)
    tail_->next(sub);
  else
    head_ = sub;
  tail_ = sub;
}

void Dw_Command::undo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  for (Dw_Sub_Command* s = tail_; s != nullptr; s = s->prev()) s->undo(drawing, changed);
}

void Dw_Command::redo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  for (Dw_Sub_Command* s = head_; s != nullptr; s = s->next()) s->redo(drawing, changed);
}

void Dw_Command::kill_all_sub_command() {
  Dw_Sub_Command* s = head_;
  head_ = tail_ = nullptr;
  while (s != nullptr) {
    Dw_Sub_Command* following = s->next();
    delete s;  // destructors do not throw: one failing cannot stop the rest
    s = following;
  }
}

bool Dw_Command::holds_any(Dw_Object_Test const& test) const {
  for (Dw_Sub_Command* s = head_; s != nullptr; s = s->next())
    if (s->holds_any(test)) return true;
  return false;
}

Dw_Cmd_List::~Dw_Cmd_List() {
  kill_all_command();
}

void Dw_Cmd_List::add(Dw_Command* c) {
  if (c == nullptr) return;
  c->prev(tail_);
  c->next(nullptr);
  if (tail_ != nullptr)
    tail_->next(c);
  else
    head_ = c;
  tail_ = c;
  cur_ = c;
}

void Dw_Cmd_List::undo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  if (cur_ == nullptr) return;
  cur_->undo(drawing, changed);
  cur_ = cur_->prev();
}

void Dw_Cmd_List::redo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  if (cur_ == tail_) return;
  cur_ = cur_ != nullptr ? cur_->next() : head_;
  cur_->redo(drawing, changed);
}

void Dw_Cmd_List::cut_after(Dw_Command* last) {
  Dw_Command* c = last != nullptr ? last->next() : head_;
  if (last != nullptr)
    last->next(nullptr);
  else
    head_ = nullptr;
  tail_ = last;
  while (c != nullptr) {
    Dw_Command* following = c->next();
    delete c;
    c = following;
  }
}

void Dw_Cmd_List::deletetail() {
  if (cur_ == nullptr) return;
  Dw_Command* before = cur_->prev();
  if (before == nullptr) {
    kill_all_command();
    return;
  }
  cut_after(before);
  cur_ = before;
}

void Dw_Cmd_List::kill_redo_list() {
  cut_after(cur_);
}

bool Dw_Cmd_List::holds_any(Dw_Object_Test const& test) const {
  for (Dw_Command* c = head_; c != nullptr; c = c->next())
    if (c->holds_any(test)) return true;
  return false;
}

void Dw_Cmd_List::kill_all_command() {
  cut_after(nullptr);
  cur_ = nullptr;
}
