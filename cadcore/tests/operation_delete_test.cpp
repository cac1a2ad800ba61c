/*
 * Tests what deleting a layer, entities or a block takes with it, working through the view
 * fixture's op. Which block a reference shape shows is set by the test itself: InsertReader points
 * dw_entity_readers().insert_block at a lookup in g_refers_to, and reference() adds each new
 * top-level shape to that map. The tests expect a block to stay while any reference to it remains,
 * whether top-level, nested in another block, or held by recorded undo history. Without a reader,
 * a block stays while the drawing holds any reference shape at all. The destructor reinstalls the
 * kernel hooks so later tests see no lookup.
 */
#include <gtest/gtest.h>

#include <map>

#include "cadcore/api/kernel_hooks.h"
#include "cadcore/entities/block.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/undo/undo_redo.h"
#include "view_support.h"

namespace {

// Maps each reference shape to the block it shows. It is global because the installed reader is a
// capture-free lambda.
std::map<Dw_Object const*, Dw_Block*> g_refers_to;

// As a fixture member it is built before SetUp and destroyed after TearDown, so the lookup covers
// the whole test.
struct InsertReader {
  InsertReader() {
    g_refers_to.clear();
    dw_entity_readers().insert_block = [](Dw_Object& o) -> Dw_Block* {
      auto it = g_refers_to.find(&o);
      return it != g_refers_to.end() ? it->second : nullptr;
    };
  }
  ~InsertReader() {
    dw_install_kernel_hooks();
    g_refers_to.clear();
  }
};

class DwDelete : public DwViewTest {
 protected:
  void SetUp() override { make_view(200, 200); }

  // The block list takes the new block, and a block is found by whether that list still holds it.
  Dw_Block* block(char const* name) {
    auto* b = new Dw_Block(Gk_Pt(), Dw_String(name), Dw_String(""));
    op->drawing()->block_list().add_tail(b);
    return b;
  }
  // Defaults to an insert. The shape goes into the drawing's top-level object list, and the map
  // records which block it shows.
  TestShape* reference(Dw_Block* to, Dw_Object::Dw_ID id = Dw_Object::kInsert) {
    TestShape* s = add_shape({{0, 0, 0}, {1, 1, 0}}, id, Dw_Object::kContainer);
    g_refers_to[s] = to;
    return s;
  }
  bool has_block(Dw_Block* b) { return op->drawing()->block_list().contains(b); }

  InsertReader reader;
};

// The layer itself stays in the layer list. Only the entities on it leave, and delete still
// answers true and marks the drawing changed.
TEST_F(DwDelete, DeletingALayerDeletesItsEntitiesOnly) {
  auto* layer = new Dw_Layer(Dw_String("doomed"));
  layer->visibility(true);
  op->drawing()->layer_list().add_tail(layer);
  add_shape({{0, 0, 0}, {1, 1, 0}})->general().layer(layer);
  add_shape({{0, 0, 0}, {1, 1, 0}})->general().layer(layer);
  TestShape* other = add_shape({{0, 0, 0}, {1, 1, 0}});
  op->changed(false);
  EXPECT_TRUE(op->delete_object(layer, false));
  EXPECT_TRUE(op->changed());
  EXPECT_TRUE(op->drawing()->layer_list().contains(layer));
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  EXPECT_EQ(op->drawing()->object_list().get_head(), other);
}

// Deleting a selected entity drops it from the selection and the display list. An empty list to
// delete answers false.
TEST_F(DwDelete, DeletedEntitiesLeaveSelectionAndDisplayList) {
  TestShape* a = add_shape({{0, 0, 0}, {1, 1, 0}});
  TestShape* b = add_shape({{0, 0, 0}, {1, 1, 0}});
  op->add_entity_to_selection(a, false);
  op->add_entity_to_selection(b, false);
  render().display_list().add(a);
  op->delete_object(a, false);  // deleted while selected
  EXPECT_EQ(op->selection().count(), 1);
  EXPECT_FALSE(render().display_list().contains(a));
  EXPECT_TRUE(op->delete_selection());
  EXPECT_TRUE(op->selection().is_empty());
  EXPECT_TRUE(op->drawing()->object_list().is_empty());
  Gk_Void_List none;
  EXPECT_FALSE(op->delete_object_list(none, false));
}

// Both the insert and the minsert reference go with the block, and the reference to another block
// stays.
TEST_F(DwDelete, ABlockGoesWithItsTopLevelReferences) {
  Dw_Block* doomed = block("doomed");
  Dw_Block* kept = block("kept");
  reference(doomed);
  reference(doomed, Dw_Object::kMinsert);
  TestShape* other = reference(kept);
  op->delete_object(doomed, false);
  EXPECT_FALSE(has_block(doomed));
  EXPECT_TRUE(has_block(kept));
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  EXPECT_EQ(op->drawing()->object_list().get_head(), other);
}

// The nested shape lives in outer's own list, not at top level, so only the top-level reference is
// removed.
TEST_F(DwDelete, ABlockStillReferencedElsewhereStays) {
  Dw_Block* inner = block("inner");
  Dw_Block* outer = block("outer");
  auto* nested = new TestShape({{0, 0, 0}, {1, 1, 0}}, Dw_Object::kInsert, Dw_Object::kContainer);
  g_refers_to[nested] = inner;
  outer->object_list().add_tail(nested);  // outer shows inner
  reference(inner);
  op->delete_object(inner, false);
  EXPECT_TRUE(has_block(inner)) << "the nested reference keeps it";
  EXPECT_TRUE(op->drawing()->object_list().is_empty()) << "the top-level reference went";
}

// Deleting the reference inside a recorded command keeps the block, so undo can bring back a shape
// that shows b.
TEST_F(DwDelete, ABlockWhoseReferencesLiveInTheUndoHistoryStays) {
  op->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 1);
  op->init_undoredo(op->drawing());
  Dw_Block* b = block("recorded");
  reference(b);
  op->rec_cmd_begin("delete");
  op->delete_object(b, false);
  op->rec_cmd_end();
  EXPECT_TRUE(has_block(b));
  EXPECT_TRUE(op->drawing()->object_list().is_empty());
  Gk_Void_List changed;
  op->undo(changed);
  ASSERT_EQ(op->drawing()->object_list().count(), 1);
  EXPECT_EQ(g_refers_to[op->drawing()->object_list().get_head()], b);
}

// With the reader gone no reference can be matched to a block, so any reference shape left in the
// drawing keeps a block.
TEST_F(DwDelete, WithoutAReaderNothingIsGuessed) {
  Dw_Block* b = block("unknown");
  reference(b);
  dw_entity_readers().insert_block = nullptr;
  op->delete_object(b, false);
  EXPECT_TRUE(has_block(b));
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  Dw_Block* lonely = block("lonely");
  op->delete_object(lonely, false);
  EXPECT_TRUE(has_block(lonely)) << "any reference might show it";
  op->drawing()->object_list().kill_all();
  op->delete_object(lonely, false);
  EXPECT_FALSE(has_block(lonely)) << "no reference of any kind: deleted";
}

// A reference that an earlier, finished command keeps out of the drawing
// (deleted, or created and then undone) comes back with undo or redo; the
// block must still be there for it.
TEST_F(DwDelete, AReferenceHeldByTheHistoryKeepsTheBlock) {
  op->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 1);
  op->init_undoredo(op->drawing());
  Dw_Block* deleted_ref = block("deleted reference");
  Dw_Block* undone_ref = block("undone reference");
  for (Dw_Block* b : {deleted_ref, undone_ref})
    b->object_list().add_tail(new TestShape({{0, 0, 0}, {1, 1, 0}}));

  // The first command deletes a reference. The second adds one and is then undone, which empties
  // the drawing.
  TestShape* gone = reference(deleted_ref);
  op->rec_cmd_begin("delete reference");
  op->delete_object(gone, false);
  op->rec_cmd_end();
  op->rec_cmd_begin("add reference");
  reference(undone_ref);
  op->rec_cmd_end();
  Gk_Void_List changed;
  op->undo(changed);
  ASSERT_TRUE(op->drawing()->object_list().is_empty());

  op->delete_object(deleted_ref, false);  // neither deletion is recorded
  op->delete_object(undone_ref, false);
  EXPECT_TRUE(has_block(deleted_ref)) << "a delete command still holds a reference to it";
  EXPECT_TRUE(has_block(undone_ref)) << "an undone create command still holds a reference to it";

  auto check_back = [&](Dw_Block* expected) {
    ASSERT_EQ(op->drawing()->object_list().count(), 1);
    Dw_Block* shown = g_refers_to[op->drawing()->object_list().get_head()];
    ASSERT_EQ(shown, expected);
    EXPECT_EQ(shown->object_list().count(), 1) << "the block is still whole";
  };
  // The first undo takes back the deletion. The first redo deletes it again, and the second redoes
  // the creation.
  op->undo(changed);  // the deletion taken back
  check_back(deleted_ref);
  op->redo(changed);
  op->redo(changed);  // the creation brought back
  check_back(undone_ref);
}

}  // namespace
