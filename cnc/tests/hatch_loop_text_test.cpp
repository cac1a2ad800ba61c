// The loop text of hatches: numbers, runs and the point limit.
#include <gtest/gtest.h>

#include <string>

#include "cnc/base/hatch_loop_text.h"

namespace {

using Loops = std::vector<std::vector<Gk_Pt>>;

std::string Describe(const Loops& loops) {
  std::string out;
  for (const auto& loop : loops) {
    out += "[";
    for (const Gk_Pt& p : loop)
      out += "(" + std::to_string(p.x()) + " " + std::to_string(p.y()) + " " +
             std::to_string(p.z()) + ")";
    out += "]";
  }
  return out;
}

TEST(HatchLoopTextTest, RunsOfPoints) {
  const Loops loops = ParseHatchLoopText("PU0,0,0,10,0,0,10,10,0,U5,5,1,6,6,2,PD", 10);
  ASSERT_EQ(loops.size(), 2u) << Describe(loops);
  ASSERT_EQ(loops[0].size(), 3u);
  EXPECT_EQ(Describe(loops),
            "[(0.000000 0.000000 0.000000)(10.000000 0.000000 0.000000)"
            "(10.000000 10.000000 0.000000)]"
            "[(5.000000 5.000000 1.000000)(6.000000 6.000000 2.000000)]");
}

TEST(HatchLoopTextTest, TheRuleTable) {
  struct Case {
    const char* text;
    int limit;
    const char* loops;
  };
  const Case cases[] = {
      // no run opened: points are ignored
      {"1,2,3,", 5, ""},
      // a "U" past the sixth character opens a run too (there is none to close)
      {"1,2,3,U5,6,7,", 5, "[(5.000000 6.000000 7.000000)]"},
      // a "U" does not restart the count of a point's numbers
      {"1,2,3,4,U5,6,7,", 5, "[(4.000000 5.000000 6.000000)]"},
      // the limit drops further points of a run
      {"U1,1,1,2,2,2,3,3,3,", 2, "[(1.000000 1.000000 1.000000)(2.000000 2.000000 2.000000)]"},
      {"U1,1,1,", 0, "[]"},
      // numbers read from their leading characters; none gives 0
      {"U 7.5x,abc,-2e1,", 5, "[(7.500000 0.000000 -20.000000)]"},
      {"U+3,+-3,1e999,", 5, "[(3.000000 0.000000 0.000000)]"},
      // a digit run of any length
      {"U0000000000000000000000000000000000000001.5,2,3,", 5,
       "[(1.500000 2.000000 3.000000)]"},
      // an unfinished point at the end is dropped
      {"U1,2,3,4,5", 5, "[(1.000000 2.000000 3.000000)]"},
      // a second "U" among the first six characters starts the run anew
      {"UU1,2,3,", 5, "[(1.000000 2.000000 3.000000)]"},
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(ParseHatchLoopText(c.text, c.limit)), c.loops) << c.text;
}

}  // namespace
