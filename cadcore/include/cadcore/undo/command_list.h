#pragma once
// An undo command (one user action: a list of sub-commands) and the history
// of commands with the one the next undo takes back.
#include <cstdint>

#include "cadcore/undo/sub_command.h"
#include "geomkit/lists/intrusive_list.h"

// A number no other state of any history in the process carries: the next
// of one process-wide count.
std::uint64_t dw_next_history_serial();

class Dw_Command {
 public:
  explicit Dw_Command(char const* name);
  Dw_Command(Dw_Command const&) = delete;
  Dw_Command& operator=(Dw_Command const&) = delete;
  virtual ~Dw_Command();

  void add(Dw_Sub_Command* sub);
  // All or nothing: a step that finds its objects elsewhere than it left
  // them stops the walk, the steps already taken are put back and the
  // answer is false.
  bool undo(Dw_Drawing* drawing, Gk_Void_List& changed);
  bool redo(Dw_Drawing* drawing, Gk_Void_List& changed);
  void kill_all_sub_command();
  bool holds_any(Dw_Object_Test const& test) const;

  Dw_Sub_Command* head() const { return head_; }
  Dw_Sub_Command* tail() const { return tail_; }
  Dw_Command* prev() const { return prev_; }
  Dw_Command* next() const { return next_; }
  void prev(Dw_Command* c) { prev_ = c; }
  void next(Dw_Command* c) { next_ = c; }
  char const* name() const { return name_; }
  short flag() const { return flag_; }
  void flag(short f) { flag_ = f; }
  bool is_creating() const { return is_creating_; }
  void is_creating(bool v) { is_creating_ = v; }
  // The state of the drawing once this command is done; a command that
  // takes more changes after it was done leads to a new state.
  std::uint64_t serial() const { return serial_; }
  void renew_serial() { serial_ = dw_next_history_serial(); }

 private:
  Gk_Intrusive_List<Dw_Sub_Command> subs() const;

  Dw_Sub_Command* head_ = nullptr;
  Dw_Sub_Command* tail_ = nullptr;
  Dw_Command* prev_ = nullptr;
  Dw_Command* next_ = nullptr;
  char name_[256] = {};
  bool is_creating_ = false;
  short flag_ = 0;
  std::uint64_t serial_ = dw_next_history_serial();
};

class Dw_Cmd_List {
 public:
  Dw_Cmd_List() = default;
  Dw_Cmd_List(Dw_Cmd_List const&) = delete;
  Dw_Cmd_List& operator=(Dw_Cmd_List const&) = delete;
  virtual ~Dw_Cmd_List();

  Dw_Command* head() const { return head_; }
  Dw_Command* tail() const { return tail_; }
  Dw_Command* cur() const { return cur_; }
  bool is_empty() const { return head_ == nullptr; }

  void add(Dw_Command* c);
  // False, with the drawing and the history as they were, when the command
  // could not be taken back (brought back) whole, or there is none.
  bool undo(Dw_Drawing* drawing, Gk_Void_List& changed);
  bool redo(Dw_Drawing* drawing, Gk_Void_List& changed);
  void deletetail();
  void kill_redo_list();
  // Forgets the whole history: the drawing as it is then is a state of its
  // own.
  void kill_all_command();
  // The state the history has brought the drawing to: the last command
  // done, or the state the history started from.
  std::uint64_t state_serial() const { return cur_ != nullptr ? cur_->serial() : base_serial_; }
  // Whether any command, done or undone, holds an object passing the test.
  bool holds_any(Dw_Object_Test const& test) const;

 private:
  Gk_Intrusive_List<Dw_Command> chain() { return {head_, tail_}; }
  // Deletes every command after `last` (all when null); `last` becomes the tail.
  void cut_after(Dw_Command* last);

  Dw_Command* head_ = nullptr;
  Dw_Command* tail_ = nullptr;
  Dw_Command* cur_ = nullptr;
  std::uint64_t base_serial_ = dw_next_history_serial();
};
