#pragma once
// The recorded changes that move objects: creation, deletion, grouping,
// exploding and breaking containers, and recolouring. Each knows how to take
// back and re-apply one change and which objects it owns (see the
// destructors).
#include "cadcore/undo/sub_command.h"
#include "geomkit/lists/void_list.h"

#include <utility>
#include <vector>

class Dw_Object_List;

// Where objects stood in a list, so that taking them back puts each where it
// was: the drawing order is the cutting order.
using Dw_List_Places = std::vector<std::pair<long, Dw_Object*>>;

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
  long place_ = -1;         // its index in the list when undo took it out
};

// Deletion of an object; while the deletion is in force the command owns it.
class Dw_Delete_Cmd : public Dw_Sub_Command {
 public:
  Dw_Delete_Cmd(Dw_Object_List* list, Dw_Object* object);
  // `place` is the object's index in the list, found by the caller.
  Dw_Delete_Cmd(Dw_Object_List* list, Dw_Object* object, long place);
  ~Dw_Delete_Cmd() override;
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  bool holds_any(Dw_Object_Test const& test) const override;
  // Undo needs the object out of every list, redo needs it in no other
  // list than its own.
  bool can_undo() const override;
  bool can_redo() const override;
  bool deleted() const { return deleted_ != 0; }

 private:
  Dw_Object_List* list_;
  Dw_Object* object_;
  int deleted_ = 1;
  long place_ = -1;  // its index in the list before it went
};

// Objects moved from the object list into a group's member list.
class Dw_Make_Group_Cmd : public Dw_Sub_Command {
 public:
  Dw_Make_Group_Cmd(Dw_Object_List* list, Gk_Void_List* group_members, Gk_Void_List const& members);
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  // Undo needs the members in the group and out of the list, redo the
  // other way round.
  bool can_undo() const override;
  bool can_redo() const override;

 private:
  Dw_Object_List* list_;
  Gk_Void_List* group_members_;
  Gk_Void_List members_;
  Dw_List_Places places_;  // the members' indexes in the list before they left it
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
  Dw_List_Places places_;  // the members' indexes in the list when undo took them out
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
  // `list_place` is the container's index in the list, found by the caller;
  // used when it has no owner.
  Dw_Break_Cmd(Dw_Object_List* list, Dw_Object* container, Dw_Object* owner, long list_place);
  ~Dw_Break_Cmd() override;
  void undo(Dw_Drawing* drawing, Gk_Void_List& changed) override;
  void redo(Dw_Drawing* drawing, Gk_Void_List& changed) override;

 private:
  Dw_Object_List* list_;
  Dw_Object* container_;
  Dw_Object* owner_;
  bool broken_ = true;  // the break is in force
  long place_ = -1;     // the container's index in its list or owner before the break
  bool put_back_ = false;  // undo had to put the container back itself
  Dw_List_Places member_places_;  // where the freed members stood when undo took them out
};
