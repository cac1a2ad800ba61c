// The pattern engine: families of lines from definition lines, cut at loops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "annotation/pattern_family.h"
#include "cadcore/text/line_type.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/rect.h"
#include "scan_fill_support.h"

namespace {

using scan_test::Loops;
using scan_test::Points;
using scan_test::rectangle;

// Runs a whole fill as a caller does: a record gets the scale and the angle in radians, then each
// definition line, and renders over the loops. The render must report success and must leave the
// work list empty. The output becomes one point vector per run.
std::vector<Points> pattern_fill(std::vector<std::string> const& lines, Gk_Void_List& loops,
                                 double scale = 1.0, double angle = 0.0) {
  Dw_Hatch_Type pattern;
  pattern.scale(scale);
  pattern.angle(angle);
  for (std::string const& l : lines) {
    Dw_String s(l.c_str());
    pattern.add_define_string(s);
  }
  Gk_Void_List work, out;
  EXPECT_TRUE(pattern.render_loops_to_ptsets_list(loops, work, out, 0));
  EXPECT_TRUE(work.is_empty());
  return scan_test::take_runs(out);
}

// Compares x and y only, within 1e-9. A size mismatch ends this helper at once, since an ASSERT in
// a void function returns from it. `what` labels each failure.
void expect_points(Points const& got, Points const& want, std::string const& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x(), want[i].x(), 1e-9) << what << ", point " << i;
    EXPECT_NEAR(got[i].y(), want[i].y(), 1e-9) << what << ", point " << i;
  }
}

TEST(PatternEngine, HorizontalLinesCrossASquareButNotTheSidesTheyRunAlong) {
  Loops square{rectangle(0, 0, 10, 10)};
  // "0, 0,0, 0,1" lays lines at y = 0, 1, ..., 10. The ones at y = 0 and y = 10 lie along the
  // sides and only touch, so nine remain, at y = 1..9, each cut at x = 0 and x = 10.
  std::vector<Points> const lines = pattern_fill({"0, 0,0, 0,1"}, square.list());
  ASSERT_EQ(lines.size(), 9u) << "the lines on the bottom and top only touch";
  for (int i = 0; i < 9; ++i)
    expect_points(lines[i], {{0, i + 1.0, 0}, {10, i + 1.0, 0}}, "line " + std::to_string(i));
}

TEST(PatternEngine, VerticalLinesStepToTheRight) {
  Loops square{rectangle(0, 0, 10, 10)};
  // The same family at 90 degrees gives upright lines at x = 1..9, listed left to right, each
  // spanning the full height.
  std::vector<Points> const lines = pattern_fill({"90, 0,0, 0,1"}, square.list());
  ASSERT_EQ(lines.size(), 9u);
  for (int i = 0; i < 9; ++i)
    expect_points(lines[i], {{i + 1.0, 0, 0}, {i + 1.0, 10, 0}}, "line " + std::to_string(i));
}

TEST(PatternEngine, SlantedLinesLieOnBothSidesOfTheCornerLine) {
  Loops square{rectangle(0, 0, 10, 10)};
  std::vector<Points> const lines = pattern_fill({"45, 0,0, 0,1"}, square.list());
  // Lines at 45 degrees are one unit apart. The corners (0,10) and (10,0) lie 10/√2 ≈ 7.07 from
  // the diagonal, so offsets -7..7 cut the square: 1 + 7 + 7 = 15 runs.
  ASSERT_EQ(lines.size(), 15u);
  expect_points(lines[0], {{0, 0, 0}, {10, 10, 0}}, "the line through the corner first");
  double const r2 = std::sqrt(2.0);
  // Then the lines above it, then those below.
  expect_points(lines[1], {{0, r2, 0}, {10 - r2, 10, 0}}, "the first line above");
  // A line one unit off the diagonal meets the sides √2 from a corner, because its intercept is
  // 1/cos 45° = √2.
  expect_points(lines[8], {{r2, 0, 0}, {10, 10 - r2, 0}}, "the first line below");
  for (Points const& l : lines) {
    ASSERT_EQ(l.size(), 2u);
    // Every piece rises as far as it runs, so each cut lies at 45 degrees.
    EXPECT_NEAR(l[1].x() - l[0].x(), l[1].y() - l[0].y(), 1e-9);
  }
}

TEST(PatternEngine, AnglesReduceToAHalfTurnAndNegativeOnesGiveNothing) {
  Loops square{rectangle(0, 0, 10, 10)};
  // Line angles reduce modulo a half turn: 200 gives 20, and so does 380.
  EXPECT_EQ(pattern_fill({"200, 0,0, 0,1"}, square.list()),
            pattern_fill({"20, 0,0, 0,1"}, square.list()));
  EXPECT_EQ(pattern_fill({"380, 0,0, 0,1"}, square.list()),
            pattern_fill({"20, 0,0, 0,1"}, square.list()));
  // A negative angle lays no lines at all.
  EXPECT_TRUE(pattern_fill({"-10, 0,0, 0,1"}, square.list()).empty());
  // The pattern's own angle is in radians and turns every family.
  EXPECT_EQ(pattern_fill({"0, 0,0, 0,1"}, square.list(), 1.0, std::numbers::pi / 2),
            pattern_fill({"90, 0,0, 0,1"}, square.list()));
}

TEST(PatternEngine, VerticesAndSidesOnALine) {
  // Each case gives a ring, a height and the crossings expected on the horizontal line at that
  // height. The cases cover vertices and sides that lie exactly on a pattern line.
  struct Case {
    const char* name;
    Points ring;
    double y;     // of the horizontal line looked at
    Points want;  // its crossings; none: no line at that height
  };
  std::vector<Case> const cases = {
      {"passing across two vertices: each once",
       {{5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}},
       5,
       {{0, 5, 0}, {10, 5, 0}}},
      {"only touching a vertex: nothing", {{5, 0, 0}, {10, 5, 0}, {5, 10, 0}, {0, 5, 0}}, 10, {}},
      {"passing across along a side: one of its ends",
       {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {6, 5, 0}, {6, 8, 0}, {0, 8, 0}},
       5,
       {{0, 5, 0}, {10, 5, 0}}},
      {"a notch whose floor lies on the line: only the outer sides",
       {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {7, 8, 0}, {7, 5, 0}, {3, 5, 0}, {3, 8, 0}, {0, 8, 0}},
       5,
       {{0, 5, 0}, {10, 5, 0}}},
      {"a notch whose corners touch the line from above: only the outer sides",
       {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {7, 8, 0}, {5, 6, 0}, {3, 8, 0}, {0, 8, 0}},
       6,
       {{0, 6, 0}, {10, 6, 0}}},
      {"staying below a side it runs along: nothing",
       {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {6, 5, 0}, {6, 8, 0}, {0, 8, 0}},
       8,
       {}},
  };
  for (Case const& c : cases) {
    Loops loops{c.ring};
    // Every ring is filled with horizontal lines one unit apart, so each tested height gets its
    // own line.
    std::vector<Points> const lines = pattern_fill({"0, 0,0, 0,1"}, loops.list());
    Points const* line = nullptr;
    for (Points const& l : lines)
      if (std::fabs(l[0].y() - c.y) < 1e-9) line = &l;
    if (c.want.empty()) {
      EXPECT_EQ(line, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(line, nullptr) << c.name;
    expect_points(*line, c.want, c.name);
  }
}

TEST(PatternEngine, FamiliesComeInOrderAndScaleStretchesEveryDistance) {
  Loops square{rectangle(0, 0, 10, 10)};
  // Families are laid in the order they were added: nine horizontal runs, then nine upright ones.
  std::vector<Points> const both = pattern_fill({"0, 0,0, 0,1", "90, 0,0, 0,1"}, square.list());
  ASSERT_EQ(both.size(), 18u);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(both[i][0].y(), i + 1.0, 1e-9) << "horizontal first";
  // For indices 9..17, i - 8 gives x = 1..9.
  for (int i = 9; i < 18; ++i) EXPECT_NEAR(both[i][0].x(), i - 8.0, 1e-9) << "then vertical";
  // Origin (0, 0.5) and step 1 at scale 2: lines at y = 1, 3, 5, 7, 9.
  std::vector<Points> const scaled = pattern_fill({"0, 0,0.5, 0,1"}, square.list(), 2.0);
  ASSERT_EQ(scaled.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(scaled[i][0].y(), 1.0 + 2 * i, 1e-9);
}

TEST(PatternEngine, ARingGivesFourCrossingsThroughItsHole) {
  // An outer square with a 3..7 hole. The line at y = 5 crosses four sides, giving two pieces.
  // Lines below the hole cross only two.
  Loops ring{rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)};
  std::vector<Points> const lines = pattern_fill({"0, 0,0, 0,1"}, ring.list());
  // Lines running along the hole's top and bottom sides still leave nine runs in all.
  ASSERT_EQ(lines.size(), 9u);
  expect_points(lines[4], {{0, 5, 0}, {3, 5, 0}, {7, 5, 0}, {10, 5, 0}}, "through the hole");
  expect_points(lines[0], {{0, 1, 0}, {10, 1, 0}}, "below the hole");
}

TEST(PatternEngine, MalformedOrEmptyFamiliesGiveNoLines) {
  Loops square{rectangle(0, 0, 10, 10)};
  // Each of these must lay nothing: too few fields, a non-number, a trailing or empty field, an
  // infinite step, a zero step across, a dash list of dots only, and a step so fine the family
  // would pass its line limit.
  for (const char* bad :
       {"0,0,0,0", "a,0,0,0,1", "0,0,0,0,1,x", "0,,0,0,1", "0,0,0,0,1,", "0,0,0,0,inf",
        "0,0,0,1,0" /* no step across */, "0,0,0,0,1,0" /* dots only: no length */,
        "0,0,0,0,1e-9" /* more lines than a family lays */})
    EXPECT_TRUE(pattern_fill({bad}, square.list()).empty()) << bad;
  // The good lines around a bad one still count.
  EXPECT_EQ(pattern_fill({"0,0,0,0", "90, 0,0, 0,1"}, square.list()).size(), 9u);
  // Blanks and signs as the C library reads them.
  EXPECT_EQ(pattern_fill({" +0 , 0 ,0,  0, .5e1 , .2,-.075"}, square.list()).size(), 1u);
  // A record with no loops to fill returns false from render.
  Gk_Void_List empty, work, out;
  Dw_Hatch_Type pattern;
  EXPECT_FALSE(pattern.render_loops_to_ptsets_list(empty, work, out, 0));
}

TEST(PatternEngine, DefinitionLineReaders) {
  Dw_Hatch_Type pattern;
  // The angle 200 reduces to 20 and sets reversed() to 1. The dash fields 0.5, -0.25 and 0 give a
  // pattern length of 0.5 + 0.25 + 0 = 0.75 in three nodes. Since the line is reversed, the
  // zero-length dot comes first.
  Dw_String line("200, 1,2, 3,4, 0.5,-0.25,0");
  EXPECT_DOUBLE_EQ(pattern.get_line_angle(line), 20.0);
  EXPECT_EQ(pattern.reversed(), 1);
  Gk_Void_List loops;
  std::unique_ptr<Dw_Line_Type> const type(pattern.get_line_type(line, loops));
  EXPECT_STREQ(type->name(), "name1");
  EXPECT_STREQ(type->desc(), "sample");
  EXPECT_DOUBLE_EQ(type->pattern_length(), 0.75);
  ASSERT_EQ(type->linetype_loop().count(), 3);
  EXPECT_EQ(type->linetype_loop().head()->val(), 0.0) << "reversed: the dot first";
  // An angle of 370 reduces to 10 with reversed() 0. With no dash fields, the line type is a
  // one-unit dash plus a dot and carries the record's scale of 3.
  Dw_String solid("370, 0,0, 0,1");
  EXPECT_DOUBLE_EQ(pattern.get_line_angle(solid), 10.0);
  EXPECT_EQ(pattern.reversed(), 0);
  pattern.scale(3.0);
  std::unique_ptr<Dw_Line_Type> const plain(pattern.get_line_type(solid, loops));
  EXPECT_DOUBLE_EQ(plain->pattern_length(), 1.0) << "a dash of one unit and a dot";
  EXPECT_EQ(plain->linetype_loop().count(), 2);
  EXPECT_DOUBLE_EQ(plain->scale(), 3.0);
  // Even an angle of 1e300 reduces below a half turn, and the call returns.
  Dw_String huge("1e300, 0,0, 0,1");
  EXPECT_LT(pattern.get_line_angle(huge), 180.0) << "and it ends";

  pattern.angle(std::numbers::pi / 2);
  // The record's angle of π/2 adds 90 degrees, so 10 becomes 100.
  EXPECT_DOUBLE_EQ(pattern.get_line_angle(solid), 100.0);
  // The origin (1,2) is turned by 90 degrees to (-2,1). The step (3,4) comes back unturned.
  // Neither reader applies the scale of 3 set above.
  Gk_Pt const o = pattern.get_offset_pt(line);
  EXPECT_NEAR(o.x(), -2.0, 1e-12);
  EXPECT_NEAR(o.y(), 1.0, 1e-12);
  Gk_Pt const step = pattern.get_cur_offset_pt(line);
  EXPECT_EQ(step.x(), 3.0);
  EXPECT_EQ(step.y(), 4.0);

  Loops two{rectangle(-4, 1, 2, 3), rectangle(0, -1, 5, 2)};
  Gk_Rect box;
  // The box spans both loops. lt holds the least x and the greatest y, and rb the greatest x and
  // the least y.
  pattern.get_loops_max_rect(box, two.list());
  EXPECT_EQ(box.lt().x(), -4.0);
  EXPECT_EQ(box.lt().y(), 3.0);
  EXPECT_EQ(box.rb().x(), 5.0);
  EXPECT_EQ(box.rb().y(), -1.0);
  EXPECT_DOUBLE_EQ(pattern.get_max_length(two.list()), 5.0);
}

TEST(PatternEngine, SegmentHelpers) {
  Dw_Hatch_Type h;
  Gk_Pt out;
  // The diagonals of a 4 by 4 square cross at (2,2).
  EXPECT_TRUE(h.two_segments_intersection_My({0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}, out));
  EXPECT_NEAR(out.x(), 2.0, 1e-12);
  EXPECT_NEAR(out.y(), 2.0, 1e-12);
  EXPECT_FALSE(h.two_segments_intersection_My({0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {4, 1, 0}, out));
  EXPECT_FALSE(h.two_segments_intersection_My({0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, out))
      << "parallel";
  // The carrying lines meet at (3,3), above the upright segment's top at y = 2, so there is no
  // intersection.
  EXPECT_FALSE(h.two_segments_intersection_My({0, 0, 0}, {4, 4, 0}, {3, 0, 0}, {3, 2, 0}, out))
      << "the lines meet beyond the second segment";
  // The segments share the end (1,1), which is returned as the intersection.
  EXPECT_TRUE(h.two_segments_intersection_My({1, 1, 0}, {5, 5, 0}, {1, 1, 0}, {9, 0, 0}, out));
  EXPECT_EQ(out.x(), 1.0) << "a shared end answers itself";
  // `beyond` lies 5e-5 past the end and still counts as on the segment. `far`, one unit past, does
  // not, and neither does `off`, one unit beside.
  Gk_Pt a(0, 0, 0), b(10, 0, 0), on(5, 0, 0), beyond(10.00005, 0, 0), far(11, 0, 0), off(5, 1, 0);
  EXPECT_TRUE(h.is_on_segment_My(on, a, b));
  EXPECT_TRUE(h.is_on_segment_My(beyond, a, b));
  EXPECT_FALSE(h.is_on_segment_My(far, a, b));
  EXPECT_FALSE(h.is_on_segment_My(off, a, b));
  // A segment that crosses none of a loop's box sides gives nothing.
  Loops square{rectangle(0, 0, 10, 10)};
  // The segment from (2,5) to (8,5) lies wholly inside the square and crosses none of its sides.
  Gk_Pt inside[2] = {{2, 5, 0}, {8, 5, 0}};
  Gk_Pt_List got;
  h.GetInteractPt(inside, got, static_cast<Gk_Loop*>(square.list().first()));
  EXPECT_EQ(got.count(), 0);
}

TEST(PatternEngine, CopyReplacesTheTargetsLines) {
  Dw_Hatch_Type source, target;
  Dw_String a("0, 0,0, 0,1"), b("90, 0,0, 0,1"), c("45, 0,0, 0,1");
  source.add_define_string(a);
  source.add_define_string(b);
  target.add_define_string(c);
  source.patterntype(7);
  source.scale(2.5);
  source.angle(30);
  source.savedwg_angle(4);
  source.savedwg_scale(5);
  Dw_String name("user_define");
  source.name(name);
  // The target's own line is replaced, not appended to. Copying twice still leaves exactly the
  // source's two lines, along with its type, scale, angle, saved values and name.
  EXPECT_TRUE(source.copy_to(&target));
  EXPECT_TRUE(source.copy_to(&target)) << "again, as undo does";
  ASSERT_EQ(target.string_list().count(), 2);
  EXPECT_TRUE(*static_cast<Dw_String*>(target.string_list().first()) == "0, 0,0, 0,1");
  EXPECT_EQ(target.patterntype(), 7);
  EXPECT_EQ(target.scale(), 2.5);
  EXPECT_EQ(target.angle(), 30.0);
  EXPECT_EQ(target.savedwg_angle(), 4.0);
  EXPECT_EQ(target.savedwg_scale(), 5.0);
  EXPECT_TRUE(target.name() == "user_define");
  // A null target is accepted and still reports success.
  EXPECT_TRUE(source.copy_to(nullptr));
}

TEST(PatternEngine, TheRecordBuildsAndMovesItsOwnLoops) {
  Dw_Hatch_Type pattern;
  Points const sq = rectangle(0, 0, 4, 2);
  // The record takes a single 4 by 2 loop into its own loop list and builds from it without any
  // definition lines.
  pattern.loop_list().add(new Gk_Loop(sq.data(), 4));
  EXPECT_TRUE(pattern.build_draw());
  // A second build gives the same three result sets instead of adding to them.
  EXPECT_TRUE(pattern.build_draw()) << "a rebuild replaces the results";
  ASSERT_EQ(pattern.result_list().count(), 3);
  // The move shifts both results and loops by 10 in y: the first result point goes from y = 0 to
  // 10, and the loop's lower edge likewise.
  pattern.translate(translate_transf(Gk_Vec(0, 10, 0)), 0);
  auto const* first = static_cast<Gk_Pt_Sets*>(pattern.result_list().first());
  EXPECT_EQ(first->points()[0].y(), 10.0);
  EXPECT_EQ(static_cast<Gk_Loop*>(pattern.loop_list().first())->rect()->rb().y(), 10.0);
  // clear() empties the loop list and the result list alike.
  pattern.clear();
  EXPECT_TRUE(pattern.loop_list().is_empty());
  EXPECT_TRUE(pattern.result_list().is_empty());
}

}  // namespace

// A family whose origin lies far from the box still lays only the lines
// that meet it: the fill is the same as with the origin moved near by whole
// steps, and the laid work stays a handful of lines, not tens of thousands.
TEST(PatternEngine, AFarOriginLaysOnlyTheLinesThatMeetTheBox) {
  Dw_Line_Type solid;
  // A hand-built solid line type: a one-unit dash node and a zero-length node with a pattern
  // length of 1, the same shape get_line_type returns for a line without dashes.
  solid.linetype_loop().add(new Dw_Linetype_Node(1.0, 1.0, 0.0, 0.0, 0.0, 0, 0));
  solid.linetype_loop().add(new Dw_Linetype_Node(0.0, 1.0, 0.0, 0.0, 0.0, 0, 0));
  solid.pattern_length(1.0);
  Gk_Rect box;
  box.set_two_points(Gk_Pt(0, 10, 0), Gk_Pt(10, 0, 0));
  // Origins far above and below the box, each 10 by 10 with corners (0,10) and (10,0).
  for (double far : {1.1e14, -3e12, 7e9}) {
    hatch_detail::Pattern_Family family;
    family.angle = 5.0;
    family.origin = Gk_Pt(0, far, 0);
    family.step = Gk_Pt(0, 3.175, 0);
    family.scale = 0.25;
    Gk_Void_List work;
    // At scale 0.25 the 3.175 step becomes 0.79375. Across the 5-degree lines the box spans 10·cos
    // 5° + 10·sin 5° ≈ 10.8, and 10.8 / 0.794 ≈ 13.6, so about 13 or 14 lines meet it. The bounds
    // allow a little slack.
    hatch_detail::lay_family(family, solid, box, work);
    // 10 mm across at 0.79 mm per line, and 10 mm along at 5 degrees.
    EXPECT_GE(work.count(), 13) << far;
    EXPECT_LE(work.count(), 17) << far;
    // Each laid entity is deleted here as a Gk_Pt_Sets before the next origin is tried.
    for (Gk_Void_Node* n = work.head(); n != nullptr; n = n->next())
      delete static_cast<Gk_Pt_Sets*>(n->entity());
  }
  Loops ring{rectangle(0, 0, 10, 10), rectangle(3, 2, 7, 8)};
  std::vector<Points> const far = pattern_fill({"5,0,0111111111111111, 0,3.175"}, ring.list(), 0.25);
  EXPECT_EQ(far.size(), 13u);
  // Past whole steps (an origin of 5e18 at a step of 0.23 mm) the lines
  // cannot be placed: the family lays none, and the call ends.
  EXPECT_TRUE(pattern_fill({"5,0019999999999999991050,1,1111, .91050,1,1111, .175"}, ring.list(),
                           0.25)
                  .empty());
}
