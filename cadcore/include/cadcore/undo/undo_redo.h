#pragma once
// Records the changes of one drawing as named commands and plays them back.
// Objects record themselves while a command is open; the free functions give
// every object access to the active recorder.
#include "cadcore/kernel/object_list.h"
#include "cadcore/kernel/undo_hooks.h"
#include "cadcore/undo/command_list.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

class Dw_Object;
class Dw_Object_List;
class Dw_Operation;

// The editing context whose recorder is active (one per thread, like the
// active context).
extern __attribute__((tls_model("initial-exec"))) thread_local Dw_Operation* g_Undo_Redo_operation;

class Dw_Undo_Redo {
 public:
  Dw_Undo_Redo() = default;
  explicit Dw_Undo_Redo(Dw_Drawing* drawing) : drawing_(drawing) {}
  Dw_Undo_Redo(Dw_Undo_Redo const&) = delete;
  Dw_Undo_Redo& operator=(Dw_Undo_Redo const&) = delete;
  virtual ~Dw_Undo_Redo() = default;

  Dw_Cmd_List& cmd_list() { return cmd_list_; }
  Dw_Drawing* drawing() const { return drawing_; }
  void drawing(Dw_Drawing* d) { drawing_ = d; }
  short state() const { return state_; }
  void state(short s) { state_ = s; }
  bool is_open() const { return open_ != 0; }

  void rec_cmd_begin(char const* name);
  void rec_cmd_end();
  void rec_cmd_pause();
  void rec_cmd_continue();
  void rec_cmd_delete();
  // Records into the last command done (the one the next undo takes back)
  // as if it were still open, until rec_cmd_end; for changes that follow
  // from it without being an action of their own. False, and nothing
  // recorded, when a command is open already or none is done.
  bool rec_cmd_join();
  bool is_can_undo() const;
  bool is_can_redo() const;
  // Names the state the recorded commands have brought the drawing to. It
  // changes with every command done, undone, redone or joined, and comes
  // back only when undo or redo return to that very state; no other state,
  // of this history or another, ever carries it. Changes made without
  // recording leave it as it is.
  std::uint64_t history_state() const { return cmd_list_.state_serial(); }
  // False when there was nothing to take back (bring back) or the command
  // could not be applied whole; the drawing is then as it was.
  bool undo(Gk_Void_List& changed);
  bool redo(Gk_Void_List& changed);
  // Whether the history keeps alive an object passing the test, one that an
  // undo or redo could bring back into the drawing.
  bool holds_any(Dw_Object_Test const& test) const { return cmd_list_.holds_any(test); }

  // Each adds one sub-command to the command being recorded; nothing when no
  // command is open (a finished action is never changed afterwards).
  void bakup_cmd(Dw_Object* obj);
  void rec_create(Dw_Object* obj, Dw_Object* owner);
  void rec_delete(Dw_Object* obj);
  void rec_long(Gk_Void_List& objs, long old_value, long new_value, int key);
  void rec_real(Gk_Void_List& objs, double old_value, double new_value, int key);
  void rec_string(Gk_Void_List& objs, char const* old_value, char const* new_value, int key);
  void rec_point(Dw_Object* obj, Gk_Pt& old_value, Gk_Pt& new_value, int key);
  void rec_tran(Gk_Void_List& objs, Gk_Tran& undo_tran, Gk_Tran& redo_tran, int tag);
  void rec_make_group(Dw_Object_List* list, Gk_Void_List* group_members, Gk_Void_List& members);
  void rec_explode(Dw_Object_List* list, Dw_Object* group);
  void rec_break(Dw_Object* container, Dw_Object* owner);
  void rec_color(Dw_Object* obj, int old_index, int new_index);

 private:
  // The command open for recording, or null.
  Dw_Command* open_command() const;
  void add(Dw_Sub_Command* sub);
  Dw_Object_List* entity_list() const;

  Dw_Cmd_List cmd_list_;
  // Breaking or deleting many objects in list order notes each one's place
  // in a walk of its own otherwise.
  Dw_List_Finder places_;
  Dw_Drawing* drawing_ = nullptr;
  short state_ = 0;
  unsigned char open_ = 0;
};

Dw_Undo_Redo* api_get_active_undo_redo();
bool api_if_record_command();
// The kernel objects' undo hooks that record into the active recorder,
// installed with the library's hooks.
Dw_Undo_Hooks dw_recorder_undo_hooks();
short api_rec_cmd_pause();
void api_rec_cmd_continue(short saved);

// Pauses the active recorder for its lifetime: objects an entity owns (its
// own text style, its pattern, its pieces) and resources are not drawing
// changes, so no undo command may refer to them.
class Dw_Record_Pause {
 public:
  Dw_Record_Pause() : saved_(api_rec_cmd_pause()) {}
  ~Dw_Record_Pause() { api_rec_cmd_continue(saved_); }
  Dw_Record_Pause(Dw_Record_Pause const&) = delete;
  Dw_Record_Pause& operator=(Dw_Record_Pause const&) = delete;

 private:
  short saved_;
};
