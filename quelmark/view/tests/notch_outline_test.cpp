// The outlines of size notches: which teeth and gaps a size makes and where
// they lie, the side the teeth take, a walk over the start of the vertex
// list, picks beside the contour and teeth that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "view/notches/notch_outline.h"

namespace {

// A long anticlockwise rectangle; its bottom edge is walked along +x.
const std::vector<Gk_Pt> kLongCcw = {{0, 0, 0}, {200, 0, 0}, {200, 50, 0}, {0, 50, 0}, {0, 0, 0}};

// Only size, half and inward are set. Every other field keeps its default, which the expected
// points take as a 2.5 width and depth; one case clears width to 0 to make a tooth fail.
NotchSettings Size(int size, bool half = false, bool inward = false) {
  NotchSettings s;
  s.size = size;
  s.half = half;
  s.inward = inward;
  return s;
}

// Compares x and y only, within 1e-6, and stops at a size mismatch so that no index past the end
// is read.
void ExpectPoints(const std::vector<Gk_Pt>& got, const std::vector<Gk_Pt>& want,
                  const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x(), want[i].x(), 1e-6) << what << " point " << i;
    EXPECT_NEAR(got[i].y(), want[i].y(), 1e-6) << what << " point " << i;
  }
}

// The points the teeth added, without the contour's own vertices.
std::vector<Gk_Pt> Teeth(const std::vector<Gk_Pt>& outline) {
  // Drops the start vertex (0,0) and the four closing vertices. This matches only a pick on
  // kLongCcw's first edge, where the outline still starts at vertex 0.
  return std::vector<Gk_Pt>(outline.begin() + 1, outline.end() - 4);
}

TEST(SizeNotches, SizeThirtySixOnALongEdgeGivesItsTeethAndGapsInOrder) {
  bool ok = false;
  const std::vector<Gk_Pt> outline = BuildNotchedOutline(kLongCcw, {10, 0, 0}, Size(36), ok);
  ASSERT_TRUE(ok);
  // Three rectangles 2.5 x 2.5 with 2.0 gaps, a gap, a tooth with its
  // corners cut by 0.875, a gap and a triangle; outwards (below the edge).
  // clang-format off
  ExpectPoints(outline,
               {{0, 0, 0},
                {10, 0, 0}, {10, -2.5, 0}, {12.5, -2.5, 0}, {12.5, 0, 0},
                {12.5, 0, 0}, {14.5, 0, 0},
                {14.5, 0, 0}, {14.5, -2.5, 0}, {17, -2.5, 0}, {17, 0, 0},
                {17, 0, 0}, {19, 0, 0},
                {19, 0, 0}, {19, -2.5, 0}, {21.5, -2.5, 0}, {21.5, 0, 0},
                {21.5, 0, 0}, {23.5, 0, 0},
                {23.5, 0, 0}, {23.5, -1.625, 0}, {24.375, -2.5, 0}, {25.125, -2.5, 0},
                {26, -1.625, 0}, {26, 0, 0},
                {26, 0, 0}, {28, 0, 0},
                {28, 0, 0}, {29.25, -2.5, 0}, {30.5, 0, 0},
                {200, 0, 0}, {200, 50, 0}, {0, 50, 0}, {0, 0, 0}},
               "size 36");
  // clang-format on
}

// Size 10 gives one square, size 5 a gap and a cut tooth, and size 1 a gap and a triangle. Half
// adds a 5 gap and a cut tooth, and inward mirrors the teeth to +y.
TEST(SizeNotches, EachSizeMakesItsOwnTeeth) {
  struct Case {
    NotchSettings settings;
    std::vector<Gk_Pt> teeth;
  };
  // clang-format off
  const Case cases[] = {
      {Size(10), {{10, 0, 0}, {10, -2.5, 0}, {12.5, -2.5, 0}, {12.5, 0, 0}}},
      {Size(5),
       {{10, 0, 0}, {12, 0, 0}, {12, 0, 0}, {12, -1.625, 0}, {12.875, -2.5, 0}, {13.625, -2.5, 0},
        {14.5, -1.625, 0}, {14.5, 0, 0}}},
      {Size(1), {{10, 0, 0}, {12, 0, 0}, {12, 0, 0}, {13.25, -2.5, 0}, {14.5, 0, 0}}},
      {Size(10, true),
       {{10, 0, 0}, {10, -2.5, 0}, {12.5, -2.5, 0}, {12.5, 0, 0}, {12.5, 0, 0}, {17.5, 0, 0},
        {17.5, 0, 0}, {17.5, -1.625, 0}, {18.375, -2.5, 0}, {19.125, -2.5, 0}, {20, -1.625, 0},
        {20, 0, 0}}},
      {Size(10, false, true), {{10, 0, 0}, {10, 2.5, 0}, {12.5, 2.5, 0}, {12.5, 0, 0}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    bool ok = false;
    const std::vector<Gk_Pt> outline = BuildNotchedOutline(kLongCcw, {10, 0, 0}, c.settings, ok);
    ASSERT_TRUE(ok) << "size " << c.settings.size;
    ExpectPoints(Teeth(outline), c.teeth, "size " + std::to_string(c.settings.size));
  }
  bool ok = false;
  const std::vector<Gk_Pt> with_half =
      BuildNotchedOutline(kLongCcw, {10, 0, 0}, Size(36, true), ok);
  ASSERT_TRUE(ok);
  const std::vector<Gk_Pt> teeth = Teeth(with_half);
  ASSERT_EQ(teeth.size(), 29u + 8u) << "size 36 and a half gap with a chamfered tooth";
  EXPECT_NEAR(teeth[29].x(), 30.5, 1e-6);
  EXPECT_NEAR(teeth[30].x(), 35.5, 1e-6);
  EXPECT_NEAR(teeth.back().x(), 38.0, 1e-6);
}

// The bottom edge is walked along -x, where the left is -y, outside this rectangle. The outline
// starts at vertex 0, so its four vertices come before the tooth. The tooth runs from 100 back to
// 97.5, along the walk.
TEST(SizeNotches, AClockwiseContourTakesItsTeethOnTheLeftAndInwardFlipsThem) {
  // The same rectangle clockwise: its bottom edge is walked along -x.
  const std::vector<Gk_Pt> cw = {{0, 0, 0}, {0, 50, 0}, {200, 50, 0}, {200, 0, 0}, {0, 0, 0}};
  for (bool inward : {false, true}) {
    bool ok = false;
    const std::vector<Gk_Pt> outline =
        BuildNotchedOutline(cw, {100, 0, 0}, Size(10, false, inward), ok);
    ASSERT_TRUE(ok);
    ExpectPoints(
        std::vector<Gk_Pt>(outline.begin() + 4, outline.begin() + 8),
        {{100, 0, 0}, {100, inward ? 2.5 : -2.5, 0}, {97.5, inward ? 2.5 : -2.5, 0}, {97.5, 0, 0}},
        inward ? "inward" : "outward");
  }
}

// The pick sits on the left edge, walked downward, only 3 before (0,0), where the vertex list
// starts and ends. The size-36 pattern is 20.5 long, so it must carry on past that point.
TEST(SizeNotches, TeethRunOverTheStartOfTheVertexListAndTheOutlineStartsAtThePick) {
  const std::vector<Gk_Pt> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  bool ok = false;
  const std::vector<Gk_Pt> outline = BuildNotchedOutline(square, {0, 3, 0}, Size(36), ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(outline.front().x(), 0.0, 1e-12);
  EXPECT_NEAR(outline.front().y(), 3.0, 1e-12);
  // A tolerance of 0.0 requires the closing point to equal the pick exactly.
  EXPECT_TRUE(same_point(outline.front(), outline.back(), 0.0)) << "closes at the pick";
  // The first tooth goes down the left edge, outwards (-x); the rest lie
  // along the bottom edge, below it.
  EXPECT_NEAR(outline[1].x(), -2.5, 1e-6);
  bool below = false;
  // -2.4 lies just above the 2.5 tooth depth, so only a tooth point below the bottom edge passes.
  for (const Gk_Pt& p : outline) below = below || p.y() < -2.4;
  EXPECT_TRUE(below);
  for (const Gk_Pt& p : {Gk_Pt(10, 10, 0), Gk_Pt(0, 10, 0)}) {
    bool kept = false;
    for (const Gk_Pt& q : outline) kept = kept || same_point(p, q, 1e-9);
    EXPECT_TRUE(kept) << "the corners the teeth did not reach stay";
  }
}

TEST(SizeNotches, APickBesideTheContourOrTeethThatDoNotFitChangeNothing) {
  struct Case {
    const char* what;
    std::vector<Gk_Pt> contour;
    Gk_Pt pick;
    NotchSettings settings;
  };
  const std::vector<Gk_Pt> small = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
  NotchSettings flat = Size(10);
  flat.width = 0.0;
  const Case cases[] = {
      {"0.3 below the edge", kLongCcw, {100, -0.3, 0}, Size(36)},
      {"0.3 beyond the end", kLongCcw, {200.3, 25, 0}, Size(36)},
      {"the pattern longer than the contour", small, {2, 0, 0}, Size(50)},
      {"teeth without width", kLongCcw, {100, 0, 0}, flat},
  };
  for (const Case& c : cases) {
    // ok starts true, so each case must clear it itself.
    bool ok = true;
    EXPECT_TRUE(BuildNotchedOutline(c.contour, c.pick, c.settings, ok).empty()) << c.what;
    EXPECT_FALSE(ok) << c.what;
  }
  bool ok = false;
  // 0.19 off the edge is still inside the 0.2 reach, unlike the 0.3 case above.
  EXPECT_FALSE(BuildNotchedOutline(kLongCcw, {100, -0.19, 0}, Size(1), ok).empty()) << "within 0.2";
}

TEST(SizeNotches, ASecondPickAddsASecondSetOfTeeth) {
  bool ok = false;
  const std::vector<Gk_Pt> once = BuildNotchedOutline(kLongCcw, {10, 0, 0}, Size(10), ok);
  ASSERT_TRUE(ok);
  // The first result is fed back in. The new pick lies on the piece from (12.5,0) to (200,0), so
  // the first tooth stays at indices 1 to 4 and the new one follows it.
  const std::vector<Gk_Pt> twice = BuildNotchedOutline(once, {100, 0, 0}, Size(10), ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(twice.size(), once.size() + 4);
  ExpectPoints(std::vector<Gk_Pt>(twice.begin() + 5, twice.begin() + 9),
               {{100, 0, 0}, {100, -2.5, 0}, {102.5, -2.5, 0}, {102.5, 0, 0}}, "second set");
}

}  // namespace
