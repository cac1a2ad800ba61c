/*
 * Records changes into the command history of one drawing. state_ says whether changes are
 * recorded right now, open_ whether a command is open to take them; the rec_* methods wrap each
 * change in the matching sub-command and append it to the open command. The api_* functions find
 * the recorder through the current thread's operation. A command is recorded between rec_cmd_begin
 * and rec_cmd_end, with pause and continue suspending it in between; undo and redo pause recording
 * first, so replaying is not recorded.
 */
#include "cadcore/undo/undo_redo.h"

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/object.h"
#include "cadcore/undo/entity_commands.h"
#include "cadcore/undo/property_commands.h"

// Each thread has its own current operation, which selects the recorder the api_* functions use.
__attribute__((tls_model("initial-exec"))) thread_local Dw_Operation* g_Undo_Redo_operation = nullptr;

Dw_Undo_Redo* api_get_active_undo_redo() {
  Dw_Editing_Context* context = dw_context(g_Undo_Redo_operation);
  return context != nullptr ? context->undo_redo() : nullptr;
}

bool api_if_record_command() {
  Dw_Undo_Redo* r = api_get_active_undo_redo();
  // Recording only happens while a recorder exists and its state_ is nonzero.
  return r != nullptr && r->state() != 0;
}

short api_rec_cmd_pause() {
  Dw_Undo_Redo* r = api_get_active_undo_redo();
  if (r == nullptr) return 0;
  // The previous state is returned, so nested pauses each restore what they found; with no
  // recorder, 0 is returned.
  short saved = r->state();
  r->state(0);
  return saved;
}

void api_rec_cmd_continue(short saved) {
  if (Dw_Undo_Redo* r = api_get_active_undo_redo()) r->state(saved);
}

void Dw_Undo_Redo::rec_cmd_begin(char const* name) {
  // A begin while recording keeps the current command open; a new command first cuts the undone
  // commands, so it lands right after the current one.
  if (state_ == 0) {
    state_ = 1;
    cmd_list_.kill_redo_list();
    cmd_list_.add(new Dw_Command(name));
  }
  open_ = 1;
}

void Dw_Undo_Redo::rec_cmd_end() {
  Dw_Command* cur = cmd_list_.cur();
  // A command that got no sub-commands is dropped; the redo part was cut at begin, so only it
  // goes.
  if (state_ != 0 && cur != nullptr && cur->head() == nullptr) cmd_list_.deletetail();
  open_ = 0;
  state_ = 0;
}

void Dw_Undo_Redo::rec_cmd_pause() {
  // Pause and continue change nothing unless a command is open.
  if (open_ != 0) state_ = 0;
}

void Dw_Undo_Redo::rec_cmd_continue() {
  if (open_ != 0) state_ = 1;
}

void Dw_Undo_Redo::rec_cmd_delete() {
  rec_cmd_pause();
  cmd_list_.deletetail();
  // The command being recorded is gone: a later continue must not resume
  // into the finished action that is now the current one.
  open_ = 0;
}

bool Dw_Undo_Redo::is_can_undo() const {
  return cmd_list_.cur() != nullptr;
}

bool Dw_Undo_Redo::is_can_redo() const {
  // A current command other than the tail means at least one undone command follows it.
  return !cmd_list_.is_empty() && cmd_list_.cur() != cmd_list_.tail();
}

bool Dw_Undo_Redo::rec_cmd_join() {
  // Only a finished, current command can be reopened, and only while nothing is open or recording.
  if (open_ != 0 || state_ != 0 || cmd_list_.cur() == nullptr) return false;
  // What the joined changes make is a state the command did not lead to.
  cmd_list_.cur()->renew_serial();
  open_ = 1;
  state_ = 1;
  return true;
}

bool Dw_Undo_Redo::undo(Gk_Void_List& changed) {
  // Pausing keeps the sub-commands' own edits out of the open command.
  rec_cmd_pause();
  return cmd_list_.undo(drawing_, changed);
}

bool Dw_Undo_Redo::redo(Gk_Void_List& changed) {
  rec_cmd_pause();
  return cmd_list_.redo(drawing_, changed);
}

Dw_Command* Dw_Undo_Redo::open_command() const {
  return open_ != 0 ? cmd_list_.cur() : nullptr;
}

void Dw_Undo_Redo::add(Dw_Sub_Command* sub) {
  // open_command() is null when nothing is open; every caller checks it before adding.
  open_command()->add(sub);
}

Dw_Object_List* Dw_Undo_Redo::entity_list() const {
  return drawing_ != nullptr ? &drawing_->object_list() : nullptr;
}

void Dw_Undo_Redo::bakup_cmd(Dw_Object* obj) {
  if (open_command() == nullptr || obj == nullptr) return;
  Dw_Object* clone = nullptr;
  short saved = state_;
  state_ = 0;
  obj->copy_to(clone);
  state_ = saved;
  if (clone != nullptr) add(new Dw_Sub_Command(obj, clone));
}

void Dw_Undo_Redo::rec_create(Dw_Object* obj, Dw_Object* owner) {
  if (open_command() != nullptr && entity_list() != nullptr)
    add(new Dw_Create_Cmd(entity_list(), obj, owner));
}

void Dw_Undo_Redo::rec_delete(Dw_Object* obj) {
  if (open_command() != nullptr && entity_list() != nullptr)
    add(new Dw_Delete_Cmd(entity_list(), obj, places_.find(entity_list(), obj)));
}

void Dw_Undo_Redo::rec_long(Gk_Void_List& objs, long old_value, long new_value, int key) {
  if (open_command() != nullptr) add(new Dw_Long_Cmd(objs, old_value, new_value, key));
}

void Dw_Undo_Redo::rec_real(Gk_Void_List& objs, double old_value, double new_value, int key) {
  if (open_command() != nullptr) add(new Dw_Real_Cmd(objs, old_value, new_value, key));
}

void Dw_Undo_Redo::rec_string(Gk_Void_List& objs, char const* old_value, char const* new_value,
                              int key) {
  if (open_command() != nullptr) add(new Dw_String_Cmd(objs, old_value, new_value, key));
}

void Dw_Undo_Redo::rec_point(Dw_Object* obj, Gk_Pt& old_value, Gk_Pt& new_value, int key) {
  // A point change records one object, wrapped in a list for the command.
  if (open_command() == nullptr) return;
  Gk_Void_List objs;
  objs.add(obj);
  add(new Dw_Point_Cmd(objs, old_value, new_value, key));
}

void Dw_Undo_Redo::rec_tran(Gk_Void_List& objs, Gk_Tran& undo_tran, Gk_Tran& redo_tran, int tag) {
  if (open_command() != nullptr) add(new Dw_Tran_Cmd(objs, undo_tran, redo_tran, tag));
}

void Dw_Undo_Redo::rec_make_group(Dw_Object_List* list, Gk_Void_List* group_members,
                                  Gk_Void_List& members) {
  if (open_command() != nullptr) add(new Dw_Make_Group_Cmd(list, group_members, members));
}

void Dw_Undo_Redo::rec_explode(Dw_Object_List* list, Dw_Object* group) {
  if (open_command() != nullptr) add(new Dw_Explode_Cmd(list, group));
}

void Dw_Undo_Redo::rec_break(Dw_Object* container, Dw_Object* owner) {
  if (open_command() != nullptr && entity_list() != nullptr)
    add(new Dw_Break_Cmd(entity_list(), container, owner,
                         owner == nullptr ? places_.find(entity_list(), container) : -1));
}

void Dw_Undo_Redo::rec_color(Dw_Object* obj, int old_index, int new_index) {
  if (open_command() != nullptr && entity_list() != nullptr)
    add(new Dw_Color_Cmd(entity_list(), obj, old_index, new_index));
}
