// What the polylines the clean-up passes make hold: their points once. The
// import runs the passes on everything it read (closing and smoothing are
// on as shipped), and smoothing makes several points of each one it reads,
// so a second copy of them is hundreds of MB on a large drawing.
#include <cmath>
#include <numbers>

#include "cleanup_support.h"
#include "heap_peak.h"

namespace {

class CleanupPointsHeld : public CleanupTest {
 protected:
  enum class Pass { kSmooth, kClose, kFilter };
  Outcome run(Pass pass, const std::vector<Dw_Drawable*>& input) {
    switch (pass) {
      case Pass::kSmooth: return smooth(input);
      case Pass::kClose: return close(input);
      default: return clear(input);
    }
  }
};

// `n` points of an arc of radius r from angle a to b.
Pts arc(int n, double a, double b, double r = 50) {
  Pts p;
  for (int i = 0; i < n; ++i) {
    const double t = a + (b - a) * i / (n - 1);
    p.push_back(P(r * std::cos(t), r * std::sin(t)));
  }
  return p;
}

TEST_F(CleanupPointsHeld, WhatAPassMakesHoldsItsPointsOnce) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    const char* what;
    std::vector<Pts> input;
    Pass pass;
  };
  Pts there_and_back = arc(400'000, 0, pi);
  there_and_back.push_back(there_and_back[there_and_back.size() - 2]);
  const Case cases[] = {
      // A coil of 285 turns in steps of 0.6: smoothing makes several points
      // of each.
      {"smoothing a coil", {arc(150'000, 0, 2 * pi * 285.5)}, Pass::kSmooth},
      {"closing two halves", {arc(200'000, 0, pi), arc(200'000, pi, 2 * pi)}, Pass::kClose},
      {"filtering a retraced end", {there_and_back}, Pass::kFilter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Dw_Drawable*> input;
    for (const Pts& p : c.input) input.push_back(pool.polyline(p));
    heap_peak::Start();
    const Outcome r = run(c.pass, input);
    const std::size_t held = heap_peak::Held();
    ASSERT_EQ(r.added.size(), 1u);
    const std::size_t bytes = contour_points(r.added[0]).size() * sizeof(Gk_Pt);
    ASSERT_GT(bytes, std::size_t{8} << 20) << "too few points to tell one copy from two";
    EXPECT_LT(held, bytes + bytes / 4) << "points held " << double(held) / double(bytes) << " times";
  }
}

}  // namespace
