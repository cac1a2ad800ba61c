#pragma once
// One recorded change inside an undo command. The base class itself is the
// backup sub-command: it restores a whole object from a clone.
#include <functional>

class Dw_Object;
class Dw_Drawing;
class Gk_Void_List;

// A question asked of objects, e.g. "does it refer to this block?".
using Dw_Object_Test = std::function<bool(Dw_Object*)>;

class Dw_Sub_Command {
 public:
  Dw_Sub_Command() = default;
  // Backup of `original` whose before-state is the clone `before` (owned).
  Dw_Sub_Command(Dw_Object* original, Dw_Object* before);
  Dw_Sub_Command(Dw_Sub_Command const&) = delete;
  Dw_Sub_Command& operator=(Dw_Sub_Command const&) = delete;

  virtual ~Dw_Sub_Command();
  virtual void undo(Dw_Drawing* drawing, Gk_Void_List& changed);
  virtual void redo(Dw_Drawing* drawing, Gk_Void_List& changed);
  // Whether the objects this sub-command moves between lists are where it
  // left them, so that undo (redo) can take them back without putting one
  // object into two places. Asked just before the step runs.
  virtual bool can_undo() const { return true; }
  virtual bool can_redo() const { return true; }
  // Whether an object this sub-command owns (and may bring back), or one of
  // its members, passes the test. Live objects it only points to are not
  // asked: they may be gone already.
  virtual bool holds_any(Dw_Object_Test const& test) const;

  Dw_Sub_Command* prev() const { return prev_; }
  Dw_Sub_Command* next() const { return next_; }
  void prev(Dw_Sub_Command* c) { prev_ = c; }
  void next(Dw_Sub_Command* c) { next_ = c; }
  int flag() const { return flag_; }
  void flag(int f) { flag_ = f; }

  Dw_Object* original_object() const { return original_object_; }
  Dw_Object* left_object() const { return left_object_; }
  Dw_Object* right_object() const { return right_object_; }

 protected:
  // Whether obj or anything inside it (container or block members) passes.
  static bool tree_passes(Dw_Object* obj, Dw_Object_Test const& test);

 private:
  Dw_Sub_Command* prev_ = nullptr;
  Dw_Sub_Command* next_ = nullptr;
  int flag_ = 0;
  Dw_Object* original_object_ = nullptr;  // the live object, not owned
  Dw_Object* left_object_ = nullptr;      // before-state clone, owned
  Dw_Object* right_object_ = nullptr;     // after-state (live object until the first undo)
  Dw_Object* bak_object_ = nullptr;       // clone deleted with the sub-command
  [[maybe_unused]] int reserved1_ = 0;    // not read by the kernel
  [[maybe_unused]] int reserved2_ = 0;
};
