/*
 * Tests Gk_Rect: point containment and rectangle overlap under both settings of the global
 * g_y_dir, construction from points and circles, measures and midpoints, union, and mapping by
 * transforms, offsets, rotations and scaling. Rectangles are mostly built through stored(), which
 * keeps corners exactly as given, so a test can choose between normalised and flipped corners. The
 * parameterised fixture sets g_y_dir per case and puts the process value back afterwards, so other
 * tests see it unchanged.
 */
#include "geomkit/lists/rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geomkit/library/library_globals.h"

namespace {

// x and y are compared within 1e-9 because the rotation cases go through sqrt and pi; z must be
// exactly 0, so any corner left with a non-zero z fails here.
void expect_corners(const Gk_Rect& r, double l, double t, double rr, double b) {
  EXPECT_NEAR(r.lt().x(), l, 1e-9);
  EXPECT_NEAR(r.lt().y(), t, 1e-9);
  EXPECT_NEAR(r.rb().x(), rr, 1e-9);
  EXPECT_NEAR(r.rb().y(), b, 1e-9);
  EXPECT_EQ(r.lt().z(), 0.0);
  EXPECT_EQ(r.rb().z(), 0.0);
}

// set_rect does not sort its corners (checked at the start of TwoPointsNormaliseSetRectDoesNot),
// so a top below the bottom is kept as passed.
Gk_Rect stored(double l, double t, double r, double b) {
  Gk_Rect rect;
  rect.set_rect(Gk_Pt(l, t, 0), Gk_Pt(r, b, 0));
  return rect;
}

// Runs each test under a chosen g_y_dir and restores the process value.
class GkRectYDir : public ::testing::TestWithParam<bool> {
 protected:
  // The global is saved before it is overwritten, so TearDown can restore it even when the case
  // fails.
  void SetUp() override {
    saved_ = g_y_dir;
    g_y_dir = GetParam();
  }
  void TearDown() override { g_y_dir = saved_; }

 private:
  bool saved_ = true;
};

INSTANTIATE_TEST_SUITE_P(GkRectYDir, GkRectYDir, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "YUp" : "YSorted"; });

// r spans x 0..20 and y 0..10, so y = -0.5 lies 0.5 outside and x = 20.6 lies 0.6 outside: the
// first is inside only once the tolerance reaches 0.5, the second not even then.
TEST_P(GkRectYDir, NormalisedRectanglesBehaveAlikeUnderBothFlags) {
  const Gk_Rect r = stored(0, 10, 20, 0);
  EXPECT_TRUE(r.pt_in_rect(Gk_Pt(20, 10, 0), 0.0));  // on the corner
  EXPECT_TRUE(r.pt_in_rect(Gk_Pt(10, 0, 0), 0.0));   // on an edge
  EXPECT_FALSE(r.pt_in_rect(Gk_Pt(10, -0.5, 0), 0.0));
  EXPECT_TRUE(r.pt_in_rect(Gk_Pt(10, -0.5, 0), 0.5));
  EXPECT_FALSE(r.pt_in_rect(Gk_Pt(20.6, 5, 0), 0.5));

  const Gk_Rect touching = stored(20, 5, 30, -5);
  const Gk_Rect apart = stored(20.1, 5, 30, -5);
  const Gk_Rect above = stored(5, 20, 6, 10);
  const Gk_Rect far_above = stored(5, 20, 6, 10.1);
  // Shared edges count as overlap: touching meets r at x = 20 and above meets it at y = 10, while
  // gaps of 0.1 do not.
  EXPECT_TRUE(r.intersect_rect(&touching));
  EXPECT_FALSE(r.intersect_rect(&apart));
  EXPECT_TRUE(r.intersect_rect(&above));
  EXPECT_FALSE(r.intersect_rect(&far_above));
  EXPECT_TRUE(r.intersect_rect(nullptr));
}

TEST_P(GkRectYDir, FlippedRectanglesDependOnTheFlag) {
  // Stored with lt.y < rb.y: the y order is only trusted when g_y_dir is set.
  const Gk_Rect flipped = stored(0, 0, 20, 10);
  const Gk_Rect normal = stored(0, 10, 20, 0);
  const Gk_Rect other = stored(5, 12, 8, 8);
  const Gk_Pt inside(10, 5, 0);
  // Without the flag the flipped corners are sorted first, so flipped answers exactly as normal
  // does.
  if (!g_y_dir) {
    EXPECT_EQ(flipped.pt_in_rect(inside, 0.0), normal.pt_in_rect(inside, 0.0));
    EXPECT_EQ(flipped.pt_in_rect(Gk_Pt(10, 11, 0), 0.5), normal.pt_in_rect(Gk_Pt(10, 11, 0), 0.5));
    EXPECT_EQ(flipped.intersect_rect(&other), normal.intersect_rect(&other));
    EXPECT_TRUE(flipped.pt_in_rect(inside, 0.0));
    EXPECT_TRUE(flipped.intersect_rect(&other));
  } else {
    // No point lies between a top of 0 and a bottom of 10 while tol < 5.
    EXPECT_FALSE(flipped.pt_in_rect(inside, 4.9));
    EXPECT_FALSE(flipped.pt_in_rect(Gk_Pt(10, 0, 0), 4.9));
    EXPECT_TRUE(flipped.pt_in_rect(Gk_Pt(10, 5, 0), 5.0));
  }
}

TEST_P(GkRectYDir, RectInRectStrictOnlyWithTheFlag) {
  const Gk_Rect r = stored(0, 10, 20, 0);
  // With the flag containment is strict, so r is not inside itself and a rectangle sharing its
  // left edge is not inside either.
  EXPECT_EQ(r.rect_in_rect(r), !g_y_dir);
  EXPECT_TRUE(r.rect_in_rect(stored(1, 9, 19, 1)));
  EXPECT_EQ(r.rect_in_rect(stored(0, 9, 19, 1)), !g_y_dir);  // shares the left edge
  EXPECT_FALSE(r.rect_in_rect(stored(1, 11, 19, 1)));
  // A flipped rectangle reaching below: taken as stored with the flag (its
  // "bottom" 9 is inside), sorted without it (its bottom -1 is outside).
  EXPECT_EQ(r.rect_in_rect(stored(1, -1, 19, 9)), g_y_dir);
}

// ---------------------------------------------------------------------------

TEST(GkRectBuild, TwoPointsNormaliseSetRectDoesNot) {
  Gk_Rect r;
  // set_two_points sorts x and y and drops z to 0; set_rect keeps z = 3 and the unsorted y.
  r.set_two_points(Gk_Pt(5, 1, 3), Gk_Pt(2, 4, 7));
  expect_corners(r, 2, 4, 5, 1);
  r.set_rect(Gk_Pt(5, 1, 3), Gk_Pt(2, 4, 7));
  EXPECT_EQ(r.lt().x(), 5);
  EXPECT_EQ(r.lt().z(), 3);
  EXPECT_EQ(r.rb().y(), 4);

  const Gk_Pt pts[] = {{3, 3, 1}, {-1, 7, 0}, {4, 0, 0}};
  expect_corners(Gk_Rect(pts, 3), -1, 7, 4, 0);
  Gk_Rect keep = stored(1, 2, 3, 4);
  // A count of zero leaves the rectangle as it was.
  keep.init_by_pts(0, pts);
  EXPECT_EQ(keep.lt().x(), 1);

  Gk_Rect circle;
  circle.init_by_circle(Gk_Pt(1, 1, 5), 2);
  expect_corners(circle, -1, 3, 3, -1);
  // The test expects these three calls to leave the circle's bounds as they were.
  circle.init_by_arc(Gk_Pt(), 1, 0, 1);
  circle.init_by_ellipse(Gk_Pt(), 1, 2, 3);
  circle.init_by_spline(3, pts);
  expect_corners(circle, -1, 3, 3, -1);
}

TEST(GkRectBuild, MeasuresAndMidpoints) {
  const Gk_Rect r = stored(0, 4, 6, 0);
  EXPECT_EQ(r.width(), 6);
  EXPECT_EQ(r.heigh(), 4);
  EXPECT_EQ(r.max_len(), 6);
  // The diagonal is sqrt(6 * 6 + 4 * 4) = sqrt(52).
  EXPECT_DOUBLE_EQ(r.diagonal_len(), std::sqrt(52.0));
  EXPECT_EQ(r.lm().y(), 2);
  EXPECT_EQ(r.rm().x(), 6);
  EXPECT_EQ(r.tm().x(), 3);
  EXPECT_EQ(r.tm().y(), 4);
  EXPECT_EQ(r.bm().y(), 0);
  EXPECT_EQ(r.center().x(), 3);
  EXPECT_EQ(r.center().y(), 2);
  EXPECT_EQ(r.lb().y(), 0);
  EXPECT_EQ(r.rt().x(), 6);
  EXPECT_FALSE(r.is_pt());
  // A difference of 0.0000005 in x still counts as a single point.
  EXPECT_TRUE(stored(1, 1, 1.0000005, 1).is_pt());
}

TEST(GkRectBuild, UnionNormalises) {
  Gk_Rect a = stored(0, 10, 10, 0);
  a.union_rect(stored(5, 20, 30, 5));
  expect_corners(a, 0, 20, 30, 0);

  // From stored (un-normalised) corners the union sorts the result.
  Gk_Rect b = stored(10, 0, 0, 10);
  b.union_rect(stored(10, 0, 0, 10));
  expect_corners(b, 0, 10, 10, 0);
}

// ---------------------------------------------------------------------------

TEST(GkRectMap, TranslateTakesTheBoundsOfAllFourCorners) {
  Gk_Rect r = stored(0, 2, 4, 0);
  // The corners (0,0), (4,0), (4,2), (0,2) turn to (0,0), (2s,2s), (s,3s), (-s,s) with s = sqrt 2,
  // so the bounds run from x = -s to 2s and from y = 0 to 3s.
  r.translate(rotate_transf(std::numbers::pi / 4, Gk_Vec(0, 0, 1)));
  const double s = std::sqrt(2.0);
  expect_corners(r, -s, 3 * s, 2 * s, 0);
}

TEST(GkRectMap, ScreenRectangles) {
  RECT rc{10, 20, 30, 60};
  Gk_Rect r;
  // Scaled, y runs from 10 to 30, and the larger value becomes the top.
  r.build_by_RECT(rc, scale_transf(0.5));
  expect_corners(r, 5, 30, 15, 10);

  RECT out{};
  // Each coordinate is truncated toward zero: 1.9 to 1, -1.9 to -1, -8.2 to -8.
  stored(1.9, -1.9, 7.5, -8.2).conver_to_scr_rect(out);
  EXPECT_EQ(out.left, 1);
  EXPECT_EQ(out.top, -1);
  EXPECT_EQ(out.right, 7);
  EXPECT_EQ(out.bottom, -8);
}

TEST(GkRectMap, OffsetGrowsAndShrinks) {
  Gk_Rect r = stored(0, 4, 4, 0);
  r.offset(1);
  expect_corners(r, -1, 5, 5, -1);
  Gk_Rect square = stored(0, 4, 4, 0);
  square.offset(-2);
  expect_corners(square, 2, 2, 2, 2);
  EXPECT_TRUE(square.is_pt());
  Gk_Rect inverted = stored(0, 4, 4, 0);
  // Each side moves in by 3, so left = 3, right = 1, top = 1, bottom = 3; sorting gives 1..3 on
  // both axes.
  inverted.offset(-3);  // sides cross, then normalised
  expect_corners(inverted, 1, 3, 3, 1);
}

TEST(GkRectMap, OffsetRectUsesVectorsFromTheCorners) {
  Gk_Rect r = stored(1, 5, 3, 2);
  // Each new corner is the point minus the opposite old corner: lt = (10,10) - (3,2) = (7,8), rb =
  // (10,10) - (1,5) = (9,5).
  r.offset_rect(Gk_Pt(10, 10, 0));
  expect_corners(r, 7, 8, 9, 5);
}

TEST(GkRectMap, RotateTurnsByAPlusPi) {
  Gk_Rect r = stored(0, 2, 4, 0);
  r.rotate_rect(r.center(), 0.0);  // the half turn maps it onto itself
  expect_corners(r, 0, 2, 4, 0);

  Gk_Rect about_corner = stored(0, 2, 4, 0);
  about_corner.rotate_rect(Gk_Pt(0, 0, 0), 0.0);  // reflected through (0,0)
  expect_corners(about_corner, -4, 0, 0, -2);

  Gk_Rect quarter = stored(0, 2, 4, 0);
  // pi/2 plus pi maps (x,y) to (y,-x): (0,2) to (2,0) and (4,0) to (0,-4), which gives lt (0,0)
  // and rb (2,-4).
  quarter.rotate_rect(Gk_Pt(0, 0, 0), std::numbers::pi / 2);  // three quarters in all
  expect_corners(quarter, 0, 0, 2, -4);
}

TEST(GkRectMap, ScaleAboutACentreDoesNotNormalise) {
  Gk_Rect r = stored(0, 2, 4, 0);
  const double s[] = {2, 1, 1};
  // Scaling x by 2 about x = 2 moves 0 to -2 and 4 to 6; y is unchanged.
  r.scale_rect(Gk_Pt(2, 1, 0), s);
  EXPECT_NEAR(r.lt().x(), -2, 1e-9);
  EXPECT_NEAR(r.rb().x(), 6, 1e-9);
  EXPECT_NEAR(r.lt().y(), 2, 1e-9);

  Gk_Rect m = stored(0, 2, 4, 0);
  const double mirror[] = {-1, -1, -1};
  m.scale_rect(Gk_Pt(0, 0, 0), mirror);
  EXPECT_NEAR(m.lt().x(), 0, 1e-9);
  EXPECT_NEAR(m.lt().y(), -2, 1e-9);  // now below rb: left as it is
  EXPECT_NEAR(m.rb().x(), -4, 1e-9);
}

}  // namespace
