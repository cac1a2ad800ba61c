/*
 * Checks the base object's defaults, its base copy of flags and user-data slots, which object
 * kinds are drawable, and how the entity list links, inserts, finds, removes and deletes members.
 * The fixture makes four heap TestEntity objects per test and frees them in TearDown, skipping
 * those recorded in killed_. A test in which a list or lose() deletes one of them must add it to
 * killed_, or TearDown deletes it a second time. The tests read TestEntity::deleted as the number
 * of entities deleted so far, and SetUp resets it to zero.
 */
#include <gtest/gtest.h>

#include <set>

#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/named_view.h"
#include "cadcore/kernel/object_list.h"
#include "platform/base/scoped_value.h"
#include "test_support.h"

namespace {

class DwObjectListTest : public ::testing::Test {
 protected:
  // Entities of these tests carry 13 user-data slots.
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  // Counters are reset before the entities are made, so each test's expected deletion counts start
  // from zero.
  void SetUp() override {
    TestEntity::alive = 0;
    TestEntity::deleted = 0;
    for (auto& e : e_) e = new TestEntity;
  }
  // Entities still linked in a list are freed here too, since destroying a list leaves its members
  // alive.
  void TearDown() override {
    for (auto* e : e_)
      if (!killed_.contains(e)) delete e;
  }
  // The list's links must agree in both directions and with its count.
  static void expect_consistent(Dw_Object_List const& l) {
    // Walks from the head, checking each member's prev against the member visited before it. On an
    // empty list the loop never runs, so the tail must be null and the count 0.
    int n = 0;
    Dw_Object* prev = nullptr;
    for (Dw_Object* o = l.get_head(); o != nullptr; prev = o, o = o->next(), ++n)
      EXPECT_EQ(o->prev(), prev);
    EXPECT_EQ(l.get_tail(), prev);
    EXPECT_EQ(l.count(), n);
  }

  TestEntity* e_[4];
  std::set<Dw_Object*> killed_;
};

// Out-of-range slot indexes, 13 and -1 here, also read as -1 through user_value.
TEST(DwObject, NewObjectDefaults) {
  platform::ScopedValue user_count(m_iUserCount, 13);
  TestEntity e;
  EXPECT_EQ(e.next(), nullptr);
  EXPECT_EQ(e.prev(), nullptr);
  EXPECT_EQ(e.obj_tag(), -1);
  EXPECT_EQ(e.GetColor(), 0);
  EXPECT_EQ(e.user_flag(), 0);
  EXPECT_EQ(e.obj_flag(), 0);
  ASSERT_NE(e.user_data(), nullptr);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(e.user_data()[i], -1);
  EXPECT_EQ(e.user_value(13), -1);
  EXPECT_EQ(e.user_value(-1), -1);
}

// The qualified call skips TestEntity's own copy_to. A null target is left null and still answers
// true, so no new object is made. The target gets its own slot array holding the copied values,
// and its links stay null.
TEST(DwObject, BaseCopyToCopiesFlagsAndUserData) {
  platform::ScopedValue user_count(m_iUserCount, 13);
  TestEntity a, b;
  a.user_data()[3] = 42;
  a.obj_tag(7);
  a.show_key_points(1);
  a.SetColor(5, false);
  Dw_Object* none = nullptr;
  EXPECT_TRUE(a.Dw_Object::copy_to(none));
  EXPECT_EQ(none, nullptr);
  Dw_Object* target = &b;
  EXPECT_TRUE(a.Dw_Object::copy_to(target));
  EXPECT_EQ(b.user_data()[3], 42);
  EXPECT_NE(b.user_data(), a.user_data());
  EXPECT_EQ(b.obj_tag(), 7);
  EXPECT_EQ(b.show_key_points(), 1);
  EXPECT_EQ(b.GetColor(), 5);
  EXPECT_EQ(b.next(), nullptr);
}

// The slot array is made when slots are first asked for to change; reads
// before that, and copies from an object whose slots were never written,
// must see every slot -1 all the same.
TEST(DwObject, SlotsNeverWrittenReadAsUnset) {
  platform::ScopedValue user_count(m_iUserCount, 13);
  TestEntity fresh, written, few;
  TestEntity const& view = fresh;
  ASSERT_NE(view.user_data(), nullptr);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(view.user_data()[i], -1) << i;
  EXPECT_EQ(fresh.user_value(4), -1);

  // Slot 4 of the target is written first so the copy below can be seen to reset it to -1.
  written.user_data()[4] = 9;
  Dw_Object* target = &written;
  EXPECT_TRUE(fresh.Dw_Object::copy_to(target));
  for (int i = 0; i < 13; ++i) EXPECT_EQ(written.user_value(i), -1) << "copied over, slot " << i;

  {
    // With 100 slots, a copy into the 13-slot entity fills only its 13 slots. A copy from a
    // 13-slot entity into a 100-slot one overwrites only the first 13 and leaves slot 20 as it
    // was.
    platform::ScopedValue more(m_iUserCount, 100);
    TestEntity many;
    TestEntity const& many_view = many;
    EXPECT_EQ(many_view.user_data()[99], -1) << "beyond the shared block";
    many.user_data()[20] = 3;
    Dw_Object* small = &few;
    EXPECT_TRUE(many.Dw_Object::copy_to(small));
    EXPECT_EQ(few.user_value(12), -1);
    EXPECT_EQ(few.user_value(20), -1) << "the target has 13 slots only";
    Dw_Object* back = &many;
    EXPECT_TRUE(written.Dw_Object::copy_to(back));
    EXPECT_EQ(many.user_value(20), 3) << "slots beyond the source's count stay";
  }
}

// Layers and named views are records rather than entities, so only the entity is drawable.
TEST(DwObject, DrawableFamilies) {
  platform::ScopedValue user_count(m_iUserCount, 13);
  Dw_Layer layer;
  Dw_Named_View view;
  TestEntity entity;
  EXPECT_FALSE(layer.is_drawable());
  EXPECT_FALSE(view.is_drawable());
  EXPECT_TRUE(entity.is_drawable());
  EXPECT_EQ(layer.object_type(), Dw_Object::kTableRecord);
  EXPECT_EQ(view.object_id(), Dw_Object::kNamedView);
  EXPECT_EQ(view.object_type(), Dw_Object::kViewRecord);
}

// Adding the tail again, the head again, or null leaves two members, each linked once.
TEST_F(DwObjectListTest, AddTailOfTailOrNullChangesNothing) {
  Dw_Object_List l;
  l.add_tail(e_[0]);
  l.add_tail(e_[1]);
  l.add_tail(e_[1]);
  l.add_tail(nullptr);
  l.add_head(e_[0]);
  l.add_head(nullptr);
  EXPECT_EQ(l.count(), 2);
  expect_consistent(l);
  l.remove_all();
}

// A position counts from the head: index 1 lands between the two members, and inserting before
// e_[1] puts e_[3] just ahead of it.
TEST_F(DwObjectListTest, InsertByIndexAndBefore) {
  Dw_Object_List l;
  l.add_tail(e_[0]);
  l.add_tail(e_[1]);
  l.insert(e_[2], l.count());  // an index equal to count goes to the head
  EXPECT_EQ(members(l), (std::vector<Dw_Object*>{e_[2], e_[0], e_[1]}));
  l.remove(e_[2]);
  l.insert(e_[2], 1);
  EXPECT_EQ(members(l), (std::vector<Dw_Object*>{e_[0], e_[2], e_[1]}));
  l.insert(e_[3], e_[1]);
  EXPECT_EQ(members(l), (std::vector<Dw_Object*>{e_[0], e_[2], e_[3], e_[1]}));
  expect_consistent(l);
  l.remove(e_[3]);
  l.insert(e_[3], static_cast<Dw_Object*>(nullptr));  // no anchor: head
  EXPECT_EQ(l.get_head(), e_[3]);
  l.remove(e_[3]);
  l.insert(e_[3], -5);
  EXPECT_EQ(l.get_head(), e_[3]);
  expect_consistent(l);
  l.remove_all();
}

// get answers null outside 0..count-1. remove of a non-member or of null answers false and leaves
// the count at 3.
TEST_F(DwObjectListTest, GetFindAndRemove) {
  Dw_Object_List l;
  for (int i = 0; i < 3; ++i) l.add_tail(e_[i]);
  EXPECT_EQ(l.get(2), e_[2]);
  EXPECT_EQ(l.get(3), nullptr);
  EXPECT_EQ(l.get(-1), nullptr);
  EXPECT_EQ(l.find(e_[1]), 1);
  EXPECT_EQ(l.find(e_[3]), -1);
  EXPECT_FALSE(l.remove(e_[3]));
  EXPECT_FALSE(l.remove(nullptr));
  EXPECT_EQ(l.count(), 3);
  EXPECT_TRUE(l.remove(e_[1]));
  // The removed object keeps its links, so a walk can step on.
  EXPECT_EQ(e_[1]->next(), e_[2]);
  EXPECT_EQ(members(l), (std::vector<Dw_Object*>{e_[0], e_[2]}));
  expect_consistent(l);
  EXPECT_TRUE(l.remove(e_[0]));
  EXPECT_TRUE(l.remove(e_[2]));
  EXPECT_TRUE(l.is_empty());
  EXPECT_EQ(l.count(), 0);
  Dw_Object_List empty;
  EXPECT_FALSE(empty.remove(e_[0]));
}

// The entity here comes from outside e_, so the kill is its only deletion. Both ends must be
// cleared whichever end kills it.
TEST_F(DwObjectListTest, KillOnOneMemberListLeavesItEmpty) {
  for (bool from_head : {true, false}) {
    Dw_Object_List l;
    TestEntity* e = new TestEntity;
    l.add_tail(e);
    int before = TestEntity::deleted;
    from_head ? l.kill_head() : l.kill_tail();
    EXPECT_EQ(TestEntity::deleted, before + 1);
    EXPECT_EQ(l.get_head(), nullptr);
    EXPECT_EQ(l.get_tail(), nullptr);
    EXPECT_EQ(l.count(), 0);
    l.kill_head();  // nothing on an empty list
  }
}

// Each entity a kill deletes goes into killed_, so TearDown does not delete it again.
TEST_F(DwObjectListTest, KillObjectAndKillAll) {
  Dw_Object_List l;
  for (auto* e : e_) l.add_tail(e);
  l.kill_object(e_[1]);
  killed_.insert(e_[1]);
  EXPECT_EQ(TestEntity::deleted, 1);
  expect_consistent(l);
  TestEntity outsider;
  l.kill_object(&outsider);  // not a member: left alone
  EXPECT_EQ(TestEntity::deleted, 1);
  l.kill_all();
  for (auto* e : e_) killed_.insert(e);
  EXPECT_EQ(TestEntity::deleted, 4);
  EXPECT_TRUE(l.is_empty());
}

TEST_F(DwObjectListTest, DestroyingAListLeavesMembersAlive) {
  {
    Dw_Object_List l;
    for (auto* e : e_) l.add_tail(e);
  }
  EXPECT_EQ(TestEntity::deleted, 0);
}

// lose() without recording deletes, but never an object still sitting in
// another list.
TEST_F(DwObjectListTest, LoseWithoutRecordingDeletes) {
  Dw_Object_List l, other;
  l.add_tail(e_[0]);
  l.add_tail(e_[1]);
  e_[0]->lose(l);
  killed_.insert(e_[0]);
  EXPECT_EQ(TestEntity::deleted, 1);
  EXPECT_EQ(members(l), (std::vector<Dw_Object*>{e_[1]}));

  // Not in the given list and in no list: deleted all the same.
  e_[2]->lose(l);
  killed_.insert(e_[2]);
  EXPECT_EQ(TestEntity::deleted, 2);

  // Linked in another list: only that list could free it.
  other.add_tail(e_[3]);
  other.add_tail(new TestEntity);
  e_[3]->lose(l);
  EXPECT_EQ(TestEntity::deleted, 2);
  EXPECT_EQ(other.count(), 2);
  other.remove(e_[3]);
  other.kill_all();
  l.remove_all();
}

}  // namespace
