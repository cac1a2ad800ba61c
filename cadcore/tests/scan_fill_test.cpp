// The scan-line fills: the lines of known outlines, the side table, and
// what a call refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scan_fill_support.h"

namespace {

using scan_test::Contour;
using scan_test::Loops;
using scan_test::Points;
using scan_test::rectangle;
using scan_test::Reports;

// The sides keep single-precision slopes: a crossing may come out one
// fixed unit short.
constexpr double kNear = 1.5e-4;

// The entity fill of one contour; its sets as points.
std::vector<Points> entity_fill(Dw_Hatch_Type& pattern, Contour& c) {
  // The contour goes in as the only entry of an entity list, and the second output list is
  // ignored. EXPECT_TRUE rather than ASSERT_TRUE means a false return is reported while the sets
  // written so far are still taken and compared.
  Gk_Void_List entities, unused, lines;
  entities.add(static_cast<Dw_Object*>(&c));
  EXPECT_TRUE(pattern.render_GeomObj_to_ptsets_list_My(entities, unused, lines, 0));
  return scan_test::take_sets(lines);
}

// Appends a copy of the first point, so the contour ends where it began and the fill sees it as
// closed by its points. Callers here always pass a non-empty rectangle.
Points closed(Points pts) {
  pts.push_back(pts.front());
  return pts;
}

// A 10 by 5 rectangle at angle 0 with the default spacing of one unit gets lines at y = 0, 1, 2,
// 3, 4 and 5. The bottom and top edges both get a line, so there are six. Each line runs from x =
// 0 to x = 10, and its ends are compared exactly.
TEST(ScanFill, ARectangleAtNoAngleGivesOneLinePerUnitFromBottomToTop) {
  Dw_Hatch_Type pattern;
  Contour c(closed(rectangle(0, 0, 10, 5)));
  std::vector<Points> const lines = entity_fill(pattern, c);
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 2u) << "line " << i;
    EXPECT_EQ(lines[i][0], Gk_Pt(0, static_cast<double>(i), 0)) << "line " << i;
    EXPECT_EQ(lines[i][1], Gk_Pt(10, static_cast<double>(i), 0)) << "line " << i;
  }
  // The contour's last point repeats its first, so the fill leaves the flag set.
  EXPECT_TRUE(c.IsClosed());
  // One drawing unit is 10000 fixed units, and scale 1 gives a spacing of the same 10000.
  Dw_Hatch_Type::Fill_Values const& v = pattern.fill_values();
  EXPECT_EQ(v.turned, 0);
  EXPECT_EQ(v.fixed_one, 10000);
  EXPECT_EQ(v.fixed_scale, 10000);
  EXPECT_EQ(v.degrees, 0);
}

// Turned by 90 degrees, the same rectangle is crossed along x: x = 0 to 10 gives eleven lines.
// Each line is listed from y = 5 down to y = 0. The ends come back through single-precision
// slopes, so they are compared within kNear.
TEST(ScanFill, AtNinetyTheLinesRunLeftToRightEachFromTopToBottom) {
  Dw_Hatch_Type pattern;
  pattern.angle(90.0);
  Contour c(closed(rectangle(0, 0, 10, 5)));
  std::vector<Points> const lines = entity_fill(pattern, c);
  ASSERT_EQ(lines.size(), 11u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 2u) << "line " << i;
    for (Gk_Pt const& p : lines[i]) EXPECT_NEAR(p.x(), static_cast<double>(i), kNear) << i;
    EXPECT_NEAR(lines[i][0].y(), 5.0, kNear) << "the upper end first, line " << i;
    EXPECT_NEAR(lines[i][1].y(), 0.0, kNear) << "line " << i;
  }
  EXPECT_EQ(pattern.fill_values().turned, 1);
  EXPECT_EQ(pattern.fill_values().degrees, 90);
}

// The angle is cut toward zero, not floored: 45.9 gives 45 and -30.5 gives -30, where a floor
// would give -31. Likewise -0.5 gives 0. The 45/46 pair shows that one whole degree does change
// the lines.
TEST(ScanFill, OnlyWholeDegreesTurn) {
  Loops loops{rectangle(0, 0, 20, 12)};
  auto fill_at = [&](double angle) {
    // A fresh pattern for each angle, so no working value from an earlier fill carries over.
    Dw_Hatch_Type pattern;
    pattern.angle(angle);
    return scan_test::loop_fill(pattern, loops.list());
  };
  EXPECT_EQ(fill_at(45.9), fill_at(45.0));
  EXPECT_EQ(fill_at(-30.5), fill_at(-30.0));
  EXPECT_EQ(fill_at(-0.5), fill_at(0.0));
  EXPECT_NE(fill_at(45.0), fill_at(46.0));
  // A 45-degree line runs along (cos a, -sin a).
  std::vector<Points> const lines = fill_at(45.0);
  ASSERT_FALSE(lines.empty());
  // The middle set is taken as a line with two ends. An x change equal to minus the y change, with
  // x growing, means the line runs right and down at 45 degrees.
  Points const& mid = lines[lines.size() / 2];
  ASSERT_EQ(mid.size(), 2u);
  EXPECT_NEAR((mid[1] - mid[0]).x(), -(mid[1] - mid[0]).y(), 1e-3);
  EXPECT_GT((mid[1] - mid[0]).x(), 0.0);
}

// Each case fills its rings at the default angle and spacing. It then picks the line whose first
// point lies at the case's y and compares that line's crossings in order, so a vertex counted
// twice shows up as a repeated x.
TEST(ScanFill, KnownOutlines) {
  struct Case {
    const char* name;
    std::vector<Points> rings;
    double y;                       // the line looked at
    std::vector<double> crossings;  // its x values
  };
  std::vector<Case> const cases = {
      {"a ring: the line through the hole meets four sides",
       {rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)},
       5,
       {0, 3, 7, 10}},
      {"an apex on a line counts twice", {{{0, 0, 0}, {10, 0, 0}, {5, 7, 0}}}, 7, {5, 5}},
      {"the base of a triangle counts its two ends",
       {{{0, 0, 0}, {10, 0, 0}, {5, 7, 0}}},
       0,
       {0, 10}},
      {"a vertex the outline rises through counts once",
       {{{0, 0, 0}, {10, 0, 0}, {12, 5, 0}, {10, 10, 0}, {0, 10, 0}}},
       5,
       {0, 12}},
      {"a horizontal run the outline rises through counts once",
       {{{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {12, 4, 0}, {12, 10, 0}, {0, 10, 0}}},
       4,
       {0, 12}},
      {"a flat top counts its two ends",
       {{{0, 0, 0}, {10, 0, 0}, {8, 6, 0}, {2, 6, 0}}},
       6,
       {2, 8}},
      {"a bottom vertex counts twice", {{{0, 10, 0}, {5, 2, 0}, {10, 10, 0}}}, 2, {5, 5}},
      {"overlapping outlines leave the overlap out",
       {rectangle(0, 0, 6, 6), rectangle(4, 2, 10, 8)},
       3,
       {0, 4, 6, 10}},
  };
  // An ASSERT inside this loop ends the whole test at the first failing case. The case name in the
  // message tells which case failed.
  for (Case const& c : cases) {
    Loops loops;
    for (Points const& r : c.rings) loops.add(r);
    Dw_Hatch_Type pattern;
    std::vector<Points> const lines = scan_test::loop_fill(pattern, loops.list());
    Points const* line = nullptr;
    // Later matches overwrite earlier ones, so the last set at that y is the one checked.
    for (Points const& l : lines)
      if (!l.empty() && std::fabs(l[0].y() - c.y) < 1e-9) line = &l;
    ASSERT_NE(line, nullptr) << c.name;
    ASSERT_EQ(line->size(), c.crossings.size()) << c.name;
    for (std::size_t i = 0; i < line->size(); ++i)
      EXPECT_NEAR((*line)[i].x(), c.crossings[i], kNear) << c.name << ", crossing " << i;
  }
}

// closed(1) sets the flag, but the fill rewrites it from the points. The missing side from (0,4)
// to (0,0) is still used, giving five lines at y = 0 to 4, each from x = 0 to x = 10.
TEST(ScanFill, AnOpenContourIsFilledAsIfClosedAndMarkedOpen) {
  Dw_Hatch_Type pattern;
  Points open = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}};  // no closing side
  Contour c(open);
  c.closed(1);
  std::vector<Points> const lines = entity_fill(pattern, c);
  EXPECT_FALSE(c.IsClosed());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], (Points{{0, 2, 0}, {10, 2, 0}}));
  // Ends 0.01 apart are open as well; a hair closer, closed.
  Contour far({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0.01, 0}});
  // Called only for its effect on the flag. The last point lies 0.01 from the first, which counts
  // as open, while 0.0099 counts as closed.
  entity_fill(pattern, far);
  EXPECT_FALSE(far.IsClosed());
  Contour near({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0.0099, 0}});
  entity_fill(pattern, near);
  EXPECT_TRUE(near.IsClosed());
}

// Two points make no area, yet the flag set by closed(1) is still cleared. The loop case has four
// points but only two distinct ones, all on y = 0, and also gives no lines.
TEST(ScanFill, ContoursOfFewerThanThreePointsGiveNothing) {
  Dw_Hatch_Type pattern;
  Contour two({{0, 0, 0}, {10, 10, 0}});
  two.closed(1);
  EXPECT_TRUE(entity_fill(pattern, two).empty());
  EXPECT_FALSE(two.IsClosed()) << "the flag is rewritten all the same";
  Loops loops{{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {0, 0, 0}}};
  EXPECT_TRUE(scan_test::loop_fill(pattern, loops.list()).empty());
}

// Scale 0.1 becomes 1000 fixed units. Over a height of 1 that gives lines at y = i * 1000 / 10000,
// from 0 to 1.0, eleven in all.
TEST(ScanFill, TheSpacingIsTheScaleInFixedUnits) {
  Loops loops{rectangle(0, 0, 2, 1)};
  Dw_Hatch_Type pattern;
  pattern.scale(0.1);
  std::vector<Points> const lines = scan_test::loop_fill(pattern, loops.list());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(pattern.fill_values().fixed_scale, 1000);
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_DOUBLE_EQ(lines[i][0].y(), static_cast<double>(i) * 1000 / 10000.0);
  // The last line lies at or below the top.
  pattern.scale(0.3);
  std::vector<Points> const sparse = scan_test::loop_fill(pattern, loops.list());
  ASSERT_EQ(sparse.size(), 4u);
  EXPECT_DOUBLE_EQ(sparse.back()[0].y(), 0.9);
}

// Each refusal still returns true but writes no lines, and exactly one fault reaches the Reports
// object made for that case. Half a fixed unit is 0.00005. A spacing of 0.0001 over a height of
// 200 would need 2,000,001 lines.
TEST(ScanFill, RefusesASpacingUnderOneFixedUnitOrOutlinesOutOfRange) {
  struct Case {
    const char* name;
    double scale;
    double angle;
    Points ring;
    Dw_Scan_Fill_Fault fault;
  };
  double const nan = std::nan("");
  std::vector<Case> const cases = {
      {"half a fixed unit", 0.00005, 0, rectangle(0, 0, 1, 1), Dw_Scan_Fill_Fault::kBadSpacing},
      {"zero", 0.0, 0, rectangle(0, 0, 1, 1), Dw_Scan_Fill_Fault::kBadSpacing},
      {"negative", -1.0, 0, rectangle(0, 0, 1, 1), Dw_Scan_Fill_Fault::kBadSpacing},
      {"not a number", nan, 0, rectangle(0, 0, 1, 1), Dw_Scan_Fill_Fault::kBadSpacing},
      {"an angle that is not a number", 1.0, nan, rectangle(0, 0, 1, 1),
       Dw_Scan_Fill_Fault::kBadAngle},
      {"beyond 300,000", 1.0, 0, rectangle(0, 0, 300001, 1), Dw_Scan_Fill_Fault::kOutOfRange},
      {"a vertex that is not a number",
       1.0,
       0,
       {{0, 0, 0}, {1, nan, 0}, {1, 1, 0}},
       Dw_Scan_Fill_Fault::kOutOfRange},
      {"more lines than a call lays", 0.0001, 0, rectangle(0, 0, 1, 200),
       Dw_Scan_Fill_Fault::kTooManyLines},
  };
  for (Case const& c : cases) {
    Reports reports;
    Loops loops{c.ring};
    Dw_Hatch_Type pattern;
    pattern.scale(c.scale);
    pattern.angle(c.angle);
    Gk_Void_List unused, lines;
    // True here even though nothing is laid. Only an empty list returns false, as the next test
    // shows.
    EXPECT_TRUE(pattern.render_loops_to_ptsets_list_My(loops.list(), unused, lines, 0)) << c.name;
    EXPECT_TRUE(lines.is_empty()) << c.name;
    ASSERT_EQ(reports.faults.size(), 1u) << c.name;
    EXPECT_EQ(reports.faults[0], c.fault) << c.name;
  }
  // One fixed unit is the finest spacing taken.
  Reports reports;
  // A spacing of exactly one fixed unit (0.0001) over a height of 0.001 gives 10 steps, so 11
  // lines and no fault.
  Loops loops{rectangle(0, 0, 0.001, 0.001)};
  Dw_Hatch_Type pattern;
  pattern.scale(0.0001);
  EXPECT_EQ(scan_test::loop_fill(pattern, loops.list()).size(), 11u);
  EXPECT_TRUE(reports.faults.empty());
}

// Both entry points check for an empty list before anything is computed. That is why fixed_one
// keeps the value 0 of a fresh pattern even though an angle was set.
TEST(ScanFill, AnEmptyListIsFalseAndWritesNothing) {
  Dw_Hatch_Type pattern;
  pattern.angle(30);
  Gk_Void_List empty, unused, lines;
  EXPECT_FALSE(pattern.render_loops_to_ptsets_list_My(empty, unused, lines, 0));
  EXPECT_FALSE(pattern.render_GeomObj_to_ptsets_list_My(empty, unused, lines, 0));
  EXPECT_EQ(pattern.fill_values().fixed_one, 0) << "no working value written";
  EXPECT_TRUE(lines.is_empty());
}

// GetSides allocates the side array with new[], so it is held in a unique_ptr<SIDE[]>. For each
// side, k is the change in x per unit of y, and c is the x at the side's start. For
// (10,0)->(12,5): k = 2 / 5 = 0.4, and at end_y 4 the x is 10 + 0.4 * 4 = 11.6, truncated to 11.
TEST(ScanFill, TheSideTableKeepsEveryVertexOnOneSideExceptTopsAndBottoms) {
  Dw_Hatch_Type pattern;
  // A pentagon rising through (12, 5), with a horizontal base.
  MyPoint_X pts[] = {{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}};
  SIDE* sides = nullptr;
  // -1, so the test shows that GetSides writes the count.
  int count = -1;
  EXPECT_EQ(pattern.GetSides(pts, 5, sides, count), 1);
  std::unique_ptr<SIDE[]> const owned(sides);
  ASSERT_EQ(count, 3) << "the two horizontal sides are left out";
  // (10,0)->(12,5) rises on through (12,5): it stops one unit short.
  EXPECT_EQ(sides[0].start_x, 10);
  EXPECT_EQ(sides[0].start_y, 0);
  EXPECT_FLOAT_EQ(sides[0].k, 0.4f);
  EXPECT_FLOAT_EQ(sides[0].c, 10.0f);
  EXPECT_EQ(sides[0].end_y, 4);
  EXPECT_EQ(sides[0].end_x, 11) << "trunc(12 - 0.4)";
  // (12,5)->(10,10) reaches the top run: it ends at its vertex.
  EXPECT_EQ(sides[1].end_x, 10);
  EXPECT_EQ(sides[1].end_y, 10);
  // (0,10)->(0,0) falls to the bottom run: it ends at its vertex.
  EXPECT_EQ(sides[2].start_y, 10);
  EXPECT_EQ(sides[2].end_y, 0);
  EXPECT_FLOAT_EQ(sides[2].k, 0.0f);

  // The outputs start at 7 so that overwriting is visible. The x range 0..12 is widened by one on
  // each side to -1..13, while y keeps its exact range 0..10. A null point array or a zero count
  // leaves all four outputs alone.
  std::int64_t l = 7, t = 7, r = 7, b = 7;
  pattern.GetRect(l, t, r, b, pts, 5);
  EXPECT_EQ(l, -1);
  EXPECT_EQ(t, 10);
  EXPECT_EQ(r, 13);
  EXPECT_EQ(b, 0);
  std::int64_t untouched = 7;
  pattern.GetRect(untouched, untouched, untouched, untouched, nullptr, 5);
  pattern.GetRect(untouched, untouched, untouched, untouched, pts, 0);
  EXPECT_EQ(untouched, 7);
}

// The side (0,10)->(4,6) goes on falling through (4,6), so it stops at y = 7. There k = 4 / -4 =
// -1, and x = 0 + (-1)(7 - 10) = 3. The side after it ends at (8,0) because the outline rises
// again from there.
TEST(ScanFill, AFallingSideThatFallsOnStopsOneUnitAbove) {
  Dw_Hatch_Type pattern;
  MyPoint_X pts[] = {{0, 10}, {4, 6}, {8, 0}, {10, 10}};  // (4,6) passes on downwards
  SIDE* sides = nullptr;
  int count = 0;
  pattern.GetSides(pts, 4, sides, count);
  std::unique_ptr<SIDE[]> const owned(sides);
  ASSERT_EQ(count, 3) << "the closing side is horizontal";
  EXPECT_EQ(sides[0].end_y, 7);
  EXPECT_FLOAT_EQ(sides[0].k, -1.0f);
  EXPECT_EQ(sides[0].end_x, 3) << "trunc(4 + k)";
  EXPECT_EQ(sides[1].end_y, 0) << "(8,0) is a bottom";
}

}  // namespace
