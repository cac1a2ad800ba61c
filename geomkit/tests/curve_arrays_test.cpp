// Arrays, matrices and maps of the curve library.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "geomkit/curves/curve_arrays.h"
#include "geomkit/curves/curve_maps.h"
#include "geomkit/curves/curve_matrices.h"

namespace {

// Appends in the given order, with no sorting.
void fill(CRealArray& a, std::initializer_list<double> v) {
  for (double x : v) a.append(x);
}

TEST(CurveRealArray, FindAndSortedInsertKeepOrderAndMergeWithinTolerance) {
  CRealArray a;
  fill(a, {0.0, 1.0, 2.0});
  int index = 99;
  // 1.0000000005 is within 1e-9 of 1.0, so it merges with that entry. The count stays 3 and index
  // points at the existing entry.
  EXPECT_EQ(a.insert_sorted(1.0000000005, 1e-9, index), kCurveOk);
  EXPECT_EQ(a.count(), 3);
  EXPECT_EQ(index, 1);
  // 1.5 is new and goes between 1.0 and 2.0, at index 2.
  EXPECT_EQ(a.insert_sorted(1.5, 1e-9, index), kCurveOk);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(a.count(), 4);
  EXPECT_DOUBLE_EQ(a[2], 1.5);

  CRealArray b;
  fill(b, {0.0, 1.0});
  // find returns 0 for a value that matches no entry. index is then the entry below the value, or
  // -1 when the value is below the first entry.
  EXPECT_EQ(b.find(-1.0, 1e-9, index), 0);
  EXPECT_EQ(index, -1);
  // 0.7 lies between entries 0 and 1, so index is 0.
  EXPECT_EQ(b.find(0.7, 1e-9, index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(b.search(0.7, 0, 1), 0);
}

TEST(CurveRealArray, RemoveRefusesRangesOutsideTheArray) {
  CRealArray a;
  fill(a, {1, 2, 3, 4});
  // remove(start, n) refuses a start of 3 with 2 entries to take from a 4-entry array. It also
  // refuses a negative start. Both leave the array untouched.
  EXPECT_EQ(a.remove(3, 2), -1);  // would run past the end
  EXPECT_EQ(a.remove(-1, 1), -1);
  EXPECT_EQ(a.count(), 4);
  // Removing entries 1 and 2 leaves {1, 4} and returns the number removed.
  EXPECT_EQ(a.remove(1, 2), 2);
  EXPECT_DOUBLE_EQ(a[1], 4.0);
  EXPECT_EQ(a.remove(0, 5), 0);  // n >= count empties
  EXPECT_EQ(a.count(), 0);
  // Emptying the array also releases its storage.
  EXPECT_EQ(a.capacity(), 0);
}

TEST(CurvePointArray, CyclicIndexesRemoveAcrossTheEndAndWrite) {
  int s = 0;
  // Five points; indexes wrap modulo the count.
  CPointArray a(5, 4, s);
  ASSERT_EQ(s, kCurveOk);
  for (int i = 0; i < 5; ++i) a.set_point(i, {double(i), 0, 0});
  // -1 wraps to the last point, 4; 7 wraps to 7 mod 5 = 2.
  EXPECT_EQ(a.point(-1).x, 4.0);
  EXPECT_EQ(a.point(7).x, 2.0);
  // The removal wraps across the end, so each end loses a point and 1, 2, 3 remain.
  a.remove(4, 2);  // points 4 and 0
  ASSERT_EQ(a.count(), 3);
  EXPECT_EQ(a.point(0).x, 1.0);
  EXPECT_EQ(a.point(2).x, 3.0);
  // Rotating by one makes the old point 1 the first: 2, 3, 1.
  a.rotate(1);
  EXPECT_EQ(a.point(0).x, 2.0);
  EXPECT_EQ(a.remove_range(2, 2), kCurveBadArgument);

  // The buffer is sized by write_size, and the cursor must stop exactly at its end.
  std::vector<unsigned char> bytes(static_cast<size_t>(a.write_size()));
  CWriteCursor cursor{bytes.data()};
  a.write(cursor);
  EXPECT_EQ(cursor.p, bytes.data() + bytes.size());
  EXPECT_EQ(bytes[0], 3);  // count, little-endian
  // A 4-byte count, then three doubles (24 bytes) for each point: 4 + 72 = 76 bytes.
  EXPECT_EQ(bytes.size(), 4u + 24u * 3u);
}

TEST(CurveBandMatrix, StorageAndOrderLimit) {
  int s = 0;
  CBandMatrix m(3, 5, s);
  ASSERT_EQ(s, kCurveOk);
  // The requested half bandwidth of 5 is cut to n - 1 = 2 for a 3 by 3 matrix.
  EXPECT_EQ(m.half_bandwidth(), 2);
  // The number of stored cells is (2w + 1)n − w(w + 1): 5·3 − 6 = 9, which is the full matrix
  // here.
  EXPECT_EQ(m.stored_count(), 9);
  CBandMatrix big(1640, 3, s);
  // The same rule with n = 1640 and w = 3 gives 7·1640 − 12 = 11468, which the expected expression
  // also equals.
  EXPECT_EQ(big.stored_count(), 4 * (2 * 1640 - 3) - 1640);
}

TEST(CurveBandMatrix, CellsOutsideTheBandAreNotSharedAndAWriteThereIsRefused) {
  int s = 0;
  CBandMatrix m(5, 1, s);
  for (int i = 0; i < 5; ++i) m.element(i, i) = 4.0;
  // Reading outside the band always gives zero.
  EXPECT_EQ(m.element(0, 3), 0.0);
  m.element(0, 3) = 7.0;            // a write outside the band ...
  EXPECT_EQ(m.element(4, 0), 0.0);  // ... does not show up elsewhere
  EXPECT_EQ(m.value(0, 3), 0.0);
  m.element(1, 4) = 2.0;
  // After nonzero writes outside the band, factor refuses rather than solving as if those values
  // had been kept.
  EXPECT_EQ(m.factor(), kCurveBadArgument);  // nor does the matrix solve as if kept
}

TEST(CurveBandMatrix, ZeroOrTinyPivotsFailToFactor) {
  int s = 0;
  CBandMatrix zero_first(3, 1, s);
  zero_first.element(0, 1) = 1.0;
  zero_first.element(1, 0) = 1.0;
  zero_first.element(1, 1) = 1.0;
  zero_first.element(2, 2) = 1.0;
  // The matrix is nonsingular, but its first pivot is zero. Factoring fails, so no rows are
  // exchanged to find another pivot.
  EXPECT_EQ(zero_first.factor(), -1);
  CBandMatrix tiny(1, 0, s);
  tiny.element(0, 0) = 1e-10;
  // A pivot of 1e-10 is too small to divide by.
  EXPECT_EQ(tiny.factor(), -1);
  CDenseMatrix dense(2, s);
  dense.element(0, 0) = 1.0;
  dense.element(0, 1) = 2.0;
  dense.element(1, 0) = 2.0;
  dense.element(1, 1) = 4.0;
  // The rows (1,2) and (2,4) are proportional, so the dense matrix is singular.
  EXPECT_EQ(dense.factor(), -1);
}

// Band, bordered and dense solves of the same random diagonally dominant
// systems agree with the right-hand side they were made from.
TEST(CurveMatrices, BandBorderedAndDenseSolvesReproduceKnownSolutions) {
  // A fixed seed keeps the twenty systems the same on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    // n runs from 6 to 12; the band width w and border size k each run from 1 to 3.
    const int n = 6 + trial % 7;
    const int w = 1 + trial % 3;
    const int k = 1 + trial % 3;
    const int total = n + k;
    std::vector<std::vector<double>> a(total, std::vector<double>(total, 0.0));
    for (int i = 0; i < total; ++i) {
      for (int j = 0; j < total; ++j) {
        // Inside the leading n by n block, only cells within w of the diagonal are set. The border
        // rows and columns are filled in full.
        const bool band = i < n && j < n && std::abs(i - j) <= w;
        if (band || i >= n || j >= n) a[i][j] = u(rng);
      }
      // The diagonal is drawn from [7, 9], while every other entry lies in [-1, 1].
      a[i][i] = 8.0 + u(rng);
    }
    std::vector<double> x(total);
    for (double& v : x) v = u(rng);
    int s = 0;
    CBandMatrix band(n, w, s);
    // The bordered matrix adds k rows and columns to band, and its band part is written through
    // bordered.
    CBorderedMatrix bordered(&band, k, s);
    CDenseMatrix dense(total, s);
    CPointArray rhs(total, 4, s);
    for (int i = 0; i < total; ++i) {
      double b = 0.0;
      for (int j = 0; j < total; ++j) {
        b += a[i][j] * x[j];
        // Only nonzero cells are written. That way the band never receives a write outside its
        // band, which factor would refuse.
        if (a[i][j] != 0.0) {
          bordered.element(i, j) = a[i][j];
          dense.element(i, j) = a[i][j];
        }
      }
      // Three right-hand sides are solved at once, one per coordinate: b, 2b and -b. Their
      // solutions are x, 2x and -x.
      rhs.data()[i] = {b, 2.0 * b, -b};
    }
    int ps = 0;
    // A copy for the dense solve, because solve_points leaves the solution in its argument.
    CPointArray rhs2(rhs, ps);
    ASSERT_EQ(bordered.factor(), kCurveOk);
    ASSERT_EQ(bordered.solve_points(rhs), kCurveOk);
    ASSERT_EQ(dense.factor(), kCurveOk);
    ASSERT_EQ(dense.solve_points(rhs2), kCurveOk);
    for (int i = 0; i < total; ++i) {
      EXPECT_NEAR(rhs.data()[i].x, x[i], 1e-12) << "trial " << trial;
      EXPECT_NEAR(rhs.data()[i].y, 2.0 * x[i], 1e-12);
      EXPECT_NEAR(rhs2.data()[i].z, -x[i], 1e-12);
    }
  }
}

TEST(CurveAffineMap, InverseUndoesTheMapAndSingularMatricesAreRefused) {
  CAffineMap a;
  const double m[9] = {2, 1, 0, -1, 3, 0.5, 0, 0.25, 1};
  std::copy(m, m + 9, a.m);
  a.t[0] = 5;
  a.t[1] = -2;
  a.t[2] = 1;
  CAffineMap inv;
  // Mapping p forward with a and then back with its inverse must return p.
  ASSERT_EQ(inv.invert_from(a), kCurveOk);
  const CPoint3 p{0.3, -1.7, 2.2};
  const CPoint3 back = inv.map_point(a.map_point(p));
  EXPECT_NEAR(back.x, p.x, 1e-12);
  EXPECT_NEAR(back.y, p.y, 1e-12);
  EXPECT_NEAR(back.z, p.z, 1e-12);

  CAffineMap singular;
  singular.m[4] = 0.0;
  // A zero in m[4] makes the map singular, and inversion reports a tiny divisor.
  EXPECT_EQ(inv.invert_from(singular), kCurveTinyDivisor);
  int s = 0;
  CPointArray in(3, 4, s), out(2, 4, s);
  // Input and output arrays of different counts, 3 and 2, are refused.
  EXPECT_EQ(a.map_points(in, out), kCurveBadArgument);
}

}  // namespace
