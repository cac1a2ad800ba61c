// The address set against std::set: members, repeats, null and
// non-members answer alike through every growth of the table, for
// addresses packed in one array (the clustering the hash must spread) and
// scattered ones.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <vector>

#include "cnc/cleanup/address_set.h"

namespace {

using cleanup::AddressSet;

TEST(AddressSet, AnswersAsAnOrderedSetDoes) {
  struct Case {
    std::size_t reserved;  // 0: grows from empty
    std::size_t stride;    // bytes between candidate addresses
    int inserts;
  };
  const Case cases[] = {{0, 1, 3000}, {0, 16, 5000}, {0, 64, 20000},
                        {100, 8, 5000}, {50000, 24, 20000}, {0, 4096, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reserved " << c.reserved << ", stride " << c.stride);
    // Twice the candidates inserted, so about half the lookups miss.
    const std::size_t candidates = 2 * static_cast<std::size_t>(c.inserts);
    std::vector<char> arena(candidates * c.stride + 1);
    auto address = [&](std::size_t i) -> const void* { return arena.data() + i * c.stride; };
    std::mt19937 rng(static_cast<unsigned>(c.stride * 31 + c.reserved));
    std::uniform_int_distribution<std::size_t> pick(0, candidates - 1);

    AddressSet set(c.reserved);
    std::set<const void*> reference;
    EXPECT_FALSE(set.insert(nullptr));
    for (int i = 0; i < c.inserts; ++i) {
      const void* p = address(pick(rng));
      EXPECT_EQ(set.insert(p), reference.insert(p).second);
      // Every tenth insert, check a few candidates against the reference.
      if (i % 10 == 0) {
        for (int k = 0; k < 5; ++k) {
          const void* q = address(pick(rng));
          ASSERT_EQ(set.contains(q), reference.contains(q)) << "after " << i << " inserts";
        }
      }
    }
    EXPECT_EQ(set.size(), reference.size());
    EXPECT_FALSE(set.contains(nullptr));
    for (std::size_t i = 0; i < candidates; ++i)
      ASSERT_EQ(set.contains(address(i)), reference.contains(address(i))) << "candidate " << i;
  }
}

TEST(AddressSet, AnEmptySetHoldsNothing) {
  const AddressSet fresh;
  int x = 0;
  EXPECT_TRUE(fresh.empty());
  EXPECT_FALSE(fresh.contains(&x));
  AddressSet reserved(1000);
  EXPECT_FALSE(reserved.contains(&x));
  EXPECT_TRUE(reserved.insert(&x));
  EXPECT_TRUE(reserved.contains(&x));
  EXPECT_EQ(reserved.size(), 1u);
}

}  // namespace
