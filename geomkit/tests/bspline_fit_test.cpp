// The interactive cubic B-spline fit: knot updates while picking, the three
// end conditions against scipy, and the sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_test_util.h"
#include "geomkit/curves/bspline_fit.h"

namespace {

// The fit's curve at t from its control points and knots.
Gk_Pt fit_point(const CBSpline_fit& fit, double t) {
  const auto& k = fit.knots();
  int span = 3;
  while (span + 1 < fit.GetControlCount() && k[span + 1] <= t) ++span;
  double x = 0.0, y = 0.0;
  for (int i = span - 3; i <= span; ++i) {
    const double w = fit.Base(i, 4, t);
    x += w * fit.control_points()[i].x();
    y += w * fit.control_points()[i].y();
  }
  return {x, y, 0.0};
}

// Zero end tangents, natural ends and not-a-knot ends reproduce scipy's
// interpolating splines over the same chord-length parameters.
TEST(BSplineFit, EndConditionsMatchScipy) {
  const auto rows = curvetest::read_table("interactive_fit.txt");
  ASSERT_EQ(rows.size(), 9u);
  for (auto row : rows) {
    const int type = row.next_int();
    const int n = row.next_int();
    std::vector<Gk_Pt> pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(row.next(), row.next(), 0.0);
    CBSpline_fit fit(type);
    fit.SetFitPts(pts.data(), n);
    fit.Calc_knot();
    EXPECT_EQ(fit.GetControlCount(), n + 2);
    ASSERT_TRUE(fit.GetControlPt()) << "type " << type;
    for (int i = 0; i < 21; ++i) {
      const double t = row.next();
      const Gk_Pt want(row.next(), row.next(), 0.0);
      const Gk_Pt got = i == 20 ? fit.control_points().back() : fit_point(fit, t);
      EXPECT_NEAR(got.x(), want.x(), 1e-9) << "type " << type << " t " << t;
      EXPECT_NEAR(got.y(), want.y(), 1e-9) << "type " << type << " t " << t;
    }
  }
}

// Adding, moving and removing the last point keeps the knots equal to those
// computed from scratch for the same points, for each end condition.
TEST(BSplineFit, KnotUpdatesFollowThePickedPoints) {
  const std::vector<Gk_Pt> picks = {{0, 0, 0}, {3, 4, 0}, {6, 4, 0}, {9, 0, 0}, {12, 5, 0}};
  for (int type : {0, 1, 2}) {
    CBSpline_fit live(type);
    for (size_t i = 0; i < picks.size(); ++i) {
      live.AddPoint(picks[i]);
      CBSpline_fit scratch(type);
      scratch.SetFitPts(picks.data(), static_cast<long>(i + 1));
      scratch.Calc_knot();
      EXPECT_EQ(live.knots(), scratch.knots()) << "type " << type << " after add " << i;
      EXPECT_EQ(live.GetControlCount(), scratch.GetControlCount());
    }
    const auto before = live.knots();
    live.MovePoint({12, 9, 0});  // the last chord grows from √34 to √90
    EXPECT_NEAR(live.knots().back() - before.back(), std::sqrt(90.0) - std::sqrt(34.0), 1e-12);
    ASSERT_TRUE(live.GetControlPt());
    live.AddPoint({15, 9, 0});
    live.RemovePoint();
    ASSERT_TRUE(live.GetControlPt());
    EXPECT_EQ(live.knots().size(), before.size());
    EXPECT_NEAR(live.control_points().back().y(), 9.0, 1e-12);
    live.MovePoint(picks.back());
    EXPECT_EQ(live.knots(), before);
  }
}

TEST(BSplineFit, TwoPointsAndRefusedEndConditions) {
  const Gk_Pt two[2] = {{0, 0, 0}, {4, 3, 0}};
  CBSpline_fit fit(0);
  fit.SetFitPts(two, 2);
  fit.Calc_knot();
  ASSERT_TRUE(fit.GetControlPt());
  const auto& c = fit.control_points();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].x(), c[1].x());
  EXPECT_EQ(c[0].y(), c[1].y());
  EXPECT_EQ(c[2].x(), c[3].x());
  EXPECT_EQ(c[2].y(), c[3].y());

  CBSpline_fit odd(7);
  odd.SetFitPts(two, 2);
  odd.Calc_knot();
  EXPECT_FALSE(odd.GetControlPt());
  EXPECT_TRUE(odd.control_points().empty());
  CBSpline_fit repeated(0);
  const Gk_Pt same[3] = {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
  repeated.SetFitPts(same, 3);
  repeated.Calc_knot();
  EXPECT_FALSE(repeated.GetControlPt());  // zero chords: nothing to solve
  CBSpline_fit copy(&fit);
  EXPECT_EQ(copy.control_points().size(), 4u);
}

TEST(BSplineFit, SamplingStepsPerSpan) {
  CBSpline_fit none;
  EXPECT_EQ(none.GetOutPtCount(), 1);
  // Chords of 2, 30 and 500 with an offset of 1: 4 (quarters), 30 and 200.
  const Gk_Pt pts[4] = {{0, 0, 0}, {2, 0, 0}, {2, 30, 0}, {502, 30, 0}};
  CBSpline_fit fit(1);
  fit.SetFitPts(pts, 4);
  fit.Calc_knot();
  ASSERT_TRUE(fit.GetControlPt());
  EXPECT_EQ(fit.GetOutPtCount(), 1 + 4 + 30 + 200);
  std::vector<Gk_Pt> out(static_cast<size_t>(fit.GetOutPtCount()));
  long count = 0;
  EXPECT_EQ(fit.GetOutPt(out.data(), count), 1);
  ASSERT_EQ(count, fit.GetOutPtCount());
  EXPECT_NEAR(out[0].x(), 0.0, 1e-12);
  EXPECT_NEAR(out[1].x(), fit_point(fit, 0.5).x(), 1e-12);  // quarters of the first span
  EXPECT_NEAR(out[4 + 30 + 1].y(), fit_point(fit, 32.0 + 2.5).y(), 1e-9);  // 0.005 of 500
  EXPECT_EQ(out[count - 1].x(), 502.0);
}

}  // namespace
