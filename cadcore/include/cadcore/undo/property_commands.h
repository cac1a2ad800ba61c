/*
 * Records property and transform changes made to a list of objects. Each command holds its own
 * object list, the value before and after the change, and the key (or tag) it was recorded with,
 * plus a private apply that takes one value. The four value kinds share that layout and differ
 * only in the value's type. The transform command keeps both directions exactly as the caller gave
 * them, rather than one transform and its inverse.
 */
#pragma once
// The recorded changes of properties, replayed through the generic keys, and
// of transforms.
#include "cadcore/kernel/dw_string.h"
#include "cadcore/undo/sub_command.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Long_Cmd : public Dw_Sub_Command {
 public:
  Dw_Long_Cmd(Gk_Void_List const& objects, long old_value, long new_value, int key);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(long value);
  // A list member of its own, filled from the caller's list in the constructor, so the caller's
  // list can be reused afterwards.
  Gk_Void_List objects_;
  long old_value_;
  long new_value_;
  // The generic key that names the property, as the objects' key accessors use it.
  int key_;
};

class Dw_Real_Cmd : public Dw_Sub_Command {
 public:
  Dw_Real_Cmd(Gk_Void_List const& objects, double old_value, double new_value, int key);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(double value);
  Gk_Void_List objects_;
  double old_value_;
  double new_value_;
  int key_;
};

// The objects come as a list even though each carries only one point pair and one key.
class Dw_Point_Cmd : public Dw_Sub_Command {
 public:
  Dw_Point_Cmd(Gk_Void_List const& objects, Gk_Pt const& old_value, Gk_Pt const& new_value,
               int key);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(Gk_Pt const& value);
  Gk_Void_List objects_;
  Gk_Pt old_value_;
  Gk_Pt new_value_;
  int key_;
};

class Dw_String_Cmd : public Dw_Sub_Command {
 public:
  Dw_String_Cmd(Gk_Void_List const& objects, char const* old_value, char const* new_value, int key);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(Dw_String const& value);
  Gk_Void_List objects_;
  Dw_String old_value_;
  Dw_String new_value_;
  int key_;
};

// Undo and redo each get their own transform, so the pair need not be exact inverses of each
// other.
class Dw_Tran_Cmd : public Dw_Sub_Command {
 public:
  Dw_Tran_Cmd(Gk_Void_List const& objects, Gk_Tran const& undo_tran, Gk_Tran const& redo_tran,
              int tag);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(Gk_Tran const& t);
  Gk_Void_List objects_;
  Gk_Tran undo_tran_;
  Gk_Tran redo_tran_;
  [[maybe_unused]] int tag_;  // stored only
};
