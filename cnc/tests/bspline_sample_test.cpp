// The B-spline sampling helpers: knots, the basis and the samples' ends.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "cnc/base/bspline_sample.h"
#include "geomkit/splines/spline_ctrl.h"

namespace {

TEST(BsplineSampleTest, ClampedKnots) {
  std::vector<int> x(9, -1);
  ASSERT_TRUE(bspline_knots(4, 4, x));
  EXPECT_EQ(x, (std::vector<int>{-1, 0, 0, 0, 0, 1, 1, 1, 1}));
  std::vector<int> y(11, -1);
  ASSERT_TRUE(bspline_knots(7, 3, y));
  EXPECT_EQ(y, (std::vector<int>{-1, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5}));
  std::vector<int> short_array(8);
  EXPECT_FALSE(bspline_knots(4, 4, short_array));
}

TEST(BsplineSampleTest, TheBasisSumsToOneAndEndsOnTheLastPoint) {
  const int n = 6, k = 3;
  std::vector<int> x(n + k + 1);
  bspline_knots(n, k, x);
  std::vector<double> N(n + 1);
  for (double t : {0.0, 0.5, 1.25, 2.0, 3.9}) {
    ASSERT_TRUE(bspline_basis(k, t, n, x, N));
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += N[i];
    EXPECT_NEAR(sum, 1.0, 1e-12) << t;
  }
  ASSERT_TRUE(bspline_basis(k, x[n + k], n, x, N));
  EXPECT_EQ(N[n], 1.0);
  EXPECT_EQ(N[1], 0.0);
}

TEST(BsplineSampleTest, SamplesRunFromTheFirstToTheLastControlPointAndAdd) {
  const std::vector<dpoint2D> B = {{}, {0, 0}, {10, 20}, {30, 20}, {40, 0}};
  std::vector<dpoint2D> P(9);
  P[1] = {1.0, 1.0};  // the samples are added to what the caller holds
  ASSERT_TRUE(bspline_sample(4, 4, 8, B, P));
  EXPECT_DOUBLE_EQ(P[1].x, 1.0);
  EXPECT_DOUBLE_EQ(P[1].y, 1.0);
  EXPECT_DOUBLE_EQ(P[8].x, 40.0);
  EXPECT_DOUBLE_EQ(P[8].y, 0.0);
  // Four points of order 4 are the Bezier curve: its middle at t = 1/2.
  std::vector<dpoint2D> Q(4);
  ASSERT_TRUE(bspline_sample(4, 4, 3, B, Q));
  EXPECT_NEAR(Q[2].x, (0 + 3 * 10 + 3 * 30 + 40) / 8.0, 1e-12);
  EXPECT_NEAR(Q[2].y, (3 * 20 + 3 * 20) / 8.0, 1e-12);
}

TEST(BsplineSampleTest, ShortArraysAndBadCountsWriteNothing) {
  const std::vector<dpoint2D> B = {{}, {0, 0}, {1, 1}};
  std::vector<dpoint2D> P(3);
  EXPECT_FALSE(bspline_sample(3, 2, 2, B, P)) << "three control points in a two-point array";
  EXPECT_FALSE(bspline_sample(2, 2, 3, B, P)) << "three samples in a two-sample array";
  EXPECT_FALSE(bspline_sample(2, 0, 2, B, P));
  EXPECT_FALSE(bspline_sample(2, 2, 0, B, P));
  EXPECT_EQ(P[1].x, 0.0);
  EXPECT_EQ(P[2].x, 0.0);
  std::vector<dpoint2D> one(2);
  EXPECT_TRUE(bspline_sample(2, 2, 1, B, one));
  EXPECT_EQ(one[1].x, 0.0) << "one sample is the start";
}

// The geometry library's evaluator runs the whole recursion over every
// basis value at every sample; the sampler works only the values of the
// knot span that holds the sample, and must give the same numbers.
TEST(BsplineSampleTest, SamplesEqualTheFullRecursionBitForBit) {
  std::mt19937 rng(7101);
  std::uniform_real_distribution<double> coord(-50, 50);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(rng() % 40);
    const int k = 1 + static_cast<int>(rng() % 6);  // above n too
    const int m = 1 + static_cast<int>(rng() % 200);
    std::vector<dpoint2D> B(static_cast<std::size_t>(n) + 1);
    std::vector<Gk_Pt> control(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
      B[static_cast<std::size_t>(i)] = dpoint2D(coord(rng), coord(rng));
      control[static_cast<std::size_t>(i)] =
          Gk_Pt(B[static_cast<std::size_t>(i)].x, B[static_cast<std::size_t>(i)].y, 0);
    }
    std::vector<dpoint2D> P(static_cast<std::size_t>(m) + 1);
    ASSERT_TRUE(bspline_sample(n, k, m, B, P));
    std::vector<Gk_Pt> full(static_cast<std::size_t>(m) + 1);
    CSpline_Ctrl().bspline2D(n, k, m, control.data(), full.data());
    for (int s = 1; s <= m; ++s) {
      ASSERT_EQ(P[static_cast<std::size_t>(s)].x, full[static_cast<std::size_t>(s)].x())
          << "n " << n << " k " << k << " m " << m << " sample " << s;
      ASSERT_EQ(P[static_cast<std::size_t>(s)].y, full[static_cast<std::size_t>(s)].y());
    }
  }
}

}  // namespace
