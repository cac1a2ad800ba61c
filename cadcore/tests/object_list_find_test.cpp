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
      if (i > 0) EXPECT_EQ(list.find(owned[i - 1].get()), i - 1);
    }
    EXPECT_TRUE(list.is_empty());
  }
}

}  // namespace
