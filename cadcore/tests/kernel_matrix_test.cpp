// The kernel's exported 4×4 and 3×3 matrices.
#include <gtest/gtest.h>

#include <random>

#include "cadcore/matrices/kernel_matrix.h"

namespace {

constexpr double kK = 2147483647.0;

// The matrix maps a row vector: out.x = x + 5 and w = x + 1. For x = 1, w is 2, so x becomes 6 / 2
// = 3 and y becomes 2 / 2 = 1. When w is 1 no division is done, and when w is at or below eps the
// results stay undivided. A null w pointer is accepted.
TEST(KernelMatrix, TransformDividesOnlyByAUsefulW) {
  Dw_Matrix m;
  m(3, 0) = 5.0;
  m(0, 3) = 1.0;  // w = x + 1
  Dw_Point3D out{};
  double w = 0.0;
  m.transform({1.0, 2.0, 3.0}, out, &w, 1e-9);
  EXPECT_EQ(w, 2.0);
  EXPECT_EQ(out.x, 3.0);  // (1 + 5) / 2
  EXPECT_EQ(out.y, 1.0);
  m.transform({0.0, 2.0, 3.0}, out, &w, 1e-9);  // w == 1: no division
  EXPECT_EQ(out.x, 5.0);
  m.transform({-1.0, 2.0, 3.0}, out, nullptr, 1e-9);  // w = 0 <= eps
  EXPECT_EQ(out.x, 4.0);

  // Here w = 0.5 · 2 + 1 = 2 and is returned, which gives x = (2 + 1) / 2 = 1.5 and y = 4 / 2 = 2.
  Dw_Matrix2D p;
  p(2, 0) = 1.0;
  p(0, 2) = 0.5;
  Dw_Point2D q{};
  EXPECT_EQ(p.transform({2.0, 4.0}, q, 1e-9), 2.0);
  EXPECT_EQ(q.x, 1.5);
  EXPECT_EQ(q.y, 2.0);
}

// Quarter turns put kK in the translation row wherever an axis is flipped. Angles that are not a
// multiple of 90 leave out a plain copy of the input.
TEST(KernelMatrix, QuarterTurnsKeepTheScreenPositive) {
  Dw_Matrix id, out;
  id.rotate(out, 90);
  const double want[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, kK, 0, 0, 1};
  EXPECT_EQ(out, Dw_Matrix(want));
  id.rotate(out, 180);
  EXPECT_EQ(out(0, 0), -1.0);
  EXPECT_EQ(out(1, 1), -1.0);
  EXPECT_EQ(out(3, 0), kK);
  EXPECT_EQ(out(3, 1), kK);
  EXPECT_EQ(out(3, 3), 1.0);
  id.rotate(out, 270);
  EXPECT_EQ(out(0, 1), -1.0);
  EXPECT_EQ(out(1, 0), 1.0);
  EXPECT_EQ(out(3, 1), kK);
  Dw_Matrix odd;
  odd(2, 1) = 0.25;
  odd.rotate(out, 45);
  EXPECT_EQ(out, odd);
}

// is_identity compares exactly, so even 1e-300 off the diagonal fails it. The four fields put 3
// and -4 in the translation row and 2 and 0.5 on the diagonal.
TEST(KernelMatrix, IdentityEqualityAndScalingTransform) {
  Dw_Matrix m;
  EXPECT_TRUE(m.is_identity());
  m(1, 2) = 1e-300;
  EXPECT_FALSE(m.is_identity());
  Dw_Matrix copy;
  copy = m;
  EXPECT_EQ(copy, m);
  copy(0, 0) = 2.0;
  EXPECT_NE(copy, m);
  Dw_Matrix s;
  s *= Dw_Transform{3, -4, 2.0, 0.5};
  EXPECT_EQ(s(3, 0), 3.0);
  EXPECT_EQ(s(3, 1), -4.0);
  EXPECT_EQ(s(0, 0), 2.0);
  EXPECT_EQ(s(1, 1), 0.5);
  EXPECT_EQ(Dw_Matrix2D(), Dw_Matrix2D::kIdentity);
}

// The adjugate times the matrix is the determinant times the identity.
TEST(KernelMatrix, AdjugateIdentities) {
  // A fixed seed makes every run draw the same matrices.
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  for (int trial = 0; trial < 10; ++trial) {
    Dw_Matrix m;
    for (unsigned i = 0; i < 16; ++i) m.elements()[i] = u(rng);
    Dw_Matrix adj;
    m.adjoin(adj);
    double det = 0.0;
    // The determinant is the first row expanded against the first column of the adjugate.
    for (unsigned j = 0; j < 4; ++j) det += m(0, j) * adj(j, 0);
    for (unsigned i = 0; i < 4; ++i) {
      for (unsigned j = 0; j < 4; ++j) {
        double ma = 0.0, am = 0.0;
        for (unsigned k = 0; k < 4; ++k) {
          ma += m(i, k) * adj(k, j);
          am += adj(i, k) * m(k, j);
        }
        EXPECT_NEAR(ma, i == j ? det : 0.0, 1e-11);
        EXPECT_NEAR(am, i == j ? det : 0.0, 1e-11);
      }
    }

    Dw_Matrix2D p;
    for (unsigned r = 0; r < 3; ++r) {
      for (unsigned c = 0; c < 3; ++c) p(r, c) = u(rng);
    }
    Dw_Matrix2D a;
    p.get_adjoint(a);
    const double d = p(0, 0) * a(0, 0) + p(0, 1) * a(1, 0) + p(0, 2) * a(2, 0);
    for (unsigned i = 0; i < 3; ++i) {
      for (unsigned j = 0; j < 3; ++j) {
        double pa = 0.0;
        for (unsigned k = 0; k < 3; ++k) pa += p(i, k) * a(k, j);
        EXPECT_NEAR(pa, i == j ? d : 0.0, 1e-12);
      }
    }
    // adjoin() on a copy returns the same matrix that get_adjoint wrote.
    Dw_Matrix2D q(p);
    EXPECT_EQ(q.adjoin(), a);
  }
}

}  // namespace
