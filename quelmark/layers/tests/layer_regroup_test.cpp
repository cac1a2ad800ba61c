// The regrouping of a layer's entities when its work mode changes: plain
// entities wrapped one by one into fill groups, fill groups broken up again
// (in place inside blocks), the outline flag switched between the two fill
// modes, other layers left alone; one undo gives the drawing back exactly
// and one redo the regrouped drawing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/undo/undo_redo.h"
#include "layers/regroup/layer_regroup.h"
#include "view/layers/layer_group.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class LayerRegroupTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(false);
    state_.m_iHatchSolid = 1;
  }
  Dw_Lines* Loose(int layer) {
    auto* l = new Dw_Lines(2);
    const Gk_Pt pts[] = {{0, 0, 0}, {5, 5, 0}};
    l->init(2, pts);
    l->SetColor(layer, false);
    l->build_draw();
    return l;
  }
  Dw_Group* FillGroup(Dw_Lines* member, int layer, int outline) {
    auto* g = new CLayerGroup(member);
    g->SetColor(layer, false);
    g->flag1(static_cast<std::uint8_t>(outline));
    g->build_draw();
    return g;
  }
  // The drawing as ids, order and owners, members of groups and blocks
  // nested, with the outline flag of each group.
  static void Describe(std::ostringstream& out, Dw_Object* o) {
    out << o << ":" << o->object_id();
    if (o->is_drawable()) out << "^" << static_cast<Dw_Drawable*>(o)->owner();
    if (o->object_id() == Dw_Object::kGroup || o->object_id() == Dw_Object::kBlockNew) {
      auto* c = static_cast<Dw_Container*>(o);
      if (o->object_id() == Dw_Object::kGroup)
        out << "f" << int(static_cast<Dw_Group*>(o)->flag1());
      out << "[";
      for (Gk_Void_Node* n = c->object_list().head(); n != nullptr; n = n->next())
        Describe(out, static_cast<Dw_Object*>(n->entity()));
      out << "]";
    }
    out << " ";
  }
  std::string Snapshot() {
    std::ostringstream out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      Describe(out, o);
    return out.str();
  }
  std::vector<Dw_Object*> Top() {
    std::vector<Dw_Object*> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      out.push_back(o);
    return out;
  }
  void Regroup(int layer, int shown, int chosen) {
    Op().rec_cmd_begin("LAY");
    RegroupLayerForMode(*view_, layer, shown, chosen);
    Op().rec_cmd_end();
  }
  // Undo gives `before` back, redo `after`, twice over.
  void ExpectExactUndoRedo(const std::string& before, const std::string& after) {
    for (int round = 0; round < 2; ++round) {
      Gk_Void_List changed;
      ASSERT_TRUE(Op().undo(changed));
      EXPECT_EQ(Snapshot(), before) << "undo, round " << round;
      ASSERT_TRUE(Op().redo(changed));
      EXPECT_EQ(Snapshot(), after) << "redo, round " << round;
    }
  }
};

class LayerWrapTest : public LayerRegroupTest, public ::testing::WithParamInterface<int> {};

TEST_P(LayerWrapTest, PlainEntitiesOfTheLayerAreWrappedIntoSingleFillGroupsAtTheEnd) {
  const int chosen = GetParam();
  {
    Dw_Lines* p1 = Loose(2);
    Dw_Lines* q = Loose(5);
    Dw_Lines* p2 = Loose(2);
    Dw_Group* kept = FillGroup(Loose(2), 2, 0);
    Dw_Lines* p3 = Loose(2);
    for (Dw_Object* o : std::vector<Dw_Object*>{p1, q, p2, kept, p3}) Drawing().add_object(o);
    p2->user_data()[0] = 17;
    p2->user_data()[12] = 4;
    const std::string before = Snapshot();

    Regroup(2, kLayerModeCut, chosen);
    const std::vector<Dw_Object*> top = Top();
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top[0], q);
    EXPECT_EQ(top[1], kept);
    const Dw_Lines* wrapped[] = {p1, p2, p3};
    for (int i = 0; i < 3; ++i) {
      auto* g = dynamic_cast<Dw_Group*>(top[static_cast<std::size_t>(i + 2)]);
      ASSERT_NE(g, nullptr);
      ASSERT_EQ(g->object_list().count(), 1);
      EXPECT_EQ(g->object_list().get(0), wrapped[i]);
      EXPECT_EQ(g->GetColor(), 2);
      EXPECT_EQ(g->flag1(), chosen == kLayerModeCutAfterEngrave ? 1 : 0);
      EXPECT_EQ(g->flag2(), 1) << "shown filled as HatchSolid says";
    }
    EXPECT_EQ(top[3]->user_data()[0], 17) << "the slots move with the entity";
    EXPECT_EQ(top[3]->user_data()[12], 4);
    ExpectExactUndoRedo(before, Snapshot());
  }
}

INSTANTIATE_TEST_SUITE_P(FillModes, LayerWrapTest,
                         ::testing::Values(kLayerModeEngrave, kLayerModeCutAfterEngrave));

TEST_F(LayerRegroupTest, FillGroupsAreBrokenUpToTheEndAndInsideBlocksInPlace) {
  Dw_Lines* m1 = Loose(3);
  Dw_Lines* m2 = Loose(3);
  Dw_Group* g1 = FillGroup(m1, 3, 1);
  Dw_Lines* q = Loose(5);
  Dw_Group* g2 = FillGroup(m2, 3, 0);
  Dw_Group* other = FillGroup(Loose(4), 4, 0);
  auto* block = new Dw_BlockNew;
  Dw_Lines* x = Loose(3);
  Dw_Lines* inner = Loose(3);
  Dw_Lines* y = Loose(5);
  Dw_Group* inner_group = FillGroup(inner, 3, 0);
  block->object_list().add(x);
  block->object_list().add(inner_group);
  block->object_list().add(y);
  for (Dw_Object* o : std::vector<Dw_Object*>{g1, q, g2, other, block}) Drawing().add_object(o);
  const std::string before = Snapshot();

  Regroup(3, kLayerModeCutAfterEngrave, kLayerModeDot);
  EXPECT_EQ(Top(), (std::vector<Dw_Object*>{q, other, block, m1, m2}));
  ASSERT_EQ(block->object_list().count(), 3);
  EXPECT_EQ(block->object_list().get(0), x);
  EXPECT_EQ(block->object_list().get(1), inner) << "the member takes its group's place";
  EXPECT_EQ(block->object_list().get(2), y);
  EXPECT_EQ(other->object_list().count(), 1) << "another layer's group stays";
  ExpectExactUndoRedo(before, Snapshot());
  // The kernel's record of a break inside a block keeps the emptied group
  // for its undo and frees it with the history (the sanitizer build checks
  // that it is freed once).
  Op().undo_redo()->cmd_list().kill_all_command();
}

TEST_F(LayerRegroupTest, BetweenTheFillModesOnlyTopLevelOutlineFlagsChange) {
  Dw_Group* g = FillGroup(Loose(3), 3, 0);
  Dw_Group* other = FillGroup(Loose(4), 4, 0);
  Dw_Group* in_block = FillGroup(Loose(3), 3, 0);
  auto* block = new Dw_BlockNew;
  block->object_list().add(in_block);
  Dw_Lines* plain = Loose(3);
  for (Dw_Object* o : std::vector<Dw_Object*>{g, other, block, plain}) Drawing().add_object(o);
  Regroup(3, kLayerModeEngrave, kLayerModeCutAfterEngrave);
  EXPECT_EQ(Top(), (std::vector<Dw_Object*>{g, other, block, plain}));
  EXPECT_EQ(g->flag1(), 1);
  EXPECT_EQ(other->flag1(), 0);
  EXPECT_EQ(in_block->flag1(), 0) << "groups in blocks are not visited";
  Regroup(3, kLayerModeCutAfterEngrave, kLayerModeEngrave);
  EXPECT_EQ(g->flag1(), 0);
  // Same mode, and bitmap layers: nothing happens.
  const std::string before = Snapshot();
  Regroup(3, kLayerModeCut, kLayerModeDot);
  Regroup(3, kLayerModeBitmap, kLayerModeBitmap);
  EXPECT_EQ(Snapshot(), before);
  // A group left inside a block is the test's to free.
  block->object_list().removeValue(in_block);
  delete in_block;
}

}  // namespace
