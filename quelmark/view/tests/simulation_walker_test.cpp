// The pen of the job simulation: how far a tick takes it over the recorded
// path, which pen each stroke gets and the pauses of the records passed.
#include <gtest/gtest.h>

#include "view/simulation/simulation_walker.h"

namespace {

void ExpectAt(const Gk_Pt& p, double x, double y) {
  EXPECT_DOUBLE_EQ(p.x(), x);
  EXPECT_DOUBLE_EQ(p.y(), y);
}

JobSimPoint Rec(int laser, double x, double y, int wait = 0) {
  return {static_cast<std::uint8_t>(laser), Gk_Pt(x, y, 0), wait};
}

TEST(SimulationWalker, EachTickMovesTheStepOverAsManyRecordsAsItTakes) {
  // 10 mm travel, then three 20 mm burns, the second with a wait of 50.
  SimulationWalker w({Rec(0, 0, 0), Rec(1, 10, 0), Rec(1, 30, 0, 50), Rec(1, 30, 20), Rec(0, 10, 20)});
  struct Tick {
    double step;
    std::size_t strokes;  // drawn by this tick
    Gk_Pt at;             // the pen afterwards
    double pause;
  };
  const std::vector<Tick> ticks = {
      {5, 1, {5, 0, 0}, 0},             // inside the first segment
      {100, 4, {10, 20, 0}, 50 * 4.0 / 100},  // the rest of it and three more, one waiting
  };
  std::size_t drawn = 0;
  std::vector<SimulationStroke> strokes;
  for (const Tick& t : ticks) {
    EXPECT_DOUBLE_EQ(w.Tick(t.step, strokes), t.pause);
    EXPECT_EQ(strokes.size() - drawn, t.strokes);
    drawn = strokes.size();
    ExpectAt(w.Position(), t.at.x(), t.at.y());
  }
  EXPECT_TRUE(w.Done());
  // Pens: the first two strokes travel, the burns are red.
  ASSERT_EQ(strokes.size(), 5u);
  EXPECT_FALSE(strokes[0].laser);
  EXPECT_FALSE(strokes[1].laser);
  EXPECT_TRUE(strokes[2].laser);
  EXPECT_TRUE(strokes[3].laser);
  EXPECT_TRUE(strokes[4].laser);
  ExpectAt(strokes[1].from, 5, 0);
  ExpectAt(strokes[4].to, 10, 20);
  // Nothing more to draw.
  EXPECT_EQ(w.Tick(5, strokes), 0.0);
  EXPECT_EQ(strokes.size(), 5u);
}

TEST(SimulationWalker, APathOfOneRecordDrawsNothing) {
  SimulationWalker one({Rec(1, 3, 4)});
  EXPECT_TRUE(one.Done());
  std::vector<SimulationStroke> strokes;
  one.Tick(5, strokes);
  EXPECT_TRUE(strokes.empty());
  EXPECT_TRUE(SimulationWalker({}).Done());
}

TEST(SimulationWalker, AStepBelowOneMillimetreStillMoves) {
  SimulationWalker w({Rec(1, 0, 0), Rec(0, 3, 0)});
  std::vector<SimulationStroke> strokes;
  w.Tick(0, strokes);
  ExpectAt(w.Position(), 1, 0);
}

}  // namespace
