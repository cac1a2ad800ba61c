#include "cadcore/undo/command_list.h"

#include <cstring>

Dw_Command::Dw_Command(char const* name) {
  if (name != nullptr) std::strncpy(name_, name, sizeof name_ - 1);
}

Dw_Command::~Dw_Command() {
  kill_all_sub_command();
}

Gk_Intrusive_List<Dw_Sub_Command> Dw_Command::subs() const {
  auto* self = const_cast<Dw_Command*>(this);
  return {self->head_, self->tail_};
}

void Dw_Command::add(Dw_Sub_Command* sub) {
  if (sub != nullptr) subs().push_back(sub);
}

void Dw_Command::undo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  for (Dw_Sub_Command* s = tail_; s != nullptr; s = s->prev()) s->undo(drawing, changed);
}

void Dw_Command::redo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  subs().for_each([&](Dw_Sub_Command& s) { s.redo(drawing, changed); });
}

void Dw_Command::kill_all_sub_command() {
  subs().delete_all();  // destructors do not throw: one failing cannot stop the rest
}

bool Dw_Command::holds_any(Dw_Object_Test const& test) const {
  return subs().find_if([&](Dw_Sub_Command const& s) { return s.holds_any(test); }) != nullptr;
}

Dw_Cmd_List::~Dw_Cmd_List() {
  kill_all_command();
}

void Dw_Cmd_List::add(Dw_Command* c) {
  if (c == nullptr) return;
  chain().push_back(c);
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
  while (c != nullptr) {
    Dw_Command* following = c->next();
    chain().unlink(c);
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
