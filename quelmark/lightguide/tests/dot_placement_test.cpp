// The dot pattern of the light-guide plate from the dialog's defaults and
// from choices around them, and what the placement does with values that
// would never end or would divide by zero.
#include "lightguide/placement/dot_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

// The result pointer defaults to null for callers that only need the boxes; the placement object
// is a temporary, so nothing of it outlives the call.
std::vector<DotBox> Place(const LightPlateValues& v, LightPlateChoices c,
                          PlacementResult* result = nullptr) {
  return DotPlacement(v, c).Boxes(result);
}

// The arguments go into the braces in the order source, arrangement, shape, which has to match the
// order of LightPlateChoices.
LightPlateChoices Choose(LightSource s, RowArrangement a, PlateShape p) {
  return {s, a, p};
}

TEST(LightPlateDots, DefaultsOnOneSideFillTheRectangleRowByRow) {
  const LightPlateValues v;
  std::vector<DotRow> rows;
  // Default choices with default values: one source side, vertical rows, rectangular plate.
  ASSERT_TRUE(DotPlacement(v, {}).Rows(rows));
  ASSERT_EQ(rows.size(), 46u);  // n = 45
  // A row's x is its centre: the first row's boxes span 0..0.2, so x is 0.1, and the last row's hw
  // of 0.25 is half of a 0.5-wide dot.
  EXPECT_NEAR(rows.front().x, 0.1, 1e-12);
  EXPECT_NEAR(rows.back().x, 59.3, 1e-9);
  EXPECT_NEAR(rows.back().hw, 0.25, 1e-12);
  EXPECT_NEAR(rows.back().dy, 0.6, 1e-12);

  const std::vector<DotBox> boxes = Place(v, {});
  EXPECT_EQ(boxes.size(), 2372u);
  // Row 0: the centre box, then upward before downward at each step.
  const DotBox first[3] = {{0, 29.9, 0.2, 30.1}, {0, 31.9, 0.2, 32.1}, {0, 27.9, 0.2, 28.1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(boxes[i].x1, first[i].x1, 1e-12);
    EXPECT_NEAR(boxes[i].y1, first[i].y1, 1e-12);
    EXPECT_NEAR(boxes[i].x2, first[i].x2, 1e-12);
    EXPECT_NEAR(boxes[i].y2, first[i].y2, 1e-12);
  }
  // With a spacing of 2, fourteen steps fit each way: 30 + 28 = 58 puts the top at 58.1, while a
  // fifteenth would reach 60.1 and leave the plate, so 1 + 14 + 14 = 29.
  int row0 = 0;
  for (const DotBox& b : boxes) row0 += std::abs((b.x1 + b.x2) / 2 - 0.1) < 1e-9 ? 1 : 0;
  EXPECT_EQ(row0, 29);
  // No box may cross the plate's height of 0..60.
  for (const DotBox& b : boxes) {
    ASSERT_GE(b.y1, 0);
    ASSERT_LE(b.y2, 60);
  }
}

// The L-shaped source ends with kDone and zero dots, so an empty pattern is not always kEmpty.
TEST(LightPlateDots, CountsOfTheOtherLayoutsFromTheDefaults) {
  struct Case {
    const char* what;
    LightPlateChoices choices;
    std::size_t dots;
  };
  using S = LightSource;
  using A = RowArrangement;
  using P = PlateShape;
  const Case cases[] = {
      {"cross rows", Choose(S::kOneSide, A::kCross, P::kRectangle), 2369},
      {"ellipse", Choose(S::kOneSide, A::kVertical, P::kEllipse), 1657},
      {"ellipse, cross rows", Choose(S::kOneSide, A::kCross, P::kEllipse), 1652},
      {"both sides", Choose(S::kBothSides, A::kVertical, P::kRectangle), 2360},
      {"both sides, ellipse", Choose(S::kBothSides, A::kVertical, P::kEllipse), 2093},
      {"L-shaped source", Choose(S::kLShaped, A::kVertical, P::kRectangle), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts zeroed so that only Place can set it to kDone.
    PlacementResult result{};
    EXPECT_EQ(Place(LightPlateValues{}, c.choices, &result).size(), c.dots);
    EXPECT_EQ(result, PlacementResult::kDone);
  }
}

// Rows are found by centre x, and odd rows are checked for starting half a row spacing below the
// middle, exactly once, with more dots after that.
TEST(LightPlateDots, CrossRowsShiftEveryOddRowByHalfASpacingOnce) {
  const LightPlateValues v;
  std::vector<DotRow> rows;
  ASSERT_TRUE(DotPlacement(v, {}).Rows(rows));
  const std::vector<DotBox> boxes =
      Place(v, Choose(LightSource::kOneSide, RowArrangement::kCross, PlateShape::kRectangle));
  for (std::size_t r = 1; r < rows.size(); r += 2) {
    SCOPED_TRACE(r);
    const double start = 30 - rows[r].dy / 2;
    int starts = 0, in_row = 0;
    const DotBox* first = nullptr;
    for (const DotBox& b : boxes) {
      // Only boxes whose centre lies on this row's x within 1e-9 belong to the row.
      if (std::abs((b.x1 + b.x2) / 2 - rows[r].x) > 1e-9) continue;
      // The first box of the row in output order has to be the shifted start.
      if (first == nullptr) first = &b;
      ++in_row;
      starts += std::abs((b.y1 + b.y2) / 2 - start) < 1e-9 ? 1 : 0;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR((first->y1 + first->y2) / 2, start, 1e-9);
    EXPECT_EQ(starts, 1);
    EXPECT_GT(in_row, 1);
  }
}

TEST(LightPlateDots, BothSidesRunBackFromTheMiddle) {
  std::vector<DotRow> rows;
  ASSERT_TRUE(DotPlacement({}, Choose(LightSource::kBothSides, RowArrangement::kVertical,
                                       PlateShape::kRectangle))
                  .Rows(rows));
  // m = 45: r = 1, k1 = 22, N = 23: 24 rows out and 22 back.
  ASSERT_EQ(rows.size(), 24u + 22u);
  // Row 23 is the last of the outward half, with the final half width.
  EXPECT_NEAR(rows[23].x, 30.7, 1e-9);
  EXPECT_NEAR(rows[24].x, 30.7 + 0.6, 1e-9);  // the second half starts one final spacing on
  EXPECT_NEAR(rows[23].hw, 0.25, 1e-12);
  // Sizes and spacings run back towards the initial ones.
  for (std::size_t i = 25; i < rows.size(); ++i) {
    EXPECT_GT(rows[i].x, rows[i - 1].x);
    EXPECT_LT(rows[i].hw, rows[i - 1].hw);
    EXPECT_GT(rows[i].dy, rows[i - 1].dy);
  }
}

TEST(LightPlateDots, NarrowPlatesZeroRowsAndUnusableValues) {
  struct Case {
    const char* what;
    LightPlateValues values;
    LightSource source;
    PlacementResult result;
    std::size_t dots;
  };
  LightPlateValues narrow;
  // The mean dot width is (0.2 + 0.5) / 2 = 0.35.
  narrow.W = 0.3;  // below the mean dot width 0.35
  LightPlateValues one_row;
  one_row.W = 1.0;  // n = trunc(2 x 0.65 / 2.6) = 0
  LightPlateValues both_one_row;
  both_one_row.W = 1.2;  // m = trunc(4 x 0.25 / 2.6) = 0, N = 0
  // Uses a pointer to member to change one field of an otherwise default value set.
  auto with = [](double LightPlateValues::*field, double value) {
    LightPlateValues v;
    v.*field = value;
    return v;
  };
  LightPlateValues dense;
  dense.sy0 = dense.sy1 = 1e-4;  // some 27 million dots
  // Dots 0.25 and 0.5 wide: a mean of 0.375, exact in binary.
  LightPlateValues least_wide;
  least_wide.w0 = 0.25;
  least_wide.W = 0.375;
  // nextafter towards zero gives the largest double below 0.375, so the two cases sit on either
  // side of the exact boundary.
  LightPlateValues below_least = least_wide;
  below_least.W = std::nextafter(0.375, 0.0);
  using S = LightSource;
  using R = PlacementResult;
  // A billion rows is refused with no dots, while the dense plate stops with exactly
  // kMaxLightPlateDots boxes; both report kTooMany.
  const Case cases[] = {
      {"narrow plate", narrow, S::kOneSide, R::kEmpty, 0},
      {"narrow plate, both sides", narrow, S::kBothSides, R::kEmpty, 0},
      {"the least width: one row", least_wide, S::kOneSide, R::kDone, 29},
      {"just below it: none", below_least, S::kOneSide, R::kEmpty, 0},
      {"lower than every dot", with(&LightPlateValues::H, 0.15), S::kOneSide, R::kEmpty, 0},
      {"one row", one_row, S::kOneSide, R::kDone, 29},
      {"both sides, one row each way", both_one_row, S::kBothSides, R::kDone, 29 + 99},
      {"Y spacing 0", with(&LightPlateValues::sy0, 0), S::kOneSide, R::kUnusable, 0},
      {"Y spacing -1", with(&LightPlateValues::sy1, -1), S::kOneSide, R::kUnusable, 0},
      {"X spacing 0", with(&LightPlateValues::sx0, 0), S::kBothSides, R::kUnusable, 0},
      {"width 0", with(&LightPlateValues::W, 0), S::kOneSide, R::kUnusable, 0},
      {"dot height NaN", with(&LightPlateValues::h1, std::nan("")), S::kOneSide, R::kUnusable, 0},
      {"a billion rows", with(&LightPlateValues::W, 1e9), S::kOneSide, R::kTooMany, 0},
      {"millions of dots", dense, S::kOneSide, R::kTooMany,
       static_cast<std::size_t>(kMaxLightPlateDots)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacementResult result{};
    // Only the source is given; arrangement and shape keep their defaults.
    const std::vector<DotBox> boxes = DotPlacement(c.values, {c.source}).Boxes(&result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(boxes.size(), c.dots);
  }
  for (const Case& c : cases) {
    // Exactly the plates without a row are narrower than the least width.
    std::vector<DotRow> rows;
    // Rows is called for every case, but its return value is not checked; the unusable and
    // too-many cases are skipped after the call.
    DotPlacement(c.values, {c.source}).Rows(rows);
    if (c.result == R::kUnusable || c.result == R::kTooMany) continue;
    EXPECT_EQ(rows.empty(), c.values.W < LeastPlateWidth(c.values, c.source)) << c.what;
  }
  // Here rows exist but none of their dots lie inside the ellipse, which still gives kEmpty.
  LightPlateValues small;
  small.W = small.H = 1;  // one row at the plate's left end, where the ellipse is a point
  PlacementResult in_ellipse{};
  EXPECT_TRUE(DotPlacement(small, {S::kOneSide, RowArrangement::kVertical, PlateShape::kEllipse})
                  .Boxes(&in_ellipse)
                  .empty());
  EXPECT_EQ(in_ellipse, R::kEmpty);
  // The answer is -1 when every value is usable, otherwise the PlateField index of the first bad
  // field.
  EXPECT_EQ(FirstUnusableValue(LightPlateValues{}), -1);
  EXPECT_EQ(FirstUnusableValue(with(&LightPlateValues::W, -2)), static_cast<int>(PlateField::kW));
  EXPECT_EQ(FirstUnusableValue(with(&LightPlateValues::sx0, 0)), static_cast<int>(PlateField::kSx0));
}

TEST(LightPlateDots, ARandomSweepOfValuesAlwaysEndsWithinTheLimit) {
  // A fixed seed makes the 300 rounds the same on every run.
  std::mt19937 random(53);
  std::uniform_real_distribution<double> exponent(-6, 9);
  std::uniform_int_distribution<int> pick(0, 11);
  for (int round = 0; round < 300; ++round) {
    double values[10];
    for (double& x : values) {
      // Of the 12 picks, one gives zero, one a negative power of ten and ten a positive one
      // between 1e-6 and 1e9.
      const int kind = pick(random);
      x = kind == 0 ? 0 : kind == 1 ? -std::pow(10, exponent(random)) : std::pow(10, exponent(random));
    }
    const LightPlateValues v{values[0], values[1], values[2], values[3], values[4],
                             values[5], values[6], values[7], values[8], values[9]};
    // Cycles through sources 0..2, arrangements 0..1 and shapes 0..1, so every 12 rounds cover all
    // combinations.
    const LightPlateChoices c{static_cast<LightSource>(round % 3),
                              static_cast<RowArrangement>((round / 3) % 2),
                              static_cast<PlateShape>((round / 6) % 2)};
    std::int32_t count = 0;
    DotPlacement placement(v, c);
    // The callback sees each box as it is made, and 20000 is the most Run may deliver.
    const PlacementResult result = placement.Run(
        [&count, &v](const DotBox& b) {
          ++count;
          ASSERT_LE(b.x1, b.x2);
          ASSERT_LE(b.y1, b.y2);
          ASSERT_GE(b.y1, 0);
          ASSERT_LE(b.y2, v.H);
        },
        20000);
    ASSERT_LE(count, 20000);
    // Refused or empty runs must not have delivered any box.
    if (result == PlacementResult::kUnusable || result == PlacementResult::kEmpty) {
      ASSERT_EQ(count, 0);
    }
    // Finishing with kDone means at least one dot, except for the L-shaped source, which can
    // finish with none.
    if (result == PlacementResult::kDone && c.source != LightSource::kLShaped) {
      ASSERT_GT(count, 0);
    }
  }
}

}  // namespace
