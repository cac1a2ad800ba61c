// The undo scenario suite: each test records user actions on one editing
// context, undoes and redoes them, and lets the fixture check that every
// entity is freed exactly once (run it under the sanitizers).
#include <gtest/gtest.h>

#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/undo/entity_commands.h"
#include "test_support.h"

namespace {

// The fixture builds on ContextTest, which supplies op, drawing(), entities() and recorder(). The
// helpers drive op and count what the recorder keeps.
class DwUndoTest : public ContextTest {
 protected:
  // While a command is open, add_object is recorded as one creation step; CreateUndoRedo counts
  // two steps for two adds.
  TestEntity* add_entity(int value) {
    auto* e = new TestEntity(value);
    drawing().add_object(e);
    return e;
  }
  // The result of undo and redo is ignored here; tests that need it call op directly.
  void undo() {
    Gk_Void_List changed;
    op->undo(changed);
  }
  void redo() {
    Gk_Void_List changed;
    op->redo(changed);
  }
  // Walks the recorder's command list from its head, counting undone commands still held for redo
  // as well.
  int command_count() {
    int n = 0;
    for (Dw_Command* c = recorder().cmd_list().head(); c != nullptr; c = c->next()) ++n;
    return n;
  }
  // Counts the steps of one command by walking from its first step.
  static int sub_count(Dw_Command* c) {
    int n = 0;
    for (Dw_Sub_Command* s = c->head(); s != nullptr; s = s->next()) ++n;
    return n;
  }
};

// A begin followed by an end with no step leaves no command and does not make undo possible.
TEST_F(DwUndoTest, EmptyCommandIsDropped) {
  op->rec_cmd_begin("nothing");
  op->rec_cmd_end();
  EXPECT_EQ(command_count(), 0);
  EXPECT_FALSE(op->is_can_undo());

  op->rec_cmd_begin("one");
  add_entity(1);
  op->rec_cmd_end();
  op->rec_cmd_begin("nothing again");
  op->rec_cmd_end();
  // The empty command neither adds a second entry nor displaces the real one.
  EXPECT_EQ(command_count(), 1);
  EXPECT_TRUE(op->is_can_undo());
  EXPECT_FALSE(op->is_can_redo());
}

// A paused command is kept even though it ends with no steps, unlike the empty one above.
TEST_F(DwUndoTest, CommandEndedWhilePausedIsKept) {
  op->rec_cmd_begin("paused");
  op->rec_cmd_pause();
  add_entity(1);  // not recorded
  op->rec_cmd_end();
  ASSERT_EQ(command_count(), 1);
  // A command's head() is its first step; null means nothing was recorded.
  EXPECT_EQ(recorder().cmd_list().head()->head(), nullptr);
}

TEST_F(DwUndoTest, CreateUndoRedo) {
  op->rec_cmd_begin("lines");
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  op->rec_cmd_end();
  ASSERT_EQ(command_count(), 1);
  EXPECT_EQ(sub_count(recorder().cmd_list().head()), 2);
  EXPECT_STREQ(recorder().cmd_list().head()->name(), "lines");

  undo();
  EXPECT_TRUE(entities().is_empty());
  // The undone creations stay alive because the history still holds both entities for redo.
  EXPECT_EQ(TestEntity::alive, 2);  // the history keeps them
  EXPECT_FALSE(op->is_can_undo());
  EXPECT_TRUE(op->is_can_redo());
  redo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  EXPECT_FALSE(op->is_can_redo());
}

TEST_F(DwUndoTest, NestedBeginJoinsOuterAndFirstEndStopsRecording) {
  op->rec_cmd_begin("outer");
  op->rec_cmd_begin("inner");
  TestEntity* first = add_entity(1);
  // The inner end closes the outer command as well.
  op->rec_cmd_end();
  TestEntity* second = add_entity(2);  // after the first end: not recorded
  op->rec_cmd_end();
  ASSERT_EQ(command_count(), 1);
  // The joined command keeps the outer name.
  EXPECT_STREQ(recorder().cmd_list().head()->name(), "outer");
  undo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{second}));
  redo();
  // Back at the place it was taken from, in front of the unrecorded one.
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{first, second}));
}

TEST_F(DwUndoTest, NewCommandDiscardsRedoBranchAndFreesUndoneCreations) {
  for (int i = 0; i < 3; ++i) {
    op->rec_cmd_begin("add");
    add_entity(i);
    op->rec_cmd_end();
  }
  undo();
  undo();
  EXPECT_EQ(entities().count(), 1);
  // Three entities were created and two undone, and all three stay alive while redo is possible.
  EXPECT_EQ(TestEntity::alive, 3);
  op->rec_cmd_begin("new");
  add_entity(9);
  op->rec_cmd_end();
  // The two undone creations left the history with their entities.
  EXPECT_EQ(TestEntity::alive, 2);
  // The alive count of 2 is 3 + 1 new − 2 freed. The two commands left are the kept "add" and
  // "new".
  EXPECT_EQ(command_count(), 2);
  EXPECT_FALSE(op->is_can_redo());
}

TEST_F(DwUndoTest, UndoAllThenRedoAll) {
  std::vector<Dw_Object*> made;
  for (int i = 0; i < 4; ++i) {
    op->rec_cmd_begin("add");
    made.push_back(add_entity(i));
    op->rec_cmd_end();
  }
  while (op->is_can_undo()) undo();
  EXPECT_TRUE(entities().is_empty());
  // With everything undone, the current command is null.
  EXPECT_EQ(recorder().cmd_list().cur(), nullptr);
  undo();  // nothing left to take back
  while (op->is_can_redo()) redo();
  // Redoing every command restores the creation order.
  EXPECT_EQ(members(entities()), made);
}

TEST_F(DwUndoTest, DeleteWhileRecordingKeepsEntityInHistory) {
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  op->rec_cmd_begin("delete");
  a->lose(entities());
  op->rec_cmd_end();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{b}));
  // While recording, lose only unlinks the entity, so nothing is deleted yet.
  EXPECT_EQ(TestEntity::deleted, 0);

  // The entity is hidden while deleted so that the undo below must reset both its flag and its
  // visibility.
  a->flag(Dw_Drawable::kHidden);
  a->general().visibility(false);
  undo();
  // Back at its place in the list, shown and visible.
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  EXPECT_EQ(a->flag(), Dw_Drawable::kShown);
  EXPECT_TRUE(a->general().visibility());
  redo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{b}));

  // Discarding the history while the deletion is in force frees the entity.
  recorder().cmd_list().kill_all_command();
  // The deletion is in force, so discarding the history frees a; this is the first time deleted
  // rises.
  EXPECT_EQ(TestEntity::deleted, 1);
}

TEST_F(DwUndoTest, DiscardingAnUndoneDeletionKeepsTheEntity) {
  TestEntity* a = add_entity(1);
  op->rec_cmd_begin("delete");
  a->lose(entities());
  op->rec_cmd_end();
  undo();
  recorder().cmd_list().kill_all_command();
  // The undone deletion holds nothing, so discarding it leaves a in the drawing.
  EXPECT_EQ(TestEntity::deleted, 0);
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a}));
}

TEST_F(DwUndoTest, BackupRestoresAndKeepsOneAfterClone) {
  TestEntity* a = add_entity(1);
  a->general().color(0x111111);
  op->rec_cmd_begin("colour");
  a->set_int(-200, 0x222222);  // backs the entity up first
  op->rec_cmd_end();
  int alive_after_edit = TestEntity::alive;
  EXPECT_EQ(alive_after_edit, 2);  // the entity and its before-clone

  Gk_Void_List changed;
  op->undo(changed);
  EXPECT_EQ(a->general().color(), 0x111111);
  // undo reports the entity whose colour it restored in changed.
  EXPECT_EQ(members(changed), (std::vector<void*>{a}));
  op->redo(changed);
  EXPECT_EQ(a->general().color(), 0x222222);
  op->undo(changed);
  op->redo(changed);
  op->undo(changed);
  EXPECT_EQ(a->general().color(), 0x111111);
  // One before-clone and one after-clone, never more.
  EXPECT_EQ(TestEntity::alive, 3);
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a}));
}

TEST_F(DwUndoTest, SetIntWithUnknownKeyStillBacksUp) {
  TestEntity* a = add_entity(1);
  op->rec_cmd_begin("noop");
  a->set_int(-999, 5);
  op->rec_cmd_end();
  ASSERT_EQ(command_count(), 1);
  EXPECT_EQ(sub_count(recorder().cmd_list().head()), 1);
  // Key -999 leaves the colour unchanged, yet the backup step is still kept as the command's one
  // step.
  EXPECT_EQ(a->general().color(), 0xFFFFFF);
}

TEST_F(DwUndoTest, SubCommandsUndoInReverseOrder) {
  TestEntity* a = add_entity(1);
  op->rec_cmd_begin("three");
  for (long v : {10L, 20L, 30L}) {
    // Each modify_long records one step, holding the old values 0, 10 and 20 in turn.
    a->modify_long(-212, v);
    a->general().display_width(v);
  }
  op->rec_cmd_end();
  EXPECT_EQ(sub_count(recorder().cmd_list().head()), 3);
  undo();
  EXPECT_EQ(a->general().display_width(), 0);  // the first old value is applied last
  EXPECT_EQ(a->builds, 3);
  redo();
  EXPECT_EQ(a->general().display_width(), 30);
}

TEST_F(DwUndoTest, PropertyCommandsReplayThroughKeys) {
  TestEntity* a = add_entity(1);
  op->rec_cmd_begin("props");
  // modify_real, rec_string and rec_tran each record one step. The changes they describe are
  // applied by hand right after each call.
  a->modify_real(-124, 2.5);
  a->general().width(2.5);
  Gk_Void_List objs;
  objs.add(a);
  recorder().rec_string(objs, "old note", "new note", -311);
  a->string() = "new note";
  Gk_Tran back = translate_transf(Gk_Vec(-1, 0, 0));
  Gk_Tran forth = translate_transf(Gk_Vec(1, 0, 0));
  recorder().rec_tran(objs, back, forth, 0);
  a->translate(forth, 1);
  op->rec_cmd_end();
  undo();
  // Undo restores width 0.3, the value before the command, and the "back" transform returns the
  // rectangle to x 0.
  EXPECT_DOUBLE_EQ(a->general().width(), 0.3);
  EXPECT_STREQ(a->string().ascii(), "old note");
  EXPECT_DOUBLE_EQ(a->rect().lt().x(), 0.0);
  redo();
  EXPECT_DOUBLE_EQ(a->general().width(), 2.5);
  EXPECT_STREQ(a->string().ascii(), "new note");
  EXPECT_DOUBLE_EQ(a->rect().lt().x(), 1.0);
}

TEST_F(DwUndoTest, ColourCommand) {
  long table[kColorTableSize] = {};
  table[3] = 0x0000FF;
  table[5] = 0x00FF00;
  // The colour table points at a local array for this test only and is cleared before returning.
  m_lIcolor_List = table;
  TestEntity* a = add_entity(1);
  a->SetColor(3, false);
  op->rec_cmd_begin("colour");
  a->SetColor(3, true);  // same index: nothing recorded
  a->SetColor(5, true);
  op->rec_cmd_end();
  EXPECT_EQ(a->GetColor(), 5);
  ASSERT_EQ(command_count(), 1);
  // Only the change from index 3 to 5 is a step.
  EXPECT_EQ(sub_count(recorder().cmd_list().head()), 1);
  undo();
  EXPECT_EQ(a->GetColor(), 3);
  // Undo sets both the index and the colour read from table[3].
  EXPECT_EQ(a->general().color(), 0x0000FF);
  redo();
  EXPECT_EQ(a->GetColor(), 5);
  EXPECT_EQ(a->general().color(), 0x00FF00);
  m_lIcolor_List = nullptr;
}

TEST_F(DwUndoTest, ColourCommandIgnoresIndexesOutsideTheTable) {
  long table[kColorTableSize] = {};
  m_lIcolor_List = table;
  TestEntity* a = add_entity(1);
  a->general().color(0x123456);
  for (int bad : {-1, kColorTableSize, 1000000}) {
    // The command is built directly with both indexes bad. Undo still sets the index, but the
    // colour is left as it was.
    Dw_Color_Cmd cmd(&entities(), a, bad, bad);
    Gk_Void_List changed;
    cmd.undo(op->drawing(), changed);
    EXPECT_EQ(a->GetColor(), bad);
    EXPECT_EQ(a->general().color(), 0x123456);  // no read outside the table
  }
  m_lIcolor_List = nullptr;
  // With no table at all, redo leaves the colour alone.
  Dw_Color_Cmd no_table(&entities(), a, 2, 2);
  Gk_Void_List changed;
  no_table.redo(op->drawing(), changed);
  EXPECT_EQ(a->general().color(), 0x123456);
}

TEST_F(DwUndoTest, ColourCommandOnGroupAndBlock) {
  long table[kColorTableSize] = {};
  table[7] = 0x070707;
  m_lIcolor_List = table;
  TestEntity* a = add_entity(1);
  entities().remove(a);
  auto* group = new Dw_Group(a);
  entities().add_tail(group);
  // Undo to index 7 on a group sets the group and its member a, with a's colour read from
  // table[7].
  Dw_Color_Cmd cmd(&entities(), group, 7, 0);
  Gk_Void_List changed;
  cmd.undo(op->drawing(), changed);
  EXPECT_EQ(a->GetColor(), 7);
  EXPECT_EQ(group->GetColor(), 7);
  EXPECT_EQ(a->general().color(), 0x070707);

  Dw_Block block;
  block.SetColor(2, false);
  Dw_Color_Cmd on_block(&entities(), &block, 7, 7);
  // A block ignores the command both ways, so its colour stays at index 2.
  on_block.undo(op->drawing(), changed);
  on_block.redo(op->drawing(), changed);
  EXPECT_EQ(block.GetColor(), 2);
  m_lIcolor_List = nullptr;
}

TEST_F(DwUndoTest, RecordersOutsideAnOpenCommandRecordNothing) {
  TestEntity* a = add_entity(1);
  op->rec_cmd_begin("first");
  a->set_int(-212, 4);
  op->rec_cmd_end();
  Dw_Command* finished = recorder().cmd_list().head();
  ASSERT_EQ(sub_count(finished), 1);

  Gk_Void_List objs;
  objs.add(a);
  // "first" has ended, so these recorder calls find no open command and add nothing to it or to
  // the list.
  recorder().rec_long(objs, 0, 1, -212);
  recorder().bakup_cmd(a);
  recorder().rec_delete(a);
  recorder().rec_color(a, 0, 1);
  EXPECT_EQ(sub_count(finished), 1);
  EXPECT_EQ(command_count(), 1);
}

TEST_F(DwUndoTest, PauseAndContinueWithoutRecorder) {
  // With the recorder pointer cleared, pause returns 0 and the other calls do nothing.
  g_Undo_Redo_operation = nullptr;
  EXPECT_EQ(api_rec_cmd_pause(), 0);
  api_rec_cmd_continue(1);
  EXPECT_FALSE(api_if_record_command());
  EXPECT_EQ(api_get_active_undo_redo(), nullptr);

  op->rec_cmd_begin("x");
  EXPECT_TRUE(api_if_record_command());
  // pause returns the state that continue takes back: 1 while a command is open.
  short saved = api_rec_cmd_pause();
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(api_if_record_command());
  api_rec_cmd_continue(saved);
  EXPECT_TRUE(api_if_record_command());
  op->rec_cmd_end();
}

TEST_F(DwUndoTest, UndoSwitchedOffLeavesNoRecorder) {
  // With undo recording turned off, init_undoredo builds no recorder, so later begin and end calls
  // record nothing.
  op->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
  op->init_undoredo(op->drawing());
  EXPECT_EQ(op->undo_redo(), nullptr);
  EXPECT_FALSE(op->is_can_undo());
  op->rec_cmd_begin("ignored");
  add_entity(1);
  op->rec_cmd_end();
  EXPECT_FALSE(api_if_record_command());
}

TEST_F(DwUndoTest, MakeGroupUndoRedo) {
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  TestEntity* c = add_entity(3);
  op->rec_cmd_begin("group");
  auto* group = new Dw_Group;
  Gk_Void_List picked;
  picked.add(a);
  picked.add(b);
  // The grouping is recorded before the members move, while they are still in entities.
  recorder().rec_make_group(&entities(), &group->object_list(), picked);
  for (void* m : members(picked)) {
    entities().remove(static_cast<Dw_Object*>(m));
    group->object_list().add(m);
  }
  drawing().add_object(group);
  op->rec_cmd_end();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{c, group}));

  undo();
  // Undo puts a and b back in front of c and empties the group.
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b, c}));
  EXPECT_TRUE(group->object_list().is_empty());
  redo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{c, group}));
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{a, b}));
  undo();
  // A new action discards the undone grouping together with the group.
  op->rec_cmd_begin("other");
  add_entity(4);
  op->rec_cmd_end();
  // Alive are a, b, c and the new entity; the discarded grouping took only the group with it.
  EXPECT_EQ(TestEntity::alive, 4);
}

TEST_F(DwUndoTest, ExplodeUndoRedo) {
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  entities().remove(a);
  entities().remove(b);
  auto* group = new Dw_Group(a);
  group->object_list().add(b);
  entities().add_tail(group);

  op->rec_cmd_begin("explode");
  // The explosion is recorded before the members are added back and the group is lost.
  recorder().rec_explode(&entities(), group);
  entities().add_tail(a);
  entities().add_tail(b);
  group->lose(entities());
  op->rec_cmd_end();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));

  undo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  redo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  // Freeing the exploded group must leave its former members in the drawing.
  recorder().cmd_list().kill_all_command();
  EXPECT_EQ(TestEntity::alive, 2);
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
}

TEST_F(DwUndoTest, BreakUndoRedo) {
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  entities().remove(a);
  entities().remove(b);
  auto* group = new Dw_Group(a);
  group->object_list().add(b);
  entities().add_tail(group);

  op->rec_cmd_begin("Break");
  // The break is recorded before the members return to entities.
  recorder().rec_break(group, nullptr);
  entities().add_tail(a);
  entities().add_tail(b);
  group->lose(entities());
  op->rec_cmd_end();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));

  undo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{a, b}));
  redo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  undo();
  // Discarding the undone break keeps the group whole: its members are its own.
  recorder().cmd_list().kill_all_command();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{a, b}));
  // Neither member was freed with the discarded break.
  EXPECT_EQ(TestEntity::alive, 2);
}

// A group that counts its living instances.
struct CountedGroup : Dw_Group {
  // Constructions minus destructions; the test below resets it at the start of each round.
  static inline int alive = 0;
  CountedGroup() { ++alive; }
  ~CountedGroup() override { --alive; }
};

TEST_F(DwUndoTest, GroupBrokenInsideABlockGroupGoesWithItsRecord) {
  for (bool undone : {false, true}) {
    SCOPED_TRACE(undone ? "break undone" : "break in force");
    CountedGroup::alive = 0;
    TestEntity* a = add_entity(1);
    TestEntity* b = add_entity(2);
    entities().remove(a);
    entities().remove(b);
    auto* group = new CountedGroup;
    group->object_list().add(a);
    group->object_list().add(b);
    auto* block = new Dw_BlockNew;
    block->object_list().add(group);
    entities().add_tail(block);

    op->rec_cmd_begin("LAY");
    // back_break moves a and b into the block's own list inside a recorded command.
    group->back_break(block);
    op->rec_cmd_end();
    EXPECT_EQ(members(block->object_list()), (std::vector<void*>{a, b}));
    if (undone) undo();
    // Which of the group and its members survive this depends on whether the break was undone.
    recorder().cmd_list().kill_all_command();
    // In force, the emptied group is the record's alone; undone, it is the
    // block's member again, whole.
    EXPECT_EQ(CountedGroup::alive, undone ? 1 : 0);
    std::vector<void*> const kept = undone ? std::vector<void*>{group} : std::vector<void*>{a, b};
    EXPECT_EQ(members(block->object_list()), kept);
    EXPECT_EQ(TestEntity::alive, 2);
    // Killing the drawing's list frees the block and everything it holds, so nothing stays alive
    // in either round.
    entities().kill_all();
    EXPECT_EQ(TestEntity::alive, 0);
    EXPECT_EQ(CountedGroup::alive, 0);
  }
}

TEST_F(DwUndoTest, DeletedGroupFreesItsMembersWithIt) {
  TestEntity* a = add_entity(1);
  entities().remove(a);
  auto* group = new Dw_Group(a);
  entities().add_tail(group);
  op->rec_cmd_begin("delete group");
  group->lose(entities());
  op->rec_cmd_end();
  recorder().cmd_list().kill_all_command();
  // Discarding the history frees the deleted group and a with it.
  EXPECT_EQ(TestEntity::alive, 0);
}

TEST_F(DwUndoTest, GroupFilledByCountdownUndoesAsOne) {
  op->rec_cmd_begin("group by countdown");
  auto* group = new Dw_Group;
  drawing().add_object(group);
  drawing().open_group(group);
  // After open_group, countdown(2) sends the next two add_object calls into the group rather than
  // entities, as the check below shows.
  group->countdown(2);
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  op->rec_cmd_end();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  undo();
  // Undo removes the group from entities, but a and b stay in the group's list.
  EXPECT_TRUE(entities().is_empty());
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{a, b}));
  redo();
  // The members stay inside the group: never in two places at once.
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  undo();
  recorder().cmd_list().kill_all_command();
  // The undone group and its members are each freed once, leaving none alive.
  EXPECT_EQ(TestEntity::alive, 0);
}

TEST_F(DwUndoTest, BlockEntityCreationPutsMembersBack) {
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  op->rec_cmd_begin("block group");
  auto* block = new Dw_BlockNew;
  entities().remove(a);
  entities().remove(b);
  block->object_list().add(a);
  block->object_list().add(b);
  entities().add_tail(block);
  // The list changes made inside the command are what undo reverses here.
  op->rec_cmd_end();
  undo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  redo();
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{block}));
  undo();
  recorder().cmd_list().kill_all_command();  // frees the block group only
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  EXPECT_EQ(TestEntity::alive, 2);
}

TEST_F(DwUndoTest, BlockDefinitionCreation) {
  op->rec_cmd_begin("block");
  auto* block = new Dw_Block(Gk_Pt(1, 2, 0), Dw_String("B"), Dw_String("d"));
  drawing().block_list().add_tail(block);
  op->rec_cmd_end();
  undo();
  EXPECT_TRUE(drawing().block_list().is_empty());
  redo();
  // find_block matches "b" to the block named "B".
  EXPECT_EQ(drawing().find_block("b"), block);
  undo();
  recorder().cmd_list().kill_all_command();  // the undone block is freed (checked by ASan)
  EXPECT_EQ(drawing().find_block("b"), nullptr);
}

TEST_F(DwUndoTest, RecordsCreatedInTableListsStayThere) {
  op->rec_cmd_begin("layer");
  auto* layer = new Dw_Layer(Dw_String("L1"));
  drawing().layer_list().add_tail(layer);
  op->rec_cmd_end();
  undo();
  redo();
  undo();
  recorder().cmd_list().kill_all_command();
  // A layer added to its table list stays there through undo and discarding the history.
  EXPECT_EQ(drawing().find_layer("L1"), layer);
  EXPECT_TRUE(entities().is_empty());
}

TEST_F(DwUndoTest, LoseWithRecordingOnlyUnlinks) {
  TestEntity* a = add_entity(1);
  op->rec_cmd_begin("delete");
  a->lose(entities());
  EXPECT_EQ(TestEntity::deleted, 0);
  EXPECT_TRUE(entities().is_empty());
  op->rec_cmd_end();
}

TEST_F(DwUndoTest, RecCmdDeleteDropsTheOpenCommand) {
  op->rec_cmd_begin("kept");
  add_entity(1);
  op->rec_cmd_end();
  op->rec_cmd_begin("dropped");
  add_entity(2);
  op->rec_cmd_delete();
  recorder().rec_cmd_continue();  // nothing left to continue into
  TestEntity* late = add_entity(3);
  op->rec_cmd_end();
  // Only "kept" remains; neither the dropped command nor the late add left a command.
  EXPECT_EQ(command_count(), 1);
  EXPECT_EQ(sub_count(recorder().cmd_list().head()), 1) << "the kept action is unchanged";
  late->lose(entities());  // not recording: deleted at once
  EXPECT_EQ(TestEntity::deleted, 1);
}

TEST_F(DwUndoTest, ClosingTheContextFreesHistoryAndDrawing) {
  op->rec_cmd_begin("add");
  add_entity(1);
  TestEntity* b = add_entity(2);
  op->rec_cmd_end();
  op->rec_cmd_begin("delete");
  b->lose(entities());
  op->rec_cmd_end();
  undo();
  undo();
  redo();
  // Destroying the context frees the history and the drawing, so each entity goes once, and the
  // recorder pointer is reset.
  op.reset();
  EXPECT_EQ(TestEntity::alive, 0);
  EXPECT_EQ(g_Undo_Redo_operation, nullptr);
}

TEST_F(DwUndoTest, AStepThatFindsItsObjectInAnotherListRefusesTheWholeCommand) {
  TestEntity* a = add_entity(1);
  TestEntity* b = add_entity(2);
  op->rec_cmd_begin("delete");
  // The command holds a colour step, then b's deletion.
  a->SetColor(3, true);
  b->lose(entities());
  op->rec_cmd_end();
  undo();
  ASSERT_EQ(members(entities()), (std::vector<Dw_Object*>{a, b}));
  // Something outside the history moves b into another list.
  Dw_Object_List elsewhere;
  entities().remove(b);
  elsewhere.add_tail(b);
  Gk_Void_List changed;
  EXPECT_FALSE(op->redo(changed)) << "the deletion would own what another list holds";
  // The refusal is checked as a whole: the colour step, taken first, is put back.
  EXPECT_EQ(a->GetColor(), 0) << "the colour step taken first is put back";
  EXPECT_TRUE(op->is_can_redo()) << "the history stays where it was";
  elsewhere.remove(b);
  entities().add_tail(b);
  // Once b is back in entities, redo applies both steps.
  EXPECT_TRUE(op->redo(changed));
  EXPECT_EQ(a->GetColor(), 3);
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a}));
  EXPECT_FALSE(op->redo(changed)) << "nothing left to redo";
}

TEST_F(DwUndoTest, JoiningTheLastCommandUndoesWithIt) {
  Gk_Void_List changed;
  EXPECT_FALSE(op->rec_cmd_join()) << "no command done yet";
  op->rec_cmd_begin("create");
  TestEntity* a = add_entity(1);
  op->rec_cmd_end();
  // join reopens the last command so that the steps after it join it; the next rec_cmd_end closes
  // it again.
  ASSERT_TRUE(op->rec_cmd_join());
  // A change that follows from the command: a goes into a new group.
  auto* group = new Dw_Group(a);
  drawing().add_object(group);
  Gk_Void_List moved;
  moved.add(a);
  recorder().rec_make_group(&entities(), &group->object_list(), moved);
  entities().remove(a);
  op->rec_cmd_end();
  EXPECT_EQ(command_count(), 1);
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));

  // One undo takes back the grouping and the creation together.
  EXPECT_TRUE(op->undo(changed));
  EXPECT_TRUE(entities().is_empty());
  EXPECT_TRUE(op->redo(changed));
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{a}));
  EXPECT_TRUE(op->undo(changed));
  recorder().cmd_list().kill_all_command();  // the group and a go once each (ASan)
  EXPECT_EQ(TestEntity::alive, 0);
}

TEST_F(DwUndoTest, TheHistoryStateComesBackOnlyWithTheSameState) {
  const std::uint64_t start = recorder().history_state();
  op->rec_cmd_begin("nothing");
  op->rec_cmd_end();
  EXPECT_EQ(recorder().history_state(), start) << "an empty command changes nothing";
  op->rec_cmd_begin("one");
  add_entity(1);
  op->rec_cmd_end();
  const std::uint64_t one = recorder().history_state();
  EXPECT_NE(one, start);
  op->rec_cmd_begin("two");
  add_entity(2);
  op->rec_cmd_end();
  const std::uint64_t two = recorder().history_state();
  EXPECT_NE(two, one);
  undo();
  // Each undo returns the state that command's start left.
  EXPECT_EQ(recorder().history_state(), one);
  undo();
  EXPECT_EQ(recorder().history_state(), start);
  redo();
  redo();
  EXPECT_EQ(recorder().history_state(), two);

  // Another command after an undo never reaches the dropped state again,
  // whatever address it is given.
  undo();
  op->rec_cmd_begin("three");
  add_entity(3);
  op->rec_cmd_end();
  const std::uint64_t three = recorder().history_state();
  EXPECT_NE(three, two);
  EXPECT_NE(three, one);
  // More changes joined to the last command are a state of their own.
  ASSERT_TRUE(op->rec_cmd_join());
  add_entity(4);
  op->rec_cmd_end();
  EXPECT_NE(recorder().history_state(), three);
  // So is the drawing after the history was forgotten.
  undo();
  undo();
  EXPECT_EQ(recorder().history_state(), start);
  recorder().cmd_list().kill_all_command();
  // Forgetting the history gives a state unlike the one before it, even with no command done.
  EXPECT_NE(recorder().history_state(), start);
  // A dropped command takes the history back where it was.
  const std::uint64_t forgotten = recorder().history_state();
  op->rec_cmd_begin("dropped");
  add_entity(5);
  op->rec_cmd_delete();
  EXPECT_EQ(recorder().history_state(), forgotten);
  // Another recorder never starts from a state this one had.
  Dw_Undo_Redo other(&drawing());
  // A new recorder on the same drawing starts from a state this one never had.
  EXPECT_NE(other.history_state(), forgotten);
  EXPECT_NE(other.history_state(), start);
}

}  // namespace
