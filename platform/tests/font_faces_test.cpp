// The outline faces a font list offers for a character set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files/font_faces.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// Each list is expected to be sorted and to hold every face once; character set 128 is expected to
// offer no face at all.
TEST(OutlineFaces, EachCharacterSetListsTheFacesCoveringIt) {
  const auto western = platform::OutlineFaceNames(0);
  const auto chinese = platform::OutlineFaceNames(134);
  EXPECT_THAT(western, Contains("Liberation Sans"));
  EXPECT_THAT(chinese, Contains("AR PL UMing CN"));
  EXPECT_THAT(chinese, Not(Contains("Liberation Sans")));
  for (const auto* list : {&western, &chinese}) {
    EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
    EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end());  // each once
  }
  EXPECT_TRUE(platform::OutlineFaceNames(128).empty());
}

}  // namespace
