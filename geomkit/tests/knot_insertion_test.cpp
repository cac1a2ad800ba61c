// Knot insertion at the end of the stored knots: in the last span of a
// clamped curve the new knots go after the last stored one; only a periodic
// vector wraps a place past its end back into the period.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/nurbs.h"

namespace {

using curvetest::make_curve;

// Samples n + 1 points evenly over the whole parameter range, both ends included; each evaluation
// must succeed.
std::vector<CPoint3> sample_curve(const CCurve& c, int n) {
  std::vector<CPoint3> out;
  for (int i = 0; i <= n; ++i) {
    CPoint3 p;
    const double t = c.start_param() + (c.end_param() - c.start_param()) * i / n;
    EXPECT_EQ(c.eval_point(t, p), kCurveOk);
    out.push_back(p);
  }
  return out;
}

// Only the stored knots, not the values knot() extends past them.
std::vector<double> stored_knots(const CKnotVector& k) {
  std::vector<double> out;
  for (int i = 0; i < k.count(); ++i) out.push_back(k[i]);
  return out;
}

// Only the multiplicity is kept; first and last are discarded.
int multiplicity_at(const CKnotVector& k, double t) {
  int first = 0, last = 0, mult = 0;
  EXPECT_EQ(k.multiplicity(t, first, last, mult), kCurveOk);
  return mult;
}

TEST(KnotInsertion, CopiesGoAfterTheRunInsideTheStoredPeriod) {
  struct Case {
    const char* what;
    std::vector<double> stored;
    double length;
    double t;
    int k;
    int index;
    int n;
    std::vector<double> after;
  };
  // A periodic vector of period 8. −0.5 wraps to 7.5, and 8.0 and 8.5 wrap to 0 and 0.5 and go in
  // at index 1.
  const std::vector<double> ring = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<Case> cases = {
      {"clamped, inside the last span",
       {0, 0, 0, 0, 1, 2},
       3.0,
       2.5,
       0,
       6,
       3,
       {0, 0, 0, 0, 1, 2, 2.5, 2.5, 2.5}},
      {"clamped, at the last inner knot",
       {0, 0, 0, 0, 1, 2},
       3.0,
       2.0,
       1,
       6,
       1,
       {0, 0, 0, 0, 1, 2, 2}},
      {"clamped, inner span",
       {0, 0, 0, 0, 1, 2},
       3.0,
       1.5,
       0,
       5,
       3,
       {0, 0, 0, 0, 1, 1.5, 1.5, 1.5, 2}},
      {"periodic, inside the last span",
       ring,
       8.0,
       7.5,
       1,
       8,
       2,
       {0, 1, 2, 3, 4, 5, 6, 7, 7.5, 7.5}},
      {"periodic, at the last stored knot",
       ring,
       8.0,
       7.0,
       0,
       8,
       2,
       {0, 1, 2, 3, 4, 5, 6, 7, 7, 7}},
      {"periodic, one period below", ring, 8.0, -0.5, 2, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7, 7.5}},
      {"periodic, at the seam", ring, 8.0, 8.0, 1, 1, 1, {0, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"periodic, past the seam", ring, 8.0, 8.5, 2, 1, 1, {0, 0.5, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int s = 0;
    // Built with degree 3; s receives the constructor's status.
    CKnotVector k(3, static_cast<int>(c.stored.size()), s);
    for (size_t i = 0; i < c.stored.size(); ++i) k.set_knot(static_cast<int>(i), c.stored[i]);
    // The length is where the clamped vectors' repeated end knots go, 3.0 here, and the ring's
    // period, 8.0.
    k.set_length(c.length);
    ASSERT_EQ(k.validate(), kCurveOk);
    // A copy of the case's t, since insertion_count takes t by reference.
    double t = c.t;
    int index = -1, n = -1;
    ASSERT_EQ(k.insertion_count(t, c.k, index, n), kCurveOk);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(stored_knots(k), c.after);
    // Insertion changes the stored knots but never the length.
    EXPECT_EQ(k.length(), c.length);
    EXPECT_EQ(k.validate(), kCurveOk);
  }
}

// Clamped curves of degrees 1 to 5, polynomial and rational: insertion in
// the last span and at the last inner knot raises the multiplicity to
// p − k there and leaves the curve where it was.
TEST(KnotInsertion, LastSpanOfAClampedCurveKeepsTheCurve) {
  // A fixed seed, so each run draws the same curves.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(-5.0, 5.0);
  std::uniform_real_distribution<double> weight(0.3, 3.0);
  for (int p = 1; p <= 5; ++p) {
    for (bool rational : {false, true}) {
      // For p = 3 this is 6 control points.
      const int count = p + 3;  // inner knots 1 and 2, the last span [2, 3]
      std::vector<CPoint3> ctrl;
      std::vector<double> w;
      for (int i = 0; i < count; ++i) {
        ctrl.push_back({coord(rng), coord(rng), coord(rng)});
        if (rational) w.push_back(weight(rng));
      }
      auto curve = make_curve(p, curvetest::clamped_uniform(p, count), ctrl, w);
      const auto before = sample_curve(*curve, 60);
      for (double t : {2.2, 2.9, 2.0}) {
        for (int k = 0; k < p; ++k) {
          SCOPED_TRACE(::testing::Message()
                       << "p=" << p << " rational=" << rational << " t=" << t << " k=" << k);
          const int had = multiplicity_at(*curve->knots(), t);
          // The copies needed are p − had − k, and none when that is not positive. For p = 3, t =
          // 2.0 has had = 1, so k = 1 needs one copy; t = 2.2 with k = 0 needs three.
          const int want = p - had - k > 0 ? p - had - k : 0;
          // Each insertion works on a fresh clone, so every case starts from the untouched curve.
          // The static_cast relies on the clone being a CNURBS.
          auto copy = std::unique_ptr<CCurve>(curve->clone());
          auto* nurbs = static_cast<CNURBS*>(copy.get());
          int index = 0, n = 0;
          ASSERT_EQ(nurbs->insert_knot(t, k, index, n), kCurveOk);
          EXPECT_EQ(n, want);
          // Each inserted knot adds one control point; the parameter range stays [0, 3].
          EXPECT_EQ(nurbs->control_count(), count + want);
          EXPECT_EQ(nurbs->start_param(), 0.0);
          EXPECT_EQ(nurbs->end_param(), 3.0);
          // When nothing was inserted, the multiplicity at t was already p − k or more, so it is
          // left unchecked.
          if (want > 0) {
            EXPECT_EQ(multiplicity_at(*nurbs->knots(), t), p - k);
          }
          const auto after = sample_curve(*nurbs, 60);
          // The 61 samples must match to 1e-9, showing the insertion left the curve's shape alone.
          for (size_t i = 0; i < before.size(); ++i)
            curvetest::expect_point(after[i], before[i], 1e-9);
        }
      }
    }
  }
}

// The same on a periodic cubic: the last span and the parameters one
// period away land at the end of the stored knots, the seam at its start.
TEST(KnotInsertion, LastSpanOfAPeriodicCurveKeepsTheCurve) {
  // Eight control points on an ellipse with half-axes 3 and 1; with uniform knots 0 to 8, the
  // curve must come out periodic.
  std::vector<CPoint3> ctrl;
  for (int i = 0; i < 8; ++i)
    ctrl.push_back({3.0 * std::cos(i * M_PI / 4), std::sin(i * M_PI / 4), 0});
  std::vector<double> knots;
  for (int i = 0; i <= 8; ++i) knots.push_back(i);
  auto curve = make_curve(3, knots, ctrl);
  ASSERT_NE(curve->period(), 0.0);
  const auto before = sample_curve(*curve, 64);
  for (double t : {7.0, 7.5, -0.5, 8.0, 8.5}) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(::testing::Message() << "t=" << t << " k=" << k);
      // Only 7.0 and 8.0 fall on a stored knot (8.0 on the seam knot 0), each of multiplicity one;
      // the others fall between knots.
      const int had = t == 7.0 || t == 8.0 ? 1 : 0;
      auto copy = std::unique_ptr<CCurve>(curve->clone());
      auto* nurbs = static_cast<CNURBS*>(copy.get());
      int index = 0, n = 0;
      ASSERT_EQ(nurbs->insert_knot(t, k, index, n), kCurveOk);
      const int want = 3 - had - k > 0 ? 3 - had - k : 0;
      EXPECT_EQ(n, want);
      EXPECT_EQ(nurbs->control_count(), 8 + want);
      EXPECT_EQ(nurbs->start_param(), 0.0);
      EXPECT_EQ(nurbs->end_param(), 8.0);
      if (want > 0) {
        EXPECT_EQ(multiplicity_at(*nurbs->knots(), t), 3 - k);
      }
      const auto after = sample_curve(*nurbs, 64);
      for (size_t i = 0; i < before.size(); ++i) curvetest::expect_point(after[i], before[i], 1e-9);
    }
  }
}

}  // namespace
