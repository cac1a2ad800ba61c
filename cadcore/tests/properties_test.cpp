/*
 * Tests the property interface of drawable entities, layers and general attribute blocks, mostly
 * through a TestEntity added to the ContextTest drawing. Most tests get an entity with known
 * extents from entity_with_extents, then read and write integer, real, point and string keys. The
 * results are checked against values derived from the rectangle, the node colour, the layer and
 * the drawing's line type list. Other tests cover defaults taken from the active context or from a
 * headless default block, display flags following layer state, layer lookup by name and id,
 * precision, translation, copying and flag bits.
 */
#include <gtest/gtest.h>

#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "platform/base/scoped_value.h"
#include "test_support.h"

namespace {

class DwPropertiesTest : public ContextTest {
 protected:
  // Returns an entity whose rect is spanned by (2,1) and (7,4): width 5, height 3, centre
  // (4.5,2.5), left-top (2,4) and right-bottom (7,1). Every expected number in the key tests is
  // traced from these corners.
  TestEntity* entity_with_extents() {
    auto* e = new TestEntity;
    e->rect().set_two_points(Gk_Pt(2, 1, 0), Gk_Pt(7, 4, 0));
    drawing().add_object(e);
    return e;
  }
};

// A node that only counts as a node.
class PlainNode : public Dw_Draw_Node {
 public:
  Draw_Node_ID draw_node_id() const override { return kPoint; }
};

// Only x and y are compared; z is ignored.
void expect_point(Gk_Pt const& p, double x, double y) {
  EXPECT_DOUBLE_EQ(p.x(), x);
  EXPECT_DOUBLE_EQ(p.y(), y);
}

TEST_F(DwPropertiesTest, PointAndRealKeysOfExtents) {
  TestEntity* e = entity_with_extents();
  // Keys -3 and -4 both give the centre. Keys -9 and -10 give the left-top and right-bottom
  // corners, and -13 and -14 give the two points the rect was set from.
  expect_point(e->get_point(-3), 4.5, 2.5);
  expect_point(e->get_point(-4), 4.5, 2.5);
  expect_point(e->get_point(-9), 2, 4);
  expect_point(e->get_point(-10), 7, 1);
  expect_point(e->get_point(-13), 2, 1);
  expect_point(e->get_point(-14), 7, 4);
  expect_point(e->get_point(-1), 0, 0);
  // Key -109 gives the width 7-2 = 5 and key -110 gives the height 4-1 = 3.
  EXPECT_DOUBLE_EQ(e->get_real(-109), 5);
  EXPECT_DOUBLE_EQ(e->get_real(-110), 3);
  EXPECT_DOUBLE_EQ(e->get_real(-114), 0);
  // Keys -122 and -124 keep what is written; the write to -999 must not disturb them.
  e->set_real(-122, 2.0);
  e->set_real(-124, 0.5);
  e->set_real(-999, 9.0);
  EXPECT_DOUBLE_EQ(e->get_real(-122), 2.0);
  EXPECT_DOUBLE_EQ(e->get_real(-124), 0.5);
  e->set_point(-9, Gk_Pt(100, 100, 0));  // no point is settable
  expect_point(e->get_point(-9), 2, 4);
}

TEST_F(DwPropertiesTest, IntegerKeysAndNodeColour) {
  TestEntity* e = entity_with_extents();
  auto* node = new PlainNode;
  // The node is attached first so the test can see that setting key -200 also recolours the node.
  e->draw_node(node);
  e->set_int(-200, 0x00FF00);
  EXPECT_EQ(e->get_int(-200), 0x00FF00);
  EXPECT_EQ(node->color(), 0x00FF00);
  // A colour next to the black background is complemented on the node only.
  e->set_int(-200, 0x000010);
  EXPECT_EQ(e->get_int(-200), 0x000010);
  // 0xFFFFFF - 0x000010 = 0xFFFFEF goes to the node, while the entity still reports the value as
  // set.
  EXPECT_EQ(node->color(), 0xFFFFEF);
  // Keys -212 and -205 read the same stored value, while -201 stays 0.
  e->set_int(-212, 3);
  EXPECT_EQ(e->get_int(-205), 3);
  EXPECT_EQ(e->get_int(-212), 3);
  EXPECT_EQ(e->get_int(-201), 0);
}

TEST_F(DwPropertiesTest, StringKeys) {
  TestEntity* e = entity_with_extents();
  // With no layer, key -310 yields the text "~No layer". With no line type, the name key -304 and
  // the description key -305 give null.
  EXPECT_STREQ(e->get_string(-310), "~No layer");
  EXPECT_EQ(e->get_string(-304), nullptr);
  EXPECT_EQ(e->get_string(-305), nullptr);
  EXPECT_EQ(e->get_string(-999), nullptr);  // empty note
  // Key -311 writes the note that both -311 and -999 read. A null write leaves the note unchanged,
  // and a write to -312 has no effect on it.
  e->set_string(-311, "note");
  EXPECT_STREQ(e->get_string(-999), "note");
  EXPECT_STREQ(e->get_string(-311), "note");
  EXPECT_EQ(e->get_string(-306), nullptr);
  e->set_string(-311, nullptr);
  EXPECT_STREQ(e->get_string(-311), "note");
  e->set_string(-312, "ignored");
  EXPECT_STREQ(e->get_string(-311), "note");

  // With a named layer, -310 reports the layer's name, both through the entity and on the layer
  // itself.
  Dw_Layer layer(Dw_String("Engrave"));
  e->general().layer(&layer);
  EXPECT_STREQ(e->get_string(-310), "Engrave");
  EXPECT_STREQ(layer.get_string(-310), "Engrave");
  EXPECT_EQ(layer.get_string(-304), nullptr);
  EXPECT_EQ(layer.get_int(-200), 0);
  // The layer is a local object, so it is detached before the entity is left holding a pointer to
  // it.
  e->general().layer(nullptr);
}

TEST_F(DwPropertiesTest, LineTypeByNameTakesADrawingCopyOnce) {
  auto* shared = new Dw_Line_Type;
  shared->init_dec("Center,Center ____ _ ____");
  shared->init_data("A,1.25,-.25,.25,-.25");
  // The type is added to the global list. The free() call at the end clears that list again for
  // later tests.
  g_system_resource.linetype_list().add(shared);

  TestEntity* e = entity_with_extents();
  // The lookup ignores case, so "CENTER" finds "Center". The entity then holds a copy added to the
  // drawing's list, not the shared object.
  e->set_string(-304, "CENTER");
  ASSERT_NE(e->general().line_type(), nullptr);
  EXPECT_NE(e->general().line_type(), shared);
  EXPECT_EQ(drawing().line_type_list().count(), 1);
  EXPECT_STREQ(e->get_string(-304), "Center");
  // The description "Center,Center ____ _ ____" splits at its first comma: the name comes before
  // it and the description text after it.
  EXPECT_STREQ(e->get_string(-305), "Center ____ _ ____");
  // "A,1.25,-.25,.25,-.25" gives four loop entries. The pattern length is 1.25+0.25+0.25+0.25 =
  // 2.0.
  EXPECT_EQ(e->general().line_type()->linetype_loop().count(), 4);
  EXPECT_DOUBLE_EQ(e->general().line_type()->pattern_length(), 2.0);

  TestEntity* f = entity_with_extents();
  // A second lookup reuses the drawing's copy, so the list still holds one type.
  f->set_string(-304, "center");
  EXPECT_EQ(f->general().line_type(), e->general().line_type());
  EXPECT_EQ(drawing().line_type_list().count(), 1);

  Dw_Line_Type* before = f->general().line_type();
  // An unknown name leaves the current line type in place.
  f->set_string(-304, "unknown");
  EXPECT_EQ(f->general().line_type(), before);

  g_system_resource.free();
}

TEST_F(DwPropertiesTest, DefaultsComeFromTheActiveContext) {
  // New entities take their colour from system setting 1, their width from setting 2, and the
  // current layer. Line scale starts at 1 and line type at null.
  auto* layer = new Dw_Layer(Dw_String("current"));
  drawing().layer_list().add_tail(layer);
  op->current_layer(layer);
  op->system_setting().set_long_val(1, 0x00AA00);
  op->system_setting().set_real_val(2, 0.7);
  auto* e = new TestEntity;
  drawing().add_object(e);
  EXPECT_EQ(e->general().color(), 0x00AA00);
  EXPECT_DOUBLE_EQ(e->general().width(), 0.7);
  EXPECT_DOUBLE_EQ(e->general().line_scale(), 1.0);
  EXPECT_EQ(e->general().layer(), layer);
  EXPECT_EQ(e->general().line_type(), nullptr);
  EXPECT_TRUE(e->general().visibility());
  EXPECT_EQ(e->flag(), 0);  // the new layer is not visible
  // Resetting the current layer keeps it from reaching later tests.
  op->current_layer(nullptr);
}

TEST(DwDrawable, HeadlessDrawableTakesTheDefaultBlock) {
  ASSERT_EQ(g_active_operation, nullptr);
  platform::ScopedValue user_count(m_iUserCount, 13);
  TestEntity e;
  // With no active operation, the entity falls back to a default block: white, display width 0,
  // width 0.3, no layer and precision 60.
  EXPECT_EQ(e.general().color(), 0xFFFFFF);
  EXPECT_EQ(e.general().display_width(), 0);
  EXPECT_DOUBLE_EQ(e.general().width(), 0.3);
  EXPECT_EQ(e.general().layer(), nullptr);
  EXPECT_EQ(e.get_def_draw_precision(), 60);
  e.set_string(-304, "CENTER");  // no drawing to look in
  EXPECT_EQ(e.general().line_type(), nullptr);
}

TEST_F(DwPropertiesTest, DisplayStateFollowsTheLayer) {
  Dw_Layer layer(Dw_String("L"));
  layer.visibility(true);
  TestEntity* e = entity_with_extents();
  e->general().layer(&layer);
  // On a visible layer a selected entity shows flag 1. Freezing the layer drops the flag to 0, and
  // removing the layer brings kSelected back.
  e->flag(Dw_Drawable::kSelected);
  EXPECT_EQ(e->flag(), 1);
  EXPECT_TRUE(e->is_selected());
  layer.freeze(true);
  EXPECT_EQ(e->flag(), 0);
  e->general().layer(nullptr);
  EXPECT_EQ(e->flag(), Dw_Drawable::kSelected);
}

TEST_F(DwPropertiesTest, SetLayerByNameAndId) {
  auto* shown = new Dw_Layer(Dw_String("Shown"));
  shown->visibility(true);
  auto* hidden = new Dw_Layer(Dw_String("Hidden"));
  drawing().layer_list().add_tail(shown);
  drawing().layer_list().add_tail(hidden);
  TestEntity* e = entity_with_extents();
  // Lookup by name is case-sensitive. Giving the entity the hidden layer and then removing it
  // leaves its flag at 0.
  e->set_layer(Dw_String("shown"), drawing());  // exact names only
  EXPECT_EQ(e->general().layer(), nullptr);
  e->set_layer(Dw_String("Shown"), drawing());
  EXPECT_EQ(e->general().layer(), shown);
  e->general().layer(nullptr);
  e->set_layer(Dw_String("Hidden"), drawing());
  EXPECT_EQ(e->general().layer(), hidden);
  e->general().layer(nullptr);
  EXPECT_EQ(e->flag(), 0);  // hidden along with its layer

  e->set_layer(static_cast<unsigned short>(0), drawing());  // both ids are 0: the first wins
  EXPECT_EQ(e->general().layer(), shown);

  // get_ent_list gathers only the entities on that layer: e after the id lookup chose "Shown", and
  // nothing for "Hidden".
  Gk_Void_List on_shown;
  shown->get_ent_list(on_shown, &drawing());
  EXPECT_EQ(members(on_shown), (std::vector<void*>{e}));
  Gk_Void_List on_hidden;
  hidden->get_ent_list(on_hidden, &drawing());
  EXPECT_TRUE(on_hidden.is_empty());
}

TEST_F(DwPropertiesTest, PrecisionAndAllRect) {
  TestEntity* e = entity_with_extents();
  // The default precision is 60. all_rect matches rect, and a mode 0 translate by (1,1) moves
  // left-top from (2,4) to (3,5) in both.
  EXPECT_EQ(e->get_draw_precision(), 60);
  e->draw_precision(12);
  EXPECT_EQ(e->get_draw_precision(), 12);
  Gk_Rect& all = e->all_rect();
  expect_point(all.lt(), 2, 4);
  expect_point(all.rb(), 7, 1);
  e->translate(translate_transf(Gk_Vec(1, 1, 0)), 0);
  expect_point(e->rect().lt(), 3, 5);
  expect_point(e->all_rect().lt(), 3, 5);
}

TEST_F(DwPropertiesTest, LineTypeNodeOnlyForDashedTypes) {
  // Only a line type with a nonzero pattern length replaces the node with a Dw_Draw_Lines_Sets in
  // the entity's colour. No type, or a continuous one, leaves no node even though a PlainNode was
  // attached.
  Dw_Line_Type continuous;  // pattern length 0 once defined without dashes
  continuous.init_data("A");
  Dw_Line_Type dashed;
  dashed.init_data("A,0.5,-0.25");
  Gk_Pt corners[] = {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 5, 0)};
  Gk_Pt_Set points;
  points.init(3, corners);
  struct {
    Dw_Line_Type* type;
    bool node;
  } const cases[] = {{nullptr, false}, {&continuous, false}, {&dashed, true}};
  for (auto const& c : cases) {
    TestEntity* e = entity_with_extents();
    e->general().color(0x00FF00);
    e->general().line_type(c.type);
    e->draw_node(new PlainNode);  // any old node goes
    e->build_draw_node_with_ltype(points);
    if (!c.node) {
      EXPECT_EQ(e->draw_node(), nullptr);
      continue;
    }
    auto* node = dynamic_cast<Dw_Draw_Lines_Sets*>(e->draw_node());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->drawable(), e);
    EXPECT_EQ(node->color(), 0x00FF00);
    EXPECT_GT(node->pts_count(), 0u);
  }
}

TEST_F(DwPropertiesTest, TranslateMovesTheNodeOnlyInModeOne) {
  // Mode 0 moves only the rect, so left-top y goes from 4 to 7 while the node point stays at
  // (1,0). Mode 1 also moves the node points, to (1,3), and the rect to y 10.
  TestEntity* e = entity_with_extents();
  Gk_Pt run[] = {Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)};
  e->draw_node(new Dw_Draw_Lines_Set(run, 2, 0xFFFFFF, e));
  auto* node = static_cast<Dw_Draw_Lines_Set*>(e->draw_node());
  Gk_Tran shift = translate_transf(Gk_Vec(0, 3, 0));
  e->translate(shift, 0);
  expect_point(node->points()[1], 1, 0);
  expect_point(e->rect().lt(), 2, 7);
  e->translate(shift, 1);
  expect_point(node->points()[1], 1, 3);
  expect_point(e->rect().lt(), 2, 10);
}

TEST_F(DwPropertiesTest, CopyToCopiesAttributesNotState) {
  // copy_to carries over value, colour, width, closed, user data and rect. The target keeps its
  // own lock flag, an empty string and kShown rather than kSelected.
  TestEntity* e = entity_with_extents();
  e->general().color(0x010203);
  e->general().width(1.5);
  e->closed(1);
  e->string() = "note";
  e->flag(Dw_Drawable::kSelected);
  e->user_data()[2] = 9;
  TestEntity target;
  target.general().lock(true);
  Dw_Object* t = &target;
  EXPECT_TRUE(e->copy_to(t));
  EXPECT_EQ(target.value, e->value);
  EXPECT_EQ(target.general().color(), 0x010203);
  EXPECT_DOUBLE_EQ(target.general().width(), 1.5);
  EXPECT_TRUE(target.general().lock());  // flags stay the target's
  EXPECT_EQ(target.closed(), 1);
  EXPECT_EQ(target.string().length(), 0);
  EXPECT_EQ(target.flag(), Dw_Drawable::kShown);
  EXPECT_EQ(target.user_data()[2], 9);
  expect_point(target.rect().lt(), 2, 4);
  // Copying to a null target fails.
  Dw_Object* none = nullptr;
  EXPECT_FALSE(e->Dw_Drawable::copy_to(none));
}

TEST(DwGeneral, FlagBits) {
  // Plot and lock are separate bits. Freeze hides the block and unfreezing shows it again. disable
  // returns the new state, and copy_to on null fails.
  Dw_General g;
  EXPECT_TRUE(g.visibility());
  g.plot(true);
  g.lock(true);
  g.plot(false);
  EXPECT_TRUE(g.lock());
  EXPECT_FALSE(g.plot());
  EXPECT_TRUE(g.visibility());
  g.freeze(true);
  EXPECT_FALSE(g.visibility());
  g.freeze(false);
  EXPECT_TRUE(g.visibility());
  EXPECT_TRUE(g.disable(true));
  EXPECT_TRUE(g.is_disable());
  EXPECT_FALSE(g.disable(false));
  Dw_Object* none = nullptr;
  EXPECT_FALSE(g.copy_to(none));
}

TEST(DwLayer, Flags) {
  platform::ScopedValue user_count(m_iUserCount, 13);
  // A default layer is named layer0, visible and white. A named layer starts with every flag off.
  Dw_Layer def;
  EXPECT_STREQ(def.name().ascii(), "layer0");
  EXPECT_TRUE(def.visibility());
  EXPECT_EQ(def.color(), 0xFFFFFFu);
  Dw_Layer named(Dw_String("Cut"));
  EXPECT_FALSE(named.visibility());
  EXPECT_FALSE(named.lock());
  EXPECT_FALSE(named.freeze());
  EXPECT_FALSE(named.plot());
  named.visibility(true);
  named.freeze(true);
  EXPECT_FALSE(named.visibility());
  named.freeze(false);
  EXPECT_TRUE(named.visibility());
  named.plot(true);
  named.lock(true);
  named.plot(false);
  EXPECT_TRUE(named.lock());
  EXPECT_TRUE(named.visibility());
  EXPECT_FALSE(def != named);  // records never compare unequal

  named.width(4);
  named.user_data()[0] = 5;
  // The copy keeps the name, width, flags and user data values, but has its own user data storage,
  // so the two pointers differ.
  Dw_Layer copy(named);
  EXPECT_STREQ(copy.name().ascii(), "Cut");
  EXPECT_EQ(copy.width(), 4);
  EXPECT_EQ(copy.flag(), named.flag());
  EXPECT_EQ(copy.user_data()[0], 5);
  EXPECT_NE(copy.user_data(), named.user_data());
}

}  // namespace
