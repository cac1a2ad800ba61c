// Blocks, block references and multiple references.
#include <gtest/gtest.h>

#include <numbers>

#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"
#include "geomkit/lists/point_list.h"
#include "platform/gdi/gdi.h"
#include "test_support.h"
#include "view_support.h"

namespace {

// A point that answers picks within the tolerance and remembers what it was asked.
class PickProbe : public TestShape {
 public:
  // Both member points of the underlying shape sit on the probe point, so the shape covers just
  // that one point.
  explicit PickProbe(Gk_Pt at) : TestShape({at, at}), at_(at) {}
  // The cursor and tolerance are stored before the distance test, so a test can read what the
  // caller passed even when the pick misses. A hit needs a straight-line distance no greater than
  // the tolerance, and it reports the probe's own point with code 12, which the tests then expect
  // to come back through the reference unchanged.
  bool pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
            int&) override {
    asked_cursor = cursor;
    asked_tolerance = tolerance;
    if ((cursor - at_).len() > tolerance) return false;
    hit = at_;
    code = 12;
    return true;
  }
  Gk_Pt asked_cursor;
  // Stays -1 until pick has been called at least once.
  double asked_tolerance = -1;

 private:
  Gk_Pt at_;
};

// Each test gets a 100 by 100 view, and block() makes and registers a one-member block in the
// drawing.
class Blocks : public DwViewTest {
 protected:
  void SetUp() override { make_view(100, 100); }
  // The block has its base at the origin and holds one TestShape made from the given points, (0,0)
  // to (1,1) by default. It is handed to the drawing's block list, so tests never delete it, and
  // the raw pointer is returned for binding references.
  Dw_Block* block(char const* name, std::vector<Gk_Pt> member = {{0, 0, 0}, {1, 1, 0}}) {
    auto* b = new Dw_Block(Gk_Pt(), Dw_String(name), Dw_String(""));
    b->object_list().add_tail(new TestShape(std::move(member)));
    // Built before being registered, so a reference that is built later finds the block's extents
    // already there.
    b->build_draw();
    op->drawing()->block_list().add_tail(b);
    return b;
  }
};

// A block's transform takes its base point to the origin: base (5,5) maps to (0,0), and after
// base_pos(1,2) the origin maps to (-1,-2). A block given an empty name is called noname.
TEST_F(Blocks, BasePointMovesTheBlockToTheOrigin) {
  Dw_Block b(Gk_Pt(5, 5, 0), Dw_String("A"), Dw_String(""));
  EXPECT_TRUE(near_point(Gk_Pt(5, 5, 0) * b.tran(), {0, 0, 0}, 1e-12));
  Gk_Pt p(1, 2, 0);
  b.base_pos(p);
  EXPECT_TRUE(near_point(Gk_Pt(0, 0, 0) * b.tran(), {-1, -2, 0}, 1e-12));
  Dw_Block unnamed(Gk_Pt(), Dw_String(""), Dw_String(""));
  EXPECT_TRUE(unnamed.name() == "noname");
}

// The member on the frozen layer is never built, yet its stored extents (2,0) to (4,3) still count
// towards the block's boxes.
TEST_F(Blocks, BuildTakesHiddenMembersExtentsWithoutBuildingThem) {
  auto* frozen = new Dw_Layer(Dw_String("frozen"));
  frozen->freeze(true);
  op->drawing()->layer_list().add_tail(frozen);
  Dw_Block b(Gk_Pt(1, 0, 0), Dw_String("B"), Dw_String(""));
  auto* member = new TestEntity();
  member->rect().set_two_points({2, 0, 0}, {4, 3, 0});
  member->general().layer(frozen);
  b.object_list().add_tail(member);
  b.build_draw();
  EXPECT_EQ(member->builds, 0);
  // Left-top is (2 - 1, 3), the member's corner less the base point (1,0).
  EXPECT_TRUE(near_point(b.rect().lt(), {1, 3, 0}, 1e-12)) << "moved by the base point";
  // Right-bottom is (4 - 1, 0).
  EXPECT_TRUE(near_point(b.all_rect().rb(), {3, 0, 0}, 1e-12));
  // Copying onto an existing block changes nothing; onto null copies members.
  Dw_Block other;
  Dw_Object* target = &other;
  EXPECT_TRUE(b.copy_to(target));
  EXPECT_TRUE(other.object_list().is_empty());
  Dw_Object* fresh = nullptr;
  ASSERT_TRUE(b.copy_to(fresh));
  auto* copy = static_cast<Dw_Block*>(fresh);
  EXPECT_TRUE(copy->name() == "B");
  EXPECT_EQ(copy->object_list().count(), 1);
  // The copy holds a member of its own, not the original's pointer.
  EXPECT_NE(copy->object_list().get_head(), member);
  // copy_to allocated the new block, so the test frees it.
  delete fresh;
}

// Each reference point is scaled first, then turned by the angle, then moved to the insertion
// point. For example, (0,1) with y scale -1 becomes (0,-1), and a quarter turn then takes it to
// (1,0).
TEST_F(Blocks, InsertionTransforms) {
  struct Case {
    Gk_Pt point;
    double angle, sx, sy, sz;
    Gk_Pt in, out;
  };
  double const quarter = std::numbers::pi / 2;
  Case const cases[] = {
      {{0, 0, 0}, 0, -2, 1, 0, {1, 0, 0}, {-2, 0, 0}},  // mirrored, z 0 taken as 1
      {{10, 0, 0}, quarter, 1, 1, 1, {1, 0, 0}, {10, 1, 0}},
      {{3, 4, 0}, 0, 2, 3, 1, {1, 1, 0}, {5, 7, 0}},
      {{0, 0, 0}, quarter, 1, -1, 1, {0, 1, 0}, {1, 0, 0}},  // mirror in y, then the turn
  };
  for (Case const& c : cases) {
    Dw_Insert insert(c.point, c.angle, c.sx, c.sy, c.sz);
    // The transform is built from the stored parameters before trans() is read.
    insert.build_transf();
    EXPECT_TRUE(near_point(c.in * insert.trans(), c.out, 1e-12));
  }
}

TEST_F(Blocks, AMultipleInsertPlacesItsCellsByRowAndColumn) {
  // The arguments are 3 columns spaced 10 apart and 2 rows spaced 5 apart. Cells are stored row by
  // row with the column changing fastest, so cell 3 is the first cell of the second row, at (0,5).
  Dw_Minsert grid(Gk_Pt(), 0, 1, 1, 1, 3, 10, 2, 5);
  ASSERT_EQ(grid.cell_count(), 6);
  Gk_Pt const expected[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 5, 0}, {10, 5, 0}, {20, 5, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(near_point(grid.cell_points()[i], expected[i], 1e-12));
  // A quarter turn about (1,1) turns the column step of 10 along x into 10 along y, so cell 1
  // lands at (1,11).
  Dw_Minsert turned(Gk_Pt(1, 1, 0), std::numbers::pi / 2, 1, 1, 1, 2, 10, 1, 5);
  EXPECT_TRUE(near_point(turned.cell_points()[1], {1, 11, 0}, 1e-12));
  // The copy constructor gives the copy its own cell array that holds the same points.
  Dw_Minsert copy(turned);
  EXPECT_NE(copy.cell_points(), turned.cell_points()) << "its own cells";
  EXPECT_TRUE(near_point(copy.cell_points()[1], {1, 11, 0}, 1e-12));
  // 2^31 columns times 2^31 rows would be 2^62 cells, and the constructor makes none at all.
  Dw_Minsert absurd(Gk_Pt(), 0, 1, 1, 1, 1UL << 31, 1, 1UL << 31, 1);
  EXPECT_EQ(absurd.cell_count(), 0) << "a damaged count makes no cells";

  // The last cell sits at (20,5), and the member's far corner (2,1) puts the grid's box at (0,0)
  // to (22,6).
  Dw_Block* b = block("cell", {{0, 0, 0}, {2, 1, 0}});
  Dw_Minsert bound(Gk_Pt(), 0, 1, 1, 1, 3, 10, 2, 5);
  bound.block(b);
  bound.build_draw();
  EXPECT_TRUE(near_point(bound.rect().lt(), {0, 6, 0}, 1e-12));
  EXPECT_TRUE(near_point(bound.rect().rb(), {22, 0, 0}, 1e-12));
}

TEST_F(Blocks, PickingAsksTheMembersInBlockCoordinates) {
  auto* b = new Dw_Block(Gk_Pt(1, 0, 0), Dw_String("probe"), Dw_String(""));
  auto* probe = new PickProbe(Gk_Pt(2, 0, 0));
  b->object_list().add_tail(probe);
  b->build_draw();
  op->drawing()->block_list().add_tail(b);
  // The z scale changes neither the mapped tolerance nor the hit, whether it is 4 or 1.
  for (double sz : {4.0, 1.0}) {
    SCOPED_TRACE(sz);
    Dw_Insert insert(Gk_Pt(10, 10, 0), 0, 4, 4, sz);
    insert.block(b);
    insert.build_transf();
    Gk_Pt_List none;
    Gk_Pt hit;
    int code = 0, index = 0;
    // The probe shows at 10 + 4 · (2 - 1) = 14.
    ASSERT_TRUE(insert.pick({15, 10, 0}, none, 2.0, hit, code, index));
    EXPECT_DOUBLE_EQ(probe->asked_tolerance, 0.5);
    EXPECT_TRUE(near_point(probe->asked_cursor, {2.25, 0, 0}, 1e-12));
    EXPECT_TRUE(near_point(hit, {14, 10, 0}, 1e-12)) << "back in drawing coordinates";
    EXPECT_EQ(code, 12);
    EXPECT_FALSE(insert.pick({17, 10, 0}, none, 2.0, hit, code, index));
  }
}

// A reference with no block returns a null name and never picks. Building it leaves its extents as
// they were, and drawing it does nothing harmful. The multiple reference behaves the same way, and
// copy_to on it fails and leaves the target null.
TEST_F(Blocks, AReferenceWithoutABlockAnswersNothing) {
  Dw_Insert loose(Gk_Pt(1, 2, 0), 0, 1, 1, 1);
  EXPECT_EQ(loose.get_string(-309), nullptr);
  Gk_Pt_List none;
  Gk_Pt hit;
  int code = 0, index = 0;
  EXPECT_FALSE(loose.pick({1, 2, 0}, none, 10.0, hit, code, index));
  loose.rect().set_two_points({7, 7, 0}, {8, 8, 0});
  loose.build_draw();
  EXPECT_TRUE(near_point(loose.rect().lt(), {7, 8, 0}, 0)) << "nothing to build from";
  Gk_Tran t;
  loose.draw(nullptr, render().quick_dc(), t);
  Dw_Minsert grid(Gk_Pt(), 0, 1, 1, 1, 2, 1, 2, 1);
  grid.build_draw();
  grid.draw(nullptr, render().quick_dc(), t);
  EXPECT_FALSE(grid.pick({0, 0, 0}, none, 10.0, hit, code, index));
  Dw_Object* copy = nullptr;
  EXPECT_FALSE(grid.copy_to(copy));
  EXPECT_EQ(copy, nullptr);
}

// Key -217 reads back 1 as often as it is read, while setting it to 2 reads back 0. Key -219 sets
// the back colour.
TEST_F(Blocks, KeysAndTransforms) {
  Dw_Block* b = block("keys");
  Dw_Insert insert(Gk_Pt(), 0, 1, 1, 1);
  insert.block(b);
  EXPECT_STREQ(insert.get_string(-309), "keys");
  insert.set_int(-217, 1);
  EXPECT_EQ(insert.get_int(-217), 1);
  EXPECT_EQ(insert.get_int(-217), 1) << "reading leaves it";
  insert.set_int(-217, 2);
  EXPECT_EQ(insert.get_int(-217), 0);
  insert.set_int(-219, 0x00FF00);
  EXPECT_EQ(insert.back_color(), 0x00FF00);
  insert.set_real(-107, 3.0);
  EXPECT_EQ(insert.get_real(-107), 3.0);
  insert.set_point(-6, {4, 5, 0});
  EXPECT_TRUE(near_point(insert.get_point(-6), {4, 5, 0}, 0));

  // A plain move keeps angle and scales; a turn adds its angle; a scaling
  // of the selection scales the reference with it.
  insert.translate(translate_transf(Gk_Vec(1, 1, 0)), 1);
  EXPECT_EQ(insert.angle(), 0.0);
  EXPECT_TRUE(near_point(insert.point(), {5, 6, 0}, 1e-12));
  // A quarter turn about z moves (5,6) to (-6,5), and the angle goes up by π/2.
  insert.translate(rotate_transf(std::numbers::pi / 2, Gk_Vec(0, 0, 1)), 1);
  EXPECT_NEAR(insert.angle(), std::numbers::pi / 2, 1e-12);
  // Scaling by 2 doubles the point to (-12,10) and both scales: the x scale goes from 1 to 2, and
  // the y scale goes from the 3 set through -107 to 6.
  insert.translate(scale_transf(2.0), 1);
  EXPECT_NEAR(insert.scale()[0], 2.0, 1e-12);
  EXPECT_NEAR(insert.scale()[1], 6.0, 1e-12);
  EXPECT_TRUE(near_point(insert.point(), {-12, 10, 0}, 1e-9));

  Dw_Object* copy = nullptr;
  ASSERT_TRUE(insert.copy_to(copy));
  auto* c = static_cast<Dw_Insert*>(copy);
  EXPECT_EQ(c->block(), b);
  EXPECT_NEAR(c->scale()[1], 6.0, 1e-12);
  // The copy keeps the block binding and the scales but has back colour -1.
  EXPECT_EQ(c->back_color(), -1) << "not copied";
  delete copy;
}

// Lookup by name ignores case: KNOWN finds the block named Known. An unknown name appends a new
// block, described as Block desc, to the tail of the list and binds the reference to it.
// Dw_Block_Name finds blocks the same way and gives null for a name that is not there.
TEST_F(Blocks, BindingByNameMakesAMissingBlock) {
  Dw_Block* existing = block("Known");
  Dw_Insert a(Gk_Pt(), 0, 1, 1, 1);
  a.block(Dw_String("KNOWN"), *op->drawing());
  EXPECT_EQ(a.block(), existing);
  int const before = op->drawing()->block_list().count();
  a.block(Dw_String("new one"), *op->drawing());
  ASSERT_EQ(op->drawing()->block_list().count(), before + 1);
  auto* made = static_cast<Dw_Block*>(op->drawing()->block_list().get_tail());
  EXPECT_EQ(a.block(), made);
  EXPECT_TRUE(made->desc() == "Block desc");
  Dw_Block_Name name(*op->drawing(), "known");
  EXPECT_EQ(name.block(), existing);
  Dw_Block_Name missing(*op->drawing(), "absent");
  EXPECT_EQ(missing.block(), nullptr);
}

// Every reference is found, wherever it sits.
TEST_F(Blocks, InsertListFindsReferencesEverywhere) {
  Dw_Block* target = block("target");
  Dw_Block* outer = block("outer");
  auto* top = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  top->block(target);
  op->drawing()->object_list().add_tail(top);
  auto* grid = new Dw_Minsert(Gk_Pt(), 0, 1, 1, 1, 2, 1, 2, 1);
  grid->block(target);
  op->drawing()->object_list().add_tail(grid);
  auto* in_group = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  in_group->block(target);
  auto* group = new Dw_Group(in_group);
  op->drawing()->object_list().add_tail(group);
  auto* nested = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  nested->block(target);
  outer->object_list().add_tail(nested);
  Dw_Block temp;
  auto* in_temp = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  in_temp->block(target);
  temp.object_list().add_tail(in_temp);
  op->drawing()->temp_block(&temp);
  auto* other = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  other->block(outer);
  op->drawing()->object_list().add_tail(other);

  // Found in this order: the top-level single reference, the grid, the reference inside a group,
  // the one nested in another block, and the one in the temporary block. The reference to outer is
  // left out.
  Gk_Void_List found;
  ASSERT_TRUE(target->get_insert_list(op->drawing(), found));
  EXPECT_EQ(members(found), (std::vector<void*>{top, grid, in_group, nested, in_temp}));
  // The temporary block lives on the stack, so it is detached here and later lookups do not reach
  // it.
  op->drawing()->temp_block(nullptr);
  // found holds only the new result afterwards, so each call replaces the list rather than adding
  // to it.
  EXPECT_TRUE(outer->get_insert_list(op->drawing(), found));
  EXPECT_EQ(members(found), (std::vector<void*>{other}));
  Dw_Block* unused = block("unused");
  // A block that nothing references yields false.
  EXPECT_FALSE(unused->get_insert_list(op->drawing(), found));
  EXPECT_EQ(dw_entity_readers().insert_block(*grid), target);
  // A group is not a reference, so the reader gives null.
  EXPECT_EQ(dw_entity_readers().insert_block(*group), nullptr);
}

// Deleting a block deletes its top-level references and keeps the block
// while a nested one still shows it; nothing dangles (AddressSanitizer).
TEST_F(Blocks, DeletingABlockLeavesNoDanglingReference) {
  Dw_Block* target = block("target");
  auto* single = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  single->block(target);
  auto* grid = new Dw_Minsert(Gk_Pt(), 0, 1, 1, 1, 2, 1, 2, 1);
  grid->block(target);
  op->drawing()->object_list().add_tail(single);
  op->drawing()->object_list().add_tail(grid);
  auto* in_group = new Dw_Insert(Gk_Pt(), 0, 1, 1, 1);
  in_group->block(target);
  op->drawing()->object_list().add_tail(new Dw_Group(in_group));

  // The two top-level references go, leaving only the group. The block survives because the
  // reference inside the group still uses it.
  op->delete_object(target, false);
  ASSERT_TRUE(op->drawing()->block_list().contains(target)) << "the grouped reference shows it";
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  Gk_Void_List left;
  EXPECT_TRUE(target->get_insert_list(op->drawing(), left));
  EXPECT_EQ(members(left), (std::vector<void*>{in_group}));
  Gk_Tran t;
  in_group->build_draw();
  in_group->draw(nullptr, render().quick_dc(), t);  // its block is still whole

  // With no references left, a second delete removes the block itself.
  op->drawing()->object_list().kill_all();
  op->delete_object(target, false);
  EXPECT_FALSE(op->drawing()->block_list().contains(target));
}

// System setting 21 decides whether a selected reference fills its back colour. The member spans
// (10,10) to (30,30) in drawing space under the identity view, so pixel (15,20) lies inside it.
TEST_F(Blocks, ASelectedReferenceShowsItsBackColourWhenTheSettingAsks) {
  Dw_Block* b = block("back", {{0, 0, 0}, {20, 20, 0}});
  auto* insert = new Dw_Insert(Gk_Pt(10, 10, 0), 0, 1, 1, 1);
  insert->block(b);
  insert->back_color(0x00FF00);
  insert->build_draw();
  op->drawing()->object_list().add_tail(insert);
  insert->flag(Dw_Drawable::kSelected);
  Gk_Tran view;
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    op->system_setting().set_bool_val(21, on ? 1 : 0);
    HDC mem = render().quick_dc().GetDC();
    ASSERT_NE(mem, nullptr);
    RECT all{0, 0, 100, 100};
    // The canvas is painted black before each run, so the first run's result cannot carry over
    // into the second.
    HBRUSH black = CreateSolidBrush(0);
    FillRect(mem, &all, black);
    DeleteObject(black);
    insert->draw(nullptr, render().quick_dc(), view);
    EXPECT_EQ(GetPixel(mem, 15, 20), on ? RGB(0, 255, 0) : RGB(0, 0, 0));
  }
}

}  // namespace
