// Groups, block groups, embedded containers and groups of all; the pattern
// record they own.
#include <gtest/gtest.h>

#include "cadcore/entities/group.h"
#include "cadcore/entities/hatch_type.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "test_support.h"
#include "view_support.h"

namespace {

// Builds a heap entity whose rect spans the two given corners and whose value tags it, so tests
// can follow its position in a list; the caller, or the container it is added to, owns it.
TestEntity* entity_at(Gk_Pt lt, Gk_Pt rb, int value = 0) {
  auto* e = new TestEntity(value);
  e->general().layer(nullptr);  // the display state is its own
  e->rect().set_two_points(lt, rb);
  return e;
}

// Reads each node's entity as a TestEntity, so every node in the list must hold one; otherwise the
// cast is invalid.
std::vector<int> values(Gk_Void_List const& l) {
  std::vector<int> out;
  for (Gk_Void_Node* n = l.head(); n != nullptr; n = n->next())
    out.push_back(static_cast<TestEntity*>(n->entity())->value);
  return out;
}

class Containers : public ContextTest {};

// back_break(parent) puts the inner group's members in its place in the parent's list. Here they
// are 2, its constructor argument, then 3 and 4, so the parent reads 1, 2, 3, 4, 5.
TEST_F(Containers, UngroupingInsideAParentKeepsTheOrder) {
  auto* parent = new Dw_Group(entity_at({0, 0, 0}, {1, 1, 0}, 1));
  auto* inner = new Dw_Group(entity_at({0, 0, 0}, {1, 1, 0}, 2));
  inner->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, 3));
  inner->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, 4));
  parent->object_list().add(inner);
  parent->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, 5));
  entities().add_tail(parent);

  inner->back_break(parent);
  std::vector<int> order;
  for (Gk_Void_Node* n = parent->object_list().head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    ASSERT_NE(o, inner) << "the members took the group's place";
    int const value = static_cast<TestEntity*>(o)->value;
    order.push_back(value);
    // Values 2 to 4 are the former members of the inner group, and each must come back flagged
    // kHidden.
    if (value >= 2 && value <= 4) {
      EXPECT_EQ(static_cast<Dw_Drawable*>(o)->flag(), Dw_Drawable::kHidden);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
  // The caller deletes the group: the members stay with the parent.
  delete inner;
  // All five entities outlive the deleted group, which shows it no longer owns the members it
  // handed over.
  EXPECT_EQ(TestEntity::alive, 5);
}

TEST_F(Containers, UngroupingWithoutAParentHandsTheMembersToTheDrawing) {
  auto* g = new Dw_Group(entity_at({0, 0, 0}, {1, 1, 0}, 1));
  g->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, 2));
  entities().add_tail(g);
  // With no parent, the members go to the drawing's list; value 1, the constructor argument, comes
  // first.
  g->back_break(nullptr);
  // The group is removed before it is deleted, so the drawing keeps only its two former members.
  entities().remove(g);
  delete g;
  ASSERT_EQ(entities().count(), 2);
  EXPECT_EQ(static_cast<TestEntity*>(entities().get(0))->value, 1);
  EXPECT_EQ(static_cast<Dw_Drawable*>(entities().get(1))->flag(), Dw_Drawable::kShown);
  EXPECT_EQ(TestEntity::alive, 2);
}

// A block group's list still counts three after back_break, yet deleting it leaves all three
// alive: it does not delete what it handed to the drawing.
TEST_F(Containers, ABlockGroupDissolvesIntoTheDrawingAndKeepsNothingItHandedBack) {
  auto* b = new Dw_BlockNew();
  for (int i = 0; i < 3; ++i) b->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, i));
  entities().add_tail(b);
  b->back_break();
  EXPECT_EQ(b->object_list().count(), 3) << "its list stays";
  entities().remove(b);
  delete b;
  EXPECT_EQ(TestEntity::alive, 3);
  EXPECT_EQ(entities().count(), 3);
}

// Deleting a Dw_Group or a Dw_GroupAll deletes its members too, so the live count returns to 0
// after each.
TEST_F(Containers, ADeletedGroupTakesItsOwnMembersAlong) {
  auto* g = new Dw_Group(entity_at({0, 0, 0}, {1, 1, 0}));
  g->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}));
  delete g;
  EXPECT_EQ(TestEntity::alive, 0);
  auto* all = new Dw_GroupAll();
  all->object_list().add(entity_at({0, 0, 0}, {1, 1, 0}));
  delete all;
  EXPECT_EQ(TestEntity::alive, 0);
  // An embedded container never deletes its members.
  TestEntity kept;
  auto* embed = new Dw_Embed();
  embed->object_list().add(&kept);
  delete embed;
  // The one live entity is `kept` itself, still on the stack after the embed's delete.
  EXPECT_EQ(TestEntity::alive, 1);
}

// copy_to onto an existing container drops its old list without deleting it, fills the list with
// clones of the source's members, and carries the fill and the hatch scale across.
TEST_F(Containers, CopyingOntoAnExistingContainerReplacesItsList) {
  Dw_Group source;
  Dw_BlockNew block_source;
  for (int i = 1; i <= 3; ++i) {
    source.object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, i));
    block_source.object_list().add(entity_at({0, 0, 0}, {1, 1, 0}, 10 + i));
  }
  source.FillDisplay(true);
  source.get_hatchtype()->scale(3.0);
  Dw_Group target;
  TestEntity old(99);
  target.object_list().add(&old);
  // copy_to takes the pointer itself as an argument: with a null pointer (below) it sets it to a
  // new group, so it needs a pointer variable.
  Dw_Object* t = &target;
  ASSERT_TRUE(source.copy_to(t));
  EXPECT_EQ(values(target.object_list()), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(target.object_list().first(), source.object_list().first()) << "clones";
  EXPECT_TRUE(target.GetFill());
  EXPECT_EQ(target.get_hatchtype()->scale(), 3.0);

  Dw_BlockNew block_target;
  // `old` can join a second list because the group copy above already took it out of `target`.
  block_target.object_list().add(&old);
  Dw_Object* bt = &block_target;
  ASSERT_TRUE(block_source.copy_to(bt));
  EXPECT_EQ(values(block_target.object_list()), (std::vector<int>{11, 12, 13}));

  // A null target makes copy_to create the container; the test then owns it.
  Dw_Object* fresh = nullptr;
  ASSERT_TRUE(source.copy_to(fresh));
  EXPECT_EQ(values(static_cast<Dw_Group*>(fresh)->object_list()), (std::vector<int>{1, 2, 3}));
  delete fresh;  // its clones are not in the drawing: they go with it
  // The sources, targets and `old` leave with this scope; the targets own
  // their clones and delete them (not `old`, which no list holds any more).
}

// The block's extents are the union of its members' rects: x 2..7 and y 1..9. So key -109 gives 7
// - 2 = 5, -110 gives 9 - 1 = 8, -13 and -14 give the corners (2,1) and (7,9), and -3 gives the
// centre (4.5,5).
TEST_F(Containers, ExtentsKeysAndColours) {
  Dw_BlockNew b;
  b.object_list().add(entity_at({2, 9, 0}, {4, 1, 0}));
  b.object_list().add(entity_at({5, 3, 0}, {7, 2, 0}));
  b.build_draw();
  EXPECT_EQ(b.get_real(-109), 5.0);
  EXPECT_EQ(b.get_real(-110), 8.0);
  EXPECT_TRUE(near_point(b.get_point(-13), {2, 1, 0}, 0));
  EXPECT_TRUE(near_point(b.get_point(-14), {7, 9, 0}, 0));
  EXPECT_TRUE(near_point(b.get_point(-3), {4.5, 5, 0}, 1e-12));
  EXPECT_EQ(b.get_real(-150), 0.0);

  Dw_Group g;
  g.object_list().add(entity_at({0, 0, 0}, {1, 1, 0}));
  g.object_list().add(entity_at({0, 0, 0}, {1, 1, 0}));
  // Key -200 sets the colour on the group and on every member. Key -219 sets only the group's back
  // colour, so the members keep 0x123456.
  g.set_int(-200, 0x123456);
  EXPECT_EQ(g.get_int(-200), 0x123456);
  for (void* m : members(g.object_list()))
    EXPECT_EQ(static_cast<TestEntity*>(m)->general().color(), 0x123456);
  g.set_int(-219, 0x00FF00);
  EXPECT_EQ(g.back_color(), 0x00FF00);
  EXPECT_EQ(static_cast<TestEntity*>(g.object_list().first())->general().color(), 0x123456);
  EXPECT_EQ(g.get_int(-205), 0) << "not the drawable's display width";
  EXPECT_EQ(g.get_real(-123), 0.0) << "no hatch member";
  g.set_real(-123, 4.0);  // ignored without a hatch
  EXPECT_EQ(g.get_real(-102), 0.0);
}

// A point on the extents' border, x = 10, counts as a hit, and `hit` is the point itself. At x =
// 10.001 the pick misses even with a tolerance of 5.
TEST_F(Containers, PickingIsInsideTheExtentsBordersIncluded) {
  Dw_Group g;
  g.object_list().add(entity_at({0, 10, 0}, {10, 0, 0}));
  g.build_draw();
  Gk_Pt_List none;
  Gk_Pt hit;
  int code = -7, index = -7;
  EXPECT_TRUE(g.pick({10, 5, 0}, none, 0.0, hit, code, index));
  EXPECT_TRUE(near_point(hit, {10, 5, 0}, 0));
  EXPECT_EQ(code, -7) << "no code is given";
  EXPECT_FALSE(g.pick({10.001, 5, 0}, none, 5.0, hit, code, index)) << "the tolerance is not used";
  // A rectangle upside down under a y axis pointing down still takes points between.
  AxisFlags flags(true, false, false);
  g.rect().set_rect({0, 0, 0}, {10, 10, 0});
  EXPECT_TRUE(g.pick({3, 4, 0}, none, 0.0, hit, code, index));
  Dw_Embed e;
  e.rect().set_rect({0, 0, 0}, {10, 10, 0});
  // The embed's all_rect lies away from (3,4), so the hit comes from its rect, and the pick leaves
  // all_rect as it was.
  e.all_rect().set_rect({50, 50, 0}, {60, 40, 0});
  EXPECT_TRUE(e.pick({3, 4, 0}, none, 0.0, hit, code, index));
  EXPECT_TRUE(near_point(e.all_rect().lt(), {50, 50, 0}, 0)) << "the embed leaves it";
}

// find_hatch returns the result from the first group it meets. Only that group's members are
// searched, so hatch_a after it is never reached until hatch_b joins the group.
TEST_F(Containers, FindHatchStopsAtTheFirstGroup) {
  TestShape hatch_a({{0, 0, 0}, {1, 1, 0}}, Dw_Object::kHatch);
  TestShape hatch_b({{0, 0, 0}, {1, 1, 0}}, Dw_Object::kHatch);
  TestShape line({{0, 0, 0}, {1, 1, 0}});
  Dw_Group inner;
  inner.object_list().add(&line);
  Gk_Void_List outer;
  outer.add(&inner);
  outer.add(&hatch_a);
  EXPECT_EQ(Dw_Group::find_hatch(outer), nullptr) << "the group hides the hatch after it";
  inner.object_list().add(&hatch_b);
  EXPECT_EQ(Dw_Group::find_hatch(outer), &hatch_b);
  inner.object_list().clear();  // nothing here is the group's to delete
}

// A block group fills the groups of one colour index as one path; a group
// whose index is negative is drawn nowhere, and indexes past 29 count too.
class BlockGroupDraw : public DwViewTest {
 protected:
  // Each test draws into a 50 by 50 view.
  void SetUp() override { make_view(50, 50); }
};

TEST_F(BlockGroupDraw, GroupsFillByColourIndex) {
  // Each group wraps a closed triangle and has fill on; the shape is returned so the test can
  // count how often it was drawn.
  auto add_group = [&](Dw_BlockNew& b, int index) {
    auto* shape = new TestShape({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}});
    auto* g = new Dw_Group(shape);
    g->SetColor(index, false);
    g->FillDisplay(true);
    b.object_list().add(g);
    return shape;
  };
  Dw_BlockNew b;
  TestShape* three_a = add_group(b, 3);
  TestShape* three_b = add_group(b, 3);
  TestShape* none = add_group(b, -1);
  TestShape* high = add_group(b, 45);
  Gk_Tran t;
  // The memory DC's brush is read before drawing, so the test can check it is selected again
  // afterwards.
  HDC const mem = render().quick_dc().GetDC();
  HGDIOBJ const brush = GetCurrentObject(mem, OBJ_BRUSH);
  b.draw(nullptr, render().quick_dc(), t);
  EXPECT_EQ(three_a->draws, 1);
  EXPECT_EQ(three_b->draws, 1);
  EXPECT_EQ(none->draws, 0);
  EXPECT_EQ(high->draws, 1);
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BRUSH), brush) << "the groups' fill brushes are let go";
}

TEST_F(BlockGroupDraw, AFilledWhiteGroupFillsBlack) {
  // The window is painted white first, so the black fill and the untouched margin can be told
  // apart by pixel.
  HDC dc = GetDC(wnd);
  RECT all{0, 0, 50, 50};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  auto* square = new TestShape({{10, 10, 0}, {40, 10, 0}, {40, 40, 0}, {10, 40, 0}, {10, 10, 0}});
  Dw_Group g(square);
  g.general().display_color(0xFFFFFF);
  g.FillDisplay(true);
  Gk_Tran t;
  g.draw(dc, render().quick_dc(), t);
  // The centre of the square reads black although the group's display colour is white, while
  // (5,5), outside the square, stays white.
  EXPECT_EQ(GetPixel(dc, 25, 25), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  ReleaseDC(wnd, dc);
}

// A default hatch type has " " for name and description, pattern type 1000, scale 1 and angle 0.
TEST(HatchType, DefaultsAndIndependentCopies) {
  Dw_Hatch_Type type;
  EXPECT_TRUE(type.name() == " ");
  EXPECT_TRUE(type.desc() == " ");
  EXPECT_EQ(type.patterntype(), 1000);
  EXPECT_EQ(type.scale(), 1.0);
  EXPECT_EQ(type.angle(), 0.0);
  type.string_list().add(new Dw_String("0, 0,0, 0,1"));
  Gk_Pt const square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  type.loop_list().add(new Gk_Loop(square, 4));
  Gk_Pt const run[] = {{0, 0, 0}, {2, 2, 0}};
  auto* lines = new Gk_Pt_Sets();
  lines->init(2, run);
  type.ptsets_list().add(lines);
  // A copy, an assignment and a move are taken, then the move target and a copy of the assignment
  // are destroyed. The assignment must still hold its own string, its own loop (a different
  // pointer from the source's) and its two-point set.
  auto copy = std::make_unique<Dw_Hatch_Type>(type);
  Dw_Hatch_Type assigned;
  assigned = type;
  {
    Dw_Hatch_Type gone(std::move(*copy));
    (void)gone;
  }
  // The copies own their entries: the source can go first.
  auto* source = new Dw_Hatch_Type(assigned);
  delete source;
  ASSERT_EQ(assigned.string_list().count(), 1);
  EXPECT_TRUE(*static_cast<Dw_String*>(assigned.string_list().first()) == "0, 0,0, 0,1");
  EXPECT_NE(assigned.loop_list().first(), type.loop_list().first());
  EXPECT_EQ(static_cast<Gk_Pt_Sets*>(assigned.ptsets_list().first())->pts_count(), 2u);
}

}  // namespace
