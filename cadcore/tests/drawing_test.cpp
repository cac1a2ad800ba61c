/*
 * Tests how a drawing routes added objects among its entity list, an open group, a temporary block
 * and g_temp_list. It also covers how the name lookups treat case and null, how relative and
 * absolute positions convert, and how build_draw and build_layer treat layers and block members.
 * The remaining tests check what the drawing and its Dw_Operation context delete when replaced.
 * Each TEST_F runs on the drawing and context set up by ContextTest; the last test builds its own
 * contexts to follow g_active_operation.
 */
#include <gtest/gtest.h>

#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/named_view.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "platform/base/scoped_value.h"
#include "test_support.h"

namespace {

// Adds nothing to ContextTest, so every test here starts from the context and drawing it sets up.
class DwDrawingTest : public ContextTest {};

TEST_F(DwDrawingTest, AddRuleRoutesByTarget) {
  // Entity list and g_temp_list.
  auto* a = new TestEntity;
  drawing().add_object(a);
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{a}));
  EXPECT_EQ(members(g_temp_list), (std::vector<void*>{a}));
  // Adding the tail again leaves the list alone but still notes it.
  drawing().add_object(a);
  EXPECT_EQ(entities().count(), 1);
  EXPECT_EQ(g_temp_list.count(), 2);

  // Open group with countdown 2: two objects go in, the third does not.
  auto* group = new Dw_Group;
  // The group goes in by add_tail directly, so it is not noted in g_temp_list; only objects passed
  // to add_object are.
  entities().add_tail(group);
  drawing().open_group(group);
  // The countdown is set after the group is opened and counts how many more added objects the
  // group takes before it closes itself.
  group->countdown(2);
  auto* b = new TestEntity;
  auto* c = new TestEntity;
  auto* d = new TestEntity;
  drawing().add_object(b);
  EXPECT_EQ(drawing().open_group(), group);
  drawing().add_object(c);
  // The second add used up the countdown, so the drawing no longer has an open group.
  EXPECT_EQ(drawing().open_group(), nullptr);
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{b, c}));
  // Still 2: objects routed into the group are not noted in g_temp_list, only those going to the
  // entity list.
  EXPECT_EQ(g_temp_list.count(), 2);
  // With the group closed, d goes to the entity list and is noted again, making the count 3.
  drawing().add_object(d);
  EXPECT_EQ(entities().get_tail(), d);
  EXPECT_EQ(g_temp_list.last(), d);

  // Open temporary block: into its members, nothing else.
  Dw_Block block;
  drawing().temp_block(&block);
  auto* e = new TestEntity;
  drawing().add_object(e);
  EXPECT_EQ(members(block.object_list()), (std::vector<Dw_Object*>{e}));
  // While a temporary block is set, the active object list is the block's, not the entity list.
  EXPECT_EQ(&drawing().get_active_object_list(), &block.object_list());
  auto* f = new TestEntity;
  // add_object_merge follows the temporary block as well.
  drawing().add_object_merge(f);
  EXPECT_EQ(block.object_list().get_tail(), f);
  drawing().temp_block(nullptr);
  EXPECT_EQ(&drawing().get_active_object_list(), &entities());
  // Still 3: e and f went into the block and were not noted.
  EXPECT_EQ(g_temp_list.count(), 3);
}

// add_object_merge skips an open group and does not note the object in g_temp_list, which is empty
// at the start of this test.
TEST_F(DwDrawingTest, AddMergeIgnoresOpenGroup) {
  auto* group = new Dw_Group;
  entities().add_tail(group);
  drawing().open_group(group);
  group->countdown(1);
  auto* a = new TestEntity;
  drawing().add_object_merge(a);
  EXPECT_EQ(entities().get_tail(), a);
  EXPECT_TRUE(group->object_list().is_empty());
  EXPECT_TRUE(g_temp_list.is_empty());
  // The group is closed by hand, as its countdown of 1 was never used.
  drawing().open_group(nullptr);
}

TEST_F(DwDrawingTest, LookupsIgnoreCaseAndRefuseNull) {
  auto* l0 = new Dw_Layer(Dw_String("Cut"));
  auto* l1 = new Dw_Layer(Dw_String("Mark"));
  drawing().layer_list().add_tail(l0);
  drawing().layer_list().add_tail(l1);
  // Layer names match regardless of case, and a null name finds nothing.
  EXPECT_EQ(drawing().find_layer("cUT"), l0);
  EXPECT_EQ(drawing().find_layer(static_cast<char const*>(nullptr)), nullptr);
  EXPECT_EQ(drawing().find_layer("nothing"), nullptr);
  // The UL suffix picks the index overload, which counts from 0 in list order and gives null past
  // the end; a plain 0 would be ambiguous with the pointer overload.
  EXPECT_EQ(drawing().find_layer(0UL), l0);
  EXPECT_EQ(drawing().find_layer(1UL), l1);
  EXPECT_EQ(drawing().find_layer(2UL), nullptr);

  auto* dashed = new Dw_Line_Type;
  dashed->name("DASHED");
  drawing().line_type_list().add_tail(dashed);
  auto* bylayer = new Dw_Line_Type;
  bylayer->name("BYLAYER");
  drawing().line_type_list().add_tail(bylayer);
  l0->line_type(dashed);
  EXPECT_EQ(drawing().find_line_type("dashed", nullptr), dashed);
  // With a layer, "BYLAYER" resolves to that layer's line type instead of the list entry of that
  // name; without one it is looked up like any other name.
  EXPECT_EQ(drawing().find_line_type("BYLAYER", l0), dashed);
  EXPECT_EQ(drawing().find_line_type("BYLAYER", nullptr), bylayer);
  // A null name gives null even when a layer is given.
  EXPECT_EQ(drawing().find_line_type(nullptr, l0), nullptr);

  auto* block = new Dw_Block(Gk_Pt(), Dw_String("Part"), Dw_String(""));
  drawing().block_list().add_tail(block);
  // Block names also match regardless of case.
  EXPECT_EQ(drawing().find_block("PART"), block);
  EXPECT_EQ(drawing().find_block(nullptr), nullptr);
}

TEST_F(DwDrawingTest, FindTextStyle) {
  Dw_Text_Style style_default;
  // ScopedValue points g_text_style at the local style and puts the old value back at scope exit,
  // so the stack object is not left in the global.
  platform::ScopedValue<Dw_Text_Style*> default_style(g_text_style, &style_default);
  // The name "default_style" resolves to g_text_style itself, not to a list entry.
  EXPECT_EQ(drawing().find_text_style("default_style"), &style_default);
  auto* named = new Dw_Text_Style("Title", nullptr, nullptr, 5, 1, 0, 0, 0, 0, 1, 1);
  g_system_resource.text_style_list().add_tail(named);
  // Other names are searched in g_system_resource's list, regardless of case.
  EXPECT_EQ(drawing().find_text_style("TITLE"), named);
  EXPECT_EQ(drawing().find_text_style("other"), nullptr);
  EXPECT_EQ(drawing().find_text_style(nullptr), nullptr);
  // The system resource list is global, so the entry is taken out before the test ends.
  g_system_resource.text_style_list().kill_object(named);
}

TEST_F(DwDrawingTest, RelativeAndAbsoluteEntry) {
  Gk_Pt p(5, 5, 0);
  // The first call sets the current position to (5,5); what it writes into p is not checked.
  drawing().fo_position(p);
  Gk_Pt q(8, 9, 0);
  // fo_position replaces q by its offset from the current position, (8,9) − (5,5) = (3,4), and
  // makes (8,9) the current position.
  drawing().fo_position(q);
  EXPECT_DOUBLE_EQ(q.x(), 3);
  EXPECT_DOUBLE_EQ(q.y(), 4);
  Gk_Pt r(1, 1, 0);
  // fi_position does the reverse: it adds the current position, (8,9) + (1,1) = (9,10), writes
  // that into r and keeps it as the new position.
  drawing().fi_position(r);
  EXPECT_DOUBLE_EQ(r.x(), 9);
  EXPECT_DOUBLE_EQ(r.y(), 10);
  EXPECT_DOUBLE_EQ(drawing().position().y(), 10);
}

TEST_F(DwDrawingTest, BuildDrawHidesEntitiesOnHiddenLayers) {
  auto* hidden = new Dw_Layer(Dw_String("hidden"));
  drawing().layer_list().add_tail(hidden);
  auto* a = new TestEntity;
  auto* b = new TestEntity;
  a->general().layer(hidden);
  drawing().add_object(a);
  drawing().add_object(b);
  drawing().build_draw();
  // After build_draw both entities are built once, and a's flag is still 0 while its layer keeps
  // its initial visibility.
  EXPECT_EQ(a->flag(), 0);
  EXPECT_EQ(a->builds, 1);
  EXPECT_EQ(b->builds, 1);
  hidden->visibility(true);
  // Rebuilding only that layer after visibility(true) sets a's flag to 1.
  drawing().build_layer(hidden);
  EXPECT_EQ(a->flag(), 1);
}

// Blocks are built before the entities: only shown members rebuild, but every
// member counts in the block's extents, which move by the block's transform.
TEST_F(DwDrawingTest, BuildDrawBuildsBlocksFirst) {
  auto* frozen = new Dw_Layer(Dw_String("frozen"));
  frozen->visibility(true);
  frozen->freeze(true);
  drawing().layer_list().add_tail(frozen);
  auto* block = new Dw_Block(Gk_Pt(1, 1, 0), Dw_String("B"), Dw_String(""));
  drawing().block_list().add_tail(block);
  drawing().block_list().add_tail(new Dw_Block);  // no members: nothing to do

  auto member = [&](Gk_Pt a, Gk_Pt b) {
    auto* m = new TestEntity;
    // set_two_points takes opposite corners; the results below show lt gets the smaller x and
    // larger y.
    m->rect().set_two_points(a, b);
    block->object_list().add_tail(m);
    return m;
  };
  TestEntity* on_frozen = member(Gk_Pt(10, 10, 0), Gk_Pt(12, 11, 0));
  on_frozen->general().layer(frozen);
  TestEntity* shown = member(Gk_Pt(0, 0, 0), Gk_Pt(2, 2, 0));
  TestEntity* hidden = member(Gk_Pt(-3, 1, 0), Gk_Pt(0, 1, 0));
  hidden->flag(Dw_Drawable::kHidden);

  drawing().build_draw();
  EXPECT_EQ(on_frozen->builds, 0);
  EXPECT_EQ(shown->builds, 1);
  EXPECT_EQ(hidden->builds, 0);
  // The members' union runs from (-3,0) to (12,11); taking off the block's base point (1,1) gives
  // lt (-4,10) and rb (11,-1).
  EXPECT_DOUBLE_EQ(block->rect().lt().x(), -4);
  EXPECT_DOUBLE_EQ(block->rect().lt().y(), 10);
  EXPECT_DOUBLE_EQ(block->rect().rb().x(), 11);
  EXPECT_DOUBLE_EQ(block->rect().rb().y(), -1);
}

TEST_F(DwDrawingTest, BuildLayerOfNoLayerChangesNothing) {
  auto* a = new TestEntity;
  drawing().add_object(a);
  a->flag(Dw_Drawable::kSelected);
  drawing().build_layer(nullptr);
  EXPECT_EQ(a->flag(), Dw_Drawable::kSelected);
}

TEST_F(DwDrawingTest, DestructorDeletesWhatItOwns) {
  // deleted is a static counter, so it is reset before counting.
  TestRecord::deleted = 0;
  auto* d = new Dw_Drawing(Dw_String("owned.dxf"));
  EXPECT_STREQ(d->filename().ascii(), "owned.dxf");
  d->object_list().add_tail(new TestEntity);
  d->layer_list().add_tail(new Dw_Layer);
  d->line_type_list().add_tail(new Dw_Line_Type);
  d->named_view_list().add_tail(new Dw_Named_View);
  d->block_list().add_tail(new Dw_Block);
  // dim_style_list and view_port_list are owned, so their two records account for deleted == 2.
  d->dim_style_list().add_tail(new TestRecord);
  d->view_port_list().add_tail(new TestRecord);
  // Lists whose members the drawing does not own.
  TestRecord kept_hatch, kept_hidden, kept_layout, kept_shape, kept_mline;
  // These are stack objects: deleting any would be undefined and would push deleted past 2.
  d->hatch_type_list().add_tail(&kept_hatch);
  d->hide_list().add_tail(&kept_hidden);
  d->layout_list().add_tail(&kept_layout);
  d->shp_list().add_tail(&kept_shape);
  d->mline_type_list().add_tail(&kept_mline);
  delete d;
  // alive 0 shows the entity in object_list was deleted too.
  EXPECT_EQ(TestEntity::alive, 0);
  EXPECT_EQ(TestRecord::deleted, 2);
}

TEST_F(DwDrawingTest, ContextCreatesAndReplacesItsDrawing) {
  // ContextTest's drawing is named "test" and comes with a renderer tied to both the context and
  // that drawing.
  EXPECT_STREQ(drawing().filename().ascii(), "test");
  ASSERT_NE(op->cur_draw_render(), nullptr);
  EXPECT_EQ(op->cur_draw_render()->operation(), op.get());
  EXPECT_EQ(op->cur_draw_render()->drawing(), op->drawing());
  drawing().add_object(new TestEntity);
  // create_drawing deletes the old drawing with its entity and gives the undo history the new one.
  op->create_drawing("second");
  EXPECT_EQ(TestEntity::alive, 0);
  EXPECT_STREQ(drawing().filename().ascii(), "second");
  EXPECT_NE(op->undo_redo(), nullptr);
  EXPECT_EQ(op->undo_redo()->drawing(), op->drawing());
}

TEST_F(DwDrawingTest, AGivenDrawingReplacesTheOwnedOne) {
  // Both ways of handing the context a drawing delete the one it held and
  // leave no renderer, selection or history that still refers to it.
  using Replace = void (*)(Dw_Operation&, Dw_Drawing*);
  // Captureless lambdas convert to plain function pointers, so both ways share one loop body.
  const Replace ways[] = {
      [](Dw_Operation& o, Dw_Drawing* d) { o.init(nullptr, d); },
      [](Dw_Operation& o, Dw_Drawing* d) { o.drawing(d); },
  };
  for (Replace replace : ways) {
    // On the second pass the drawing being replaced is the first pass's next, so the second way is
    // shown deleting a drawing it was handed earlier.
    auto* entity = new TestEntity;
    drawing().add_object(entity);
    // The entity is put in the selection and the display list so the checks below show both are
    // cleared of it.
    op->add_entity_to_selection(entity, false);
    op->cur_draw_render()->display_list().add(entity);
    auto* next = new Dw_Drawing(Dw_String("next"));
    replace(*op, next);
    EXPECT_EQ(TestEntity::alive, 0) << "the old drawing was not deleted";
    EXPECT_EQ(op->drawing(), next);
    EXPECT_TRUE(op->selection().is_empty());
    ASSERT_NE(op->cur_draw_render(), nullptr);
    EXPECT_EQ(op->cur_draw_render()->drawing(), next);
    EXPECT_TRUE(op->cur_draw_render()->display_list().is_empty());
    ASSERT_NE(op->undo_redo(), nullptr);
    EXPECT_EQ(op->undo_redo()->drawing(), next);
    // Handing over the drawing it already has keeps it.
    replace(*op, next);
    EXPECT_EQ(op->drawing(), next);
    // Reading the filename shows next was not deleted by being handed over again.
    EXPECT_STREQ(drawing().filename().ascii(), "next");
  }
}

// A plain TEST without ContextTest, so no context exists at the start.
TEST(DwOperation, ActiveContextFollowsConstructionAndDestruction) {
  EXPECT_EQ(g_active_operation, nullptr);
  auto first = std::make_unique<Dw_Operation>();
  auto second = std::make_unique<Dw_Operation>();
  // The newest context becomes active; destroying it makes the one before it active again.
  EXPECT_EQ(g_active_operation, second.get());
  second.reset();
  EXPECT_EQ(g_active_operation, first.get());
  first.reset();
  EXPECT_EQ(g_active_operation, nullptr);
  // Once both contexts are gone, g_operation_list holds nothing.
  EXPECT_TRUE(g_operation_list.is_empty());
}

}  // namespace
