// Undo and redo of deleting, grouping and ungrouping put every entity back at
// the place it had in the drawing's list: the list order is the cutting order
// and what job files keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cadcore/entities/group.h"
#include "test_support.h"

namespace {

using Order = std::vector<Dw_Object*>;

class UndoOrderTest : public ContextTest {
 protected:
  void add_entities(int n) {
    for (int i = 0; i < n; ++i) drawing().add_object(new TestEntity(i));
  }
  Dw_Object* at(int i) { return entities().get(i); }
  void undo() {
    Gk_Void_List changed;
    ASSERT_TRUE(op->undo(changed));
  }
  void redo() {
    Gk_Void_List changed;
    ASSERT_TRUE(op->redo(changed));
  }

  // Deletes the objects in the order given, as one command.
  void delete_objects(Order const& doomed) {
    op->rec_cmd_begin("delete");
    for (Dw_Object* o : doomed) o->lose(entities());
    op->rec_cmd_end();
  }

  // Moves the objects into a new group at the end of the list, as one command.
  Dw_Group* make_group(Order const& picked) {
    op->rec_cmd_begin("group");
    auto* group = new Dw_Group;
    Gk_Void_List moved;
    for (Dw_Object* o : picked) moved.add(o);
    recorder().rec_make_group(&entities(), &group->object_list(), moved);
    for (Dw_Object* o : picked) {
      entities().remove(o);
      group->object_list().add(o);
    }
    drawing().add_object(group);
    op->rec_cmd_end();
    return group;
  }

  // Hands a group's members back to the drawing and deletes the group.
  void ungroup(Dw_Group* group) {
    op->rec_cmd_begin("Break");
    group->back_break(nullptr);
    group->lose(entities());
    op->rec_cmd_end();
  }
};

TEST_F(UndoOrderTest, UndoOfDeletionRestoresTheOrder) {
  struct Case {
    char const* name;
    std::vector<int> doomed;  // indexes into the five entities, in deletion order
  };
  Case const cases[] = {
      {"middle", {2}},
      {"head", {0}},
      {"tail", {4}},
      {"apart", {1, 3}},
      {"apart, back to front", {3, 1}},
      {"adjacent", {1, 2}},
      {"adjacent, back to front", {2, 1}},
      {"mixed", {4, 0, 2, 3}},
      {"all", {2, 0, 4, 1, 3}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    add_entities(5);
    Order const before = members(entities());
    Order doomed;
    for (int i : c.doomed) doomed.push_back(before[i]);
    Order after;
    for (Dw_Object* o : before)
      if (std::find(doomed.begin(), doomed.end(), o) == doomed.end()) after.push_back(o);

    delete_objects(doomed);
    EXPECT_EQ(members(entities()), after);
    undo();
    EXPECT_EQ(members(entities()), before);
    redo();
    EXPECT_EQ(members(entities()), after);
    undo();
    EXPECT_EQ(members(entities()), before);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<TestEntity*>(at(i))->value, i);
    TearDown();
  }
}

TEST_F(UndoOrderTest, UndoOfGroupingRestoresTheOrder) {
  for (std::vector<int> const& picked_at :
       {std::vector<int>{1, 2, 3}, {0, 2, 4}, {4, 3, 1}}) {
    SCOPED_TRACE(::testing::PrintToString(picked_at));
    SetUp();
    add_entities(5);
    Order const before = members(entities());
    Order picked;
    for (int i : picked_at) picked.push_back(before[i]);

    Dw_Group* group = make_group(picked);
    Order const grouped = members(entities());
    ASSERT_EQ(grouped.size(), 3u);
    EXPECT_EQ(grouped.back(), group);
    undo();
    EXPECT_EQ(members(entities()), before);
    redo();
    EXPECT_EQ(members(entities()), grouped);
    EXPECT_EQ(group->object_list().count(), 3);
    undo();
    EXPECT_EQ(members(entities()), before);
    TearDown();
  }
}

TEST_F(UndoOrderTest, UngroupInTheMiddleUndoesInPlace) {
  add_entities(5);
  Order const start = members(entities());
  Dw_Group* group = make_group({start[1], start[2]});
  // Move the group between the others, outside any recording.
  entities().remove(group);
  entities().insert(group, start[3]);
  Order const before{start[0], group, start[3], start[4]};
  ASSERT_EQ(members(entities()), before);
  std::vector<void*> const inside{start[1], start[2]};

  ungroup(group);
  Order const after = members(entities());
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(std::count(after.begin(), after.end(), group), 0);
  undo();
  EXPECT_EQ(members(entities()), before);
  EXPECT_EQ(members(group->object_list()), inside);
  redo();
  EXPECT_EQ(members(entities()), after);
  undo();
  EXPECT_EQ(members(entities()), before);
  EXPECT_EQ(members(group->object_list()), inside);
}

// Random commands against the list order each one left: undoing all of them
// must walk back through exactly those orders, and redoing forward again.
TEST_F(UndoOrderTest, RandomCommandsUndoThroughTheSameOrders) {
  for (unsigned round = 0; round < 20; ++round) {
    unsigned const seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    SetUp();
    add_entities(12);
    std::vector<Order> orders{members(entities())};
    auto pick = [&](Order pool, std::size_t most) {
      std::shuffle(pool.begin(), pool.end(), rng);
      pool.resize(std::min(most, 1 + rng() % pool.size()));
      return pool;
    };
    for (int step = 0; step < 12; ++step) {
      Order const now = members(entities());
      std::vector<Dw_Group*> groups;
      for (Dw_Object* o : now)
        if (o->object_id() == Dw_Object::kGroup) groups.push_back(static_cast<Dw_Group*>(o));
      unsigned const kind = rng() % 3;
      if (now.size() < 2) break;
      if (kind == 0 && !groups.empty())
        ungroup(groups[rng() % groups.size()]);
      else if (kind == 1)
        make_group(pick(now, 4));
      else
        delete_objects(pick(now, 3));
      orders.push_back(members(entities()));
    }
    std::size_t const steps = orders.size() - 1;
    for (std::size_t i = steps; i > 0; --i) {
      undo();
      ASSERT_EQ(members(entities()), orders[i - 1]) << "after undoing step " << i;
    }
    for (std::size_t i = 1; i <= steps; ++i) {
      redo();
      ASSERT_EQ(members(entities()), orders[i]) << "after redoing step " << i;
    }
    for (std::size_t i = steps; i > 0; --i) undo();
    EXPECT_EQ(members(entities()), orders[0]);
    TearDown();
  }
}

}  // namespace
