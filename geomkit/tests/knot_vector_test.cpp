// Knot vectors and the B-spline basis, against scipy's values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "curve_test_util.h"
#include "geomkit/curves/knot_vector.h"

namespace {

// Builds a vector of degree p from the stored knots and length L and expects it to validate.
std::unique_ptr<CKnotVector> knots_of(int p, std::initializer_list<double> stored, double L) {
  int s = 0;
  auto k = std::make_unique<CKnotVector>(p, static_cast<int>(stored.size()), s);
  int i = 0;
  for (double u : stored) k->set_knot(i++, u);
  k->set_length(L);
  EXPECT_EQ(k->validate(), kCurveOk);
  return k;
}

TEST(KnotVector, ClampedVectorExtendsByRepeatingItsEnd) {
  auto k = knots_of(3, {0, 0, 0, 0, 1, 2}, 3.0);
  EXPECT_FALSE(k->is_periodic());
  const double expected[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 4};
  // Past the stored knots the vector repeats the length 3 four times, at indices 6 to 9, and index
  // 10 reads 4.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(k->knot(i), expected[i]) << i;
  double lo, hi, period;
  k->range(lo, hi, period);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 3.0);
  EXPECT_EQ(period, 0.0);
  int span = -1;
  ASSERT_EQ(k->find_span(3.0, span), kCurveOk);
  // At the end parameter 3 the span is 5, the last non-empty span [2, 3], and all the basis weight
  // is on the last function.
  EXPECT_EQ(span, 5);
  double n[4];
  k->basis(span, 3.0, n);
  EXPECT_EQ(n[0], 0.0);
  EXPECT_EQ(n[1], 0.0);
  EXPECT_EQ(n[2], 0.0);
  EXPECT_EQ(n[3], 1.0);
  ASSERT_EQ(k->find_span(0.0, span), kCurveOk);
  EXPECT_EQ(span, 3);  // empty spans are skipped
}

// Stored knots 0 to 3 with length 4 extend by whole periods, so knot(−1) is −1 and knot(9) is 9.
TEST(KnotVector, PeriodicVectorWrapsAtMostEightPeriods) {
  auto k = knots_of(3, {0, 1, 2, 3}, 4.0);
  EXPECT_TRUE(k->is_periodic());
  EXPECT_EQ(k->knot(-1), -1.0);
  EXPECT_EQ(k->knot(9), 9.0);
  int span = -1;
  ASSERT_EQ(k->find_span(4.5, span), kCurveOk);
  EXPECT_EQ(span, 4);
  ASSERT_EQ(k->find_span(-0.5, span), kCurveOk);
  EXPECT_EQ(span, -1);
  // 36.5 is nine periods out and fails with −1.
  EXPECT_EQ(k->find_span(4.0 * 9 + 0.5, span), -1);
}

TEST(KnotVector, ValidationSnapsRunsAndRejectsBadVectors) {
  int s = 0;
  CKnotVector k(2, 4, s);
  k.set_knot(0, 0.0);
  k.set_knot(1, 1.0);
  // 5e-10 above the knot before it, so validation makes the two equal.
  k.set_knot(2, 1.0 + 5e-10);
  k.set_knot(3, 2.0);
  k.set_length(3.0);
  ASSERT_EQ(k.validate(), kCurveOk);
  EXPECT_EQ(k[2], k[1]);
  k.set_knot(3, 0.5);  // decreasing
  EXPECT_EQ(k.validate(), kCurveBadKnots);
  k.set_knot(3, 2.0);
  k.set_length(1.5);  // the period does not cover the last knot
  EXPECT_EQ(k.validate(), kCurveBadKnots);

  // At degree 3, 1641 knots are refused and 1640 accepted, and degree 10 is refused. A full vector
  // then refuses one more copy with kCurveKnotLimit and a negative count with kCurveBadKnots.
  CKnotVector too_many(3, 1641, s);
  EXPECT_EQ(s, kCurveBadKnots);
  CKnotVector bad_degree(10, 4, s);
  EXPECT_EQ(s, kCurveBadKnots);
  CKnotVector full(3, 1640, s);
  ASSERT_EQ(s, kCurveOk);
  EXPECT_EQ(full.insert_copies(1.0, 0, 1), kCurveKnotLimit);
  EXPECT_EQ(full.insert_copies(1.0, 0, -1), kCurveBadKnots);
}

TEST(KnotVector, MultiplicityInsertionBreaksAndReversal) {
  auto k = knots_of(3, {0, 0, 0, 0, 1, 1, 2}, 3.0);
  double t = 1.0 + 4e-10;
  int first = 0, last = 0, mult = 0;
  // t is snapped in place to 1.0. The two 1s sit at indices 4 and 5, reported as first 4 and last
  // 6.
  ASSERT_EQ(k->multiplicity(t, first, last, mult), kCurveOk);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(mult, 2);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 6);
  int index = 0, n = 0;
  t = 1.0;
  // Degree 3, multiplicity 2 and k 0 need 3 − 2 − 0 = 1 copy, which goes in at index 6 and takes
  // the count from 7 to 8.
  ASSERT_EQ(k->insertion_count(t, 0, index, n), kCurveOk);  // C0: one more copy
  EXPECT_EQ(n, 1);
  EXPECT_EQ(index, 6);
  EXPECT_EQ(k->count(), 8);

  CRealArray* breaks = nullptr;
  // With the joint at 1 now of multiplicity 3, breaks reports 0, 1 and 3. The caller owns the
  // returned array and deletes it.
  ASSERT_EQ(k->breaks(0.0, 3.0, 1, breaks), kCurveOk);
  ASSERT_EQ(breaks->count(), 3);  // start, the C0 joint, end
  EXPECT_EQ((*breaks)[1], 1.0);
  delete breaks;

  auto r = knots_of(2, {0, 0, 0, 1, 3}, 4.0);
  // Reversal takes each knot u to 4 − u across the extended vector and flips the order, so this
  // vector maps to itself.
  r->reverse_in_place();
  const double mirrored[] = {0, 0, 0, 1, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ((*r)[i], mirrored[i]);
  auto u = knots_of(2, {0, 0, 0, 1, 2.5}, 4.0);
  u->reverse_in_place();
  // Here the knots 1 and 2.5 become 3 and 1.5, in flipped order.
  EXPECT_EQ((*u)[3], 1.5);
  EXPECT_EQ((*u)[4], 3.0);

  // The buffer is sized by write_size; write moves the cursor on by 8 bytes for each of the 5
  // knots plus 16.
  std::vector<unsigned char> bytes(static_cast<size_t>(u->write_size()));
  CWriteCursor cursor{bytes.data()};
  u->write(cursor);
  EXPECT_EQ(cursor.p - bytes.data(), 8 * 5 + 16);
}

// Basis values and first and second derivatives of degrees 1 to 5 on clamped
// and periodic vectors (periodic parameters up to two periods away).
TEST(KnotVector, BasisMatchesScipyReference) {
  // Each row gives degree, knot count, the knots, the length, t and the expected span, then p + 1
  // values each for the basis and its first and second derivatives.
  const auto rows = curvetest::read_table("basis.txt");
  ASSERT_GE(rows.size(), 90u);
  for (auto row : rows) {
    const int p = row.next_int();
    const int m = row.next_int();
    int s = 0;
    CKnotVector k(p, m, s);
    for (int i = 0; i < m; ++i) k.set_knot(i, row.next());
    k.set_length(row.next());
    ASSERT_EQ(k.validate(), kCurveOk);
    const double t = row.next();
    const int want_span = row.next_int();
    int span = 0;
    ASSERT_EQ(k.find_span(t, span), kCurveOk);
    ASSERT_EQ(span, want_span) << "p=" << p << " t=" << t;
    double n[10], dn[10], d2n[10];
    k.basis(span, t, n, dn, d2n);
    for (int order = 0; order < 3; ++order) {
      const double* got = order == 0 ? n : (order == 1 ? dn : d2n);
      for (int j = 0; j <= p; ++j) {
        // The tolerance is 1e-12 absolute for values up to 1 in magnitude and relative above that.
        const double want = row.next();
        EXPECT_NEAR(got[j], want, 1e-12 * std::fmax(1.0, std::fabs(want)))
            << "p=" << p << " t=" << t << " order " << order << " j=" << j;
      }
    }
  }
}

}  // namespace
