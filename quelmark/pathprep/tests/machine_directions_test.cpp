// The pane's screen directions and corners against the options' machine
// terms, over both axis directions.
#include <gtest/gtest.h>

#include "pathprep/options/machine_directions.h"

namespace {

TEST(MachineDirections, BandDirectionOverBothAxes) {
  struct Case {
    bool x, y;
    int want[4];  // for the pane's choices 0..3
  } const cases[] = {
      {true, false, {0, 1, 2, 3}},
      {false, false, {0, 1, 3, 2}},
      {true, true, {1, 0, 2, 3}},
      {false, true, {1, 0, 3, 2}},
  };
  for (Case const& c : cases) {
    for (int choice = 0; choice < 4; ++choice) {
      int const dir = MapBandDirection(choice, c.x, c.y);
      EXPECT_EQ(dir, c.want[choice]) << c.x << c.y << choice;
      EXPECT_EQ(MapBandDirection(dir, c.x, c.y), choice) << "the way back";
    }
  }
}

TEST(MachineDirections, StartCornerOverBothAxes) {
  struct Case {
    bool x, y;
    int want[6];  // for the pane's choices 0..5
  } const cases[] = {
      {true, false, {0, 0, 1, 2, 3, 4}},
      {false, false, {0, 2, 3, 0, 1, 4}},
      {true, true, {0, 1, 0, 3, 2, 4}},
      {false, true, {0, 3, 2, 1, 0, 4}},
  };
  for (Case const& c : cases)
    for (int choice = 0; choice < 6; ++choice)
      EXPECT_EQ(StartCornerFromChoice(choice, c.x, c.y), c.want[choice])
          << c.x << c.y << choice;
}

}  // namespace
