#pragma once
// The kinds of recorded change. Each knows how to take back and re-apply one
// change and which objects it owns (see the destructors).
#include "cadcore/kernel/dw_string.h"
#include "cadcore/undo/sub_command.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Object_List;

// Creation of an object; while undone (not alive) the command owns it.
class Dw_Create_Cmd : public Dw_Sub_Command {
 public:
  Dw_Create_Cmd(Dw_Object_List* list, Dw_Object* object, Dw_Object* owner);
  ~Dw_Create_Cmd() override;
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  bool holds_any(Dw_Object_Test const& test) const override;
  bool alive() const { return alive_ != 0; }

 private:
  Dw_Object_List* list_;
  Dw_Object* object_;
  int alive_ = 1;
  Dw_Object* owner_;
  bool taken_out_ = false;  // undo took the object out of its list
};

// Deletion of an object; while the deletion is in force the command owns it.
class Dw_Delete_Cmd : public Dw_Sub_Command {
 public:
  Dw_Delete_Cmd(Dw_Object_List* list, Dw_Object* object);
  ~Dw_Delete_Cmd() override;
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  bool holds_any(Dw_Object_Test const& test) const override;
  bool deleted() const { return deleted_ != 0; }

 private:
  Dw_Object_List* list_;
  Dw_Object* object_;
  int deleted_ = 1;
};

class Dw_Long_Cmd : public Dw_Sub_Command {
 public:
  Dw_Long_Cmd(Gk_Void_List const& objects, long old_value, long new_value, int key);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(long value);
  Gk_Void_List objects_;
  long old_value_;
  long new_value_;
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

// Objects moved from the object list into a group's member list.
class Dw_Make_Group_Cmd : public Dw_Sub_Command {
 public:
  Dw_Make_Group_Cmd(Dw_Object_List* list, Gk_Void_List* group_members, Gk_Void_List const& members);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  Dw_Object_List* list_;
  Gk_Void_List* group_members_;
  Gk_Void_List members_;
};

// A group's members put into the object list.
class Dw_Explode_Cmd : public Dw_Sub_Command {
 public:
  Dw_Explode_Cmd(Dw_Object_List* list, Dw_Object* group);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  Dw_Object_List* list_;
  Dw_Object* group_;
};

class Dw_Color_Cmd : public Dw_Sub_Command {
 public:
  Dw_Color_Cmd(Dw_Object_List* list, Dw_Object* object, int old_index, int new_index);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  void apply(int index);
  [[maybe_unused]] Dw_Object_List* list_;  // recorded; recolouring needs only the object
  Dw_Object* object_;
  int old_index_;
  int new_index_;
};

// A container (group or block entity) broken up into its members.
class Dw_Break_Cmd : public Dw_Sub_Command {
 public:
  Dw_Break_Cmd(Dw_Object_List* list, Dw_Object* container, Dw_Object* owner);
  ~Dw_Break_Cmd() override;
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  Dw_Object_List* list_;
  Dw_Object* container_;
  Dw_Object* owner_;
  bool broken_ = true;  // the break is in force
};
