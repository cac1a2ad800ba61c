/*
 * Keeps the undo history as a chain of commands, each holding its own chain of sub-commands
 * between head_ and tail_. The list tracks cur_, the last applied command; a null cur_ means
 * everything is undone, or the list is empty. A command undoes its sub-commands back to front and
 * redoes them front to back, and when one refuses it rolls back the steps already taken, so a
 * command is applied whole or not at all. add appends at the tail and makes that command current,
 * so callers cut the redo part with kill_redo_list first.
 */
#include "cadcore/undo/command_list.h"

#include <atomic>
#include <cstring>

// Each call returns a new, larger value, starting at 1; the atomic counter keeps values distinct
// across threads.
std::uint64_t dw_next_history_serial() {
  static std::atomic<std::uint64_t> count{0};
  return ++count;
}

Dw_Command::Dw_Command(char const* name) {
  // At most sizeof name_ - 1 bytes are copied, so a long name is cut rather than overrunning the
  // buffer; a null name leaves name_ untouched.
  if (name != nullptr) std::strncpy(name_, name, sizeof name_ - 1);
}

Dw_Command::~Dw_Command() {
  kill_all_sub_command();
}

Gk_Intrusive_List<Dw_Sub_Command> Dw_Command::subs() const {
  // The const_cast lets the const holds_any use the same accessor as add and kill_all_sub_command.
  auto* self = const_cast<Dw_Command*>(this);
  return {self->head_, self->tail_};
}

void Dw_Command::add(Dw_Sub_Command* sub) {
  if (sub != nullptr) subs().push_back(sub);
}

bool Dw_Command::undo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  for (Dw_Sub_Command* s = tail_; s != nullptr; s = s->prev()) {
    // On a refusal, the sub-commands after s, which were already undone, are redone in forward
    // order. With A, B, C: C and B are undone, A refuses, then B and C are redone and false is
    // returned.
    if (!s->can_undo()) {
      for (Dw_Sub_Command* done = s->next(); done != nullptr; done = done->next())
        done->redo(drawing, changed);
      return false;
    }
    s->undo(drawing, changed);
  }
  return true;
}

bool Dw_Command::redo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  for (Dw_Sub_Command* s = head_; s != nullptr; s = s->next()) {
    if (!s->can_redo()) {
      // Mirror of undo: with A, B, C, A and B are redone, C refuses, then B and A are undone
      // again.
      for (Dw_Sub_Command* done = s->prev(); done != nullptr; done = done->prev())
        done->undo(drawing, changed);
      return false;
    }
    s->redo(drawing, changed);
  }
  return true;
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

bool Dw_Cmd_List::undo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  // A failed undo leaves cur_ where it was, so the same command stays current.
  if (cur_ == nullptr || !cur_->undo(drawing, changed)) return false;
  // The first command has no prev, so cur_ becomes null: nothing is left to undo.
  cur_ = cur_->prev();
  return true;
}

bool Dw_Cmd_List::redo(Dw_Drawing* drawing, Gk_Void_List& changed) {
  // cur_ at the tail means nothing is undone; an empty list also stops here, since both are null.
  if (cur_ == tail_) return false;
  // With everything undone, the first command is the one to redo.
  Dw_Command* next = cur_ != nullptr ? cur_->next() : head_;
  if (!next->redo(drawing, changed)) return false;
  cur_ = next;
  return true;
}

void Dw_Cmd_List::cut_after(Dw_Command* last) {
  Dw_Command* c = last != nullptr ? last->next() : head_;
  while (c != nullptr) {
    // following is read before c is unlinked and deleted.
    Dw_Command* following = c->next();
    chain().unlink(c);
    delete c;
    c = following;
  }
}

// Drops the current command and every command after it; the one before becomes current.
void Dw_Cmd_List::deletetail() {
  if (cur_ == nullptr) return;
  Dw_Command* before = cur_->prev();
  if (before == nullptr) {
    // Back to the state the history started from, which stays the same.
    cut_after(nullptr);
    cur_ = nullptr;
    return;
  }
  cut_after(before);
  cur_ = before;
}

void Dw_Cmd_List::kill_redo_list() {
  // With cur_ null, every command is dropped.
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
  // The emptied history takes a fresh serial.
  base_serial_ = dw_next_history_serial();
}
