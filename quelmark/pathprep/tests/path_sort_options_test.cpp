// Options read from a hand-edited settings file are brought into the ranges
// the pane shows and the ordering uses; values already in range stay.
#include <gtest/gtest.h>

#include <limits>

#include "pathprep/options/path_sort_param.h"

namespace {

TEST(PathSortOptions, BandHeightOutsideItsRangeIsReplaced) {
  struct Case {
    double in, out;
  } const cases[] = {
      {0.2, 1.0},      {0.0, 1.0},          {-5.0, 1.0},
      {std::numeric_limits<double>::quiet_NaN(), 1.0},
      {0.5, 0.5},      {272.7, 272.7},      {10000.0, 10000.0},
      {20000.0, 10000.0}, {std::numeric_limits<double>::infinity(), 10000.0},
  };
  for (Case const& c : cases) EXPECT_EQ(ClampedBandHeight(c.in), c.out) << c.in;
}

TEST(PathSortOptions, LoadedChoicesAreKeptInsideTheirLists) {
  struct Case {
    int dir, vel, start, block;     // as read
    int dir_, vel_, start_, block_;  // as used
  } const cases[] = {
      {0, 1, 0, 0, 0, 1, 0, 0},      // lowest of every range stays
      {3, 2, 5, 2, 3, 2, 5, 2},      // highest of every range stays
      {4, 3, 6, 3, 3, 2, 5, 2},      // one past the end: the last choice
      {-1, 0, -1, -1, 0, 1, 0, 0},   // below the start: the first choice
  };
  for (Case const& c : cases) {
    PathSortParam p;
    p.Dir = c.dir;
    p.iVelType = c.vel;
    p.iObjStartPos = c.start;
    p.nBlock = c.block;
    p.BlockH = 600.0;
    ClampLoadedOptions(p);
    EXPECT_EQ(p.Dir, c.dir_) << c.dir;
    EXPECT_EQ(p.iVelType, c.vel_) << c.vel;
    EXPECT_EQ(p.iObjStartPos, c.start_) << c.start;
    EXPECT_EQ(p.nBlock, c.block_) << c.block;
    EXPECT_EQ(p.BlockH, 600.0);
  }
}

}  // namespace
