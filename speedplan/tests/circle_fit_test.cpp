// Dense matrix and the least-squares circle fit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "plan_support.h"
#include "speedplan/planner/dense_matrix.h"
#include "speedplan/planner/speedplan.h"

namespace {

// Values fill row by row: value i goes to (i/cols, i%cols). For example, with 3 columns the fifth
// value lands at (1, 1).
DenseMatrix Make(int rows, int cols, std::initializer_list<double> values) {
  DenseMatrix m(rows, cols);
  int i = 0;
  for (double v : values) {
    m.Set(i / cols, i % cols, v);
    ++i;
  }
  return m;
}

// Valid indices run from 0 to one less than the size. Set reports 1 inside that range and 0
// outside it, and a new matrix reads as zeros.
TEST(DenseMatrix, SizesAndBounds) {
  DenseMatrix m(2, 3);
  EXPECT_EQ(m.Rows(), 2);
  EXPECT_EQ(m.Cols(), 3);
  EXPECT_EQ(m.Get(1, 2), 0.0);
  EXPECT_EQ(m.Set(1, 2, 4.5), 1);
  EXPECT_EQ(m.Set(1, 3, 9.0), 0) << "a column equal to the column count is outside";
  EXPECT_EQ(m.Set(2, 0, 9.0), 0);
  EXPECT_EQ(m.Set(-1, 0, 9.0), 0);
  EXPECT_EQ(m.Get(1, 2), 4.5);
  // A negative size is refused with 0 and leaves no storage, so even (0, 0) cannot be written.
  EXPECT_EQ(m.SetSize(-1, 3), 0);
  EXPECT_EQ(m.Set(0, 0, 1.0), 0) << "no storage after a refused size";

  DenseMatrix copy = Make(2, 2, {1, 2, 3, 4});
  DenseMatrix other(copy);
  copy = copy;  // self-assignment keeps the values
  EXPECT_EQ(copy.Get(1, 0), 3);
  EXPECT_EQ(other.Get(1, 1), 4);
}

// Transpose and Multiply size their outputs themselves. Invert reports 1 on success and 0 on a
// singular matrix.
TEST(DenseMatrix, MultiplyTransposeInvert) {
  const DenseMatrix a = Make(2, 3, {1, 2, 3, 4, 5, 6});
  DenseMatrix t, p;
  a.Transpose(t);
  ASSERT_EQ(t.Rows(), 3);
  EXPECT_EQ(t.Get(2, 1), 6);
  a.Multiply(t, p);  // 2×2: [[14, 32], [32, 77]]
  ASSERT_EQ(p.Rows(), 2);
  ASSERT_EQ(p.Cols(), 2);
  EXPECT_EQ(p.Get(0, 0), 14);
  EXPECT_EQ(p.Get(0, 1), 32);
  EXPECT_EQ(p.Get(1, 1), 77);

  DenseMatrix d = Make(2, 2, {2, 0, 0, 4});
  ASSERT_EQ(d.Invert(), 1);
  EXPECT_EQ(d.Get(0, 0), 0.5);
  EXPECT_EQ(d.Get(1, 1), 0.25);
  EXPECT_EQ(d.Get(0, 1), 0.0);

  // A full-pivoting inverse of a matrix that needs row and column swaps.
  const DenseMatrix m = Make(3, 3, {0, 2, 1, 1, 0, 3, 4, 1, 0});
  DenseMatrix inv = m;
  ASSERT_EQ(inv.Invert(), 1);
  DenseMatrix id;
  m.Multiply(inv, id);
  // The product of the matrix and its inverse must match the identity to 1e-12 in every entry.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(id.Get(i, j), i == j ? 1.0 : 0.0, 1e-12);

  // An all-zero middle row makes the matrix singular.
  DenseMatrix singular = Make(3, 3, {1, 2, 3, 0, 0, 0, 4, 5, 6});
  EXPECT_EQ(singular.Invert(), 0);
}

// The points lie exactly on the circle with centre (3, 4) and radius 10. mean coming out as 10
// shows that circle_Err_Data averages the distances to the centre, while stddev and max_abs
// measure the spread about r.
TEST(CircleFit, ExactPointsGiveTheCircle) {
  CSpeedplan planner;
  const plantest::Pts points = plantest::Circle(3, 4, 10, 24, 0.3);
  dpoint2D centre{-1, -1};
  double r = 0;
  ASSERT_TRUE(planner.least_square_circle_fit(points.data(), int(points.size()), centre, r, 0.01));
  EXPECT_NEAR(centre.x, 3, 1e-6);
  EXPECT_NEAR(centre.y, 4, 1e-6);
  EXPECT_NEAR(r, 10, 1e-6);
  double mean, mean_abs, stddev, variance, max_abs = 0;
  planner.circle_Err_Data(points.data(), int(points.size()), centre, r, mean, mean_abs, stddev,
                          variance, max_abs);
  EXPECT_NEAR(mean, 10, 1e-6);
  EXPECT_NEAR(stddev, 0, 1e-6);
  EXPECT_NEAR(max_abs, 0, 1e-6);
}

TEST(CircleFit, SpreadOfNoisyPoints) {
  CSpeedplan planner;
  // The fixed seed makes the noise repeatable. Each radius deviates by at most 0.05, so max_abs up
  // to 0.1 leaves room for fit error on top of the noise.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  plantest::Pts points;
  for (int i = 0; i < 60; ++i) {
    const double t = 2 * M_PI * i / 60, r = 20 + noise(rng);
    points.push_back({-7 + r * std::cos(t), 2 + r * std::sin(t)});
  }
  dpoint2D centre;
  double r = 0;
  ASSERT_TRUE(planner.least_square_circle_fit(points.data(), 60, centre, r, 0.01));
  EXPECT_NEAR(centre.x, -7, 0.05);
  EXPECT_NEAR(r, 20, 0.05);
  double mean, mean_abs, stddev, variance, max_abs = 0;
  planner.circle_Err_Data(points.data(), 60, centre, r, mean, mean_abs, stddev, variance, max_abs);
  EXPECT_GT(stddev, 0.005);
  EXPECT_LT(stddev, 0.05);
  EXPECT_NEAR(variance, stddev * stddev, 1e-15);
  EXPECT_LE(mean_abs, max_abs);
  EXPECT_LE(max_abs, 0.1);
}

TEST(CircleFit, DegenerateInputsFail) {
  CSpeedplan planner;
  // The centre starts at 42 so that any write to it would show.
  dpoint2D centre{42, 42};
  double r = 0;
  // All points in one place: the centre lands on them.
  const plantest::Pts same(5, dpoint2D{1, 1});
  EXPECT_FALSE(planner.least_square_circle_fit(same.data(), 5, centre, r, 0.01));
  // Collinear points have no circle; the normal matrix turns singular or
  // the iteration does not settle.
  const plantest::Pts line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_FALSE(planner.least_square_circle_fit(line.data(), 4, centre, r, 0.01));
  EXPECT_EQ(centre.x, 42) << "the centre is written only on success";
}

}  // namespace
