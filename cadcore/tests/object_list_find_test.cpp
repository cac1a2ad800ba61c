// Finding a member of an entity list answers its place counted from the
// head, whichever end the search meets it from, and -1 for an object the
// list does not hold (any more).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/object_list.h"

namespace {

TEST(ObjectListFind, PlacesFromTheHeadWhicheverEndFindsThem) {
  for (int size : {1, 2, 5, 6}) {
    SCOPED_TRACE(size);
    std::vector<std::unique_ptr<Dw_Lines>> owned;
    Dw_Object_List list;
    for (int i = 0; i < size; ++i) {
      owned.push_back(std::make_unique<Dw_Lines>(2));
      list.add_tail(owned.back().get());
    }
    for (int i = 0; i < size; ++i) EXPECT_EQ(list.find(owned[i].get()), i);
    Dw_Lines stranger(2);
    EXPECT_EQ(list.find(&stranger), -1);
    EXPECT_FALSE(list.contains(nullptr));
    // Taken out from the tail, as undo does: each gone at once, the rest in place.
    for (int i = size - 1; i >= 0; --i) {
      ASSERT_TRUE(list.remove(owned[i].get()));
      EXPECT_FALSE(list.contains(owned[i].get()));
      if (i > 0) { EXPECT_EQ(list.find(owned[i - 1].get()), i - 1); }
    }
    EXPECT_TRUE(list.is_empty());
  }
}

// A finder run through look-ups mixed with changes of the list answers what
// a plain search answers: a change that moves members must not leave it
// counting from a stale place.
TEST(ObjectListFind, FinderFollowsEveryChangeOfTheList) {
  enum class Step { kFind, kAppend, kPrepend, kInsertBefore, kRemove };
  struct Case {
    Step step;
    int object;  // index into the pool
    int other;   // for kInsertBefore: the member to insert in front of
  };
  // Objects 0..5 start in the list; 6 and 7 come in later.
  Case const cases[] = {
      {Step::kFind, 2, 0},        {Step::kFind, 3, 0},   {Step::kFind, 1, 0},
      {Step::kAppend, 6, 0},      {Step::kFind, 6, 0},   {Step::kFind, 4, 0},
      {Step::kRemove, 1, 0},      {Step::kFind, 4, 0},   {Step::kFind, 5, 0},
      {Step::kPrepend, 7, 0},     {Step::kFind, 5, 0},   {Step::kFind, 0, 0},
      {Step::kRemove, 7, 0},      {Step::kFind, 3, 0},   {Step::kInsertBefore, 7, 3},
      {Step::kFind, 4, 0},        {Step::kFind, 7, 0},   {Step::kRemove, 4, 0},
      {Step::kFind, 4, 0},        {Step::kFind, 6, 0},   {Step::kRemove, 6, 0},
      {Step::kFind, 6, 0},        {Step::kFind, 5, 0},   {Step::kFind, 2, 0},
  };
  std::vector<std::unique_ptr<Dw_Lines>> pool;
  for (int i = 0; i < 8; ++i) pool.push_back(std::make_unique<Dw_Lines>(2));
  Dw_Object_List list;
  for (int i = 0; i < 6; ++i) list.add_tail(pool[i].get());
  Dw_List_Finder finder;
  int n = 0;
  for (Case const& c : cases) {
    SCOPED_TRACE(n++);
    Dw_Object* o = pool[c.object].get();
    switch (c.step) {
      case Step::kFind:
        EXPECT_EQ(finder.find(&list, o), list.find(o));
        break;
      case Step::kAppend:
        list.add_tail(o);
        break;
      case Step::kPrepend:
        list.add_head(o);
        break;
      case Step::kInsertBefore:
        list.insert(o, pool[c.other].get());
        break;
      case Step::kRemove:
        ASSERT_TRUE(list.remove(o));
        break;
    }
  }
  while (list.get_head() != nullptr) list.remove(list.get_head());
}

}  // namespace
