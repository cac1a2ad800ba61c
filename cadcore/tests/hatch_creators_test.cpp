// Making hatches with one call, and mirroring and turning them with the
// list transforms: the lines turn with the hatch.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cadcore/annotation/hatch.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/list_transforms.h"
#include "scan_fill_support.h"
#include "test_support.h"

namespace {

using scan_test::Points;
using scan_test::rectangle;

// Keeps every loop it makes and deletes them all in TearDown, before the base fixture's own
// teardown runs.
class HatchCreators : public ContextTest {
 protected:
  void TearDown() override {
    for (Gk_Loop* l : made) delete l;
    ContextTest::TearDown();
  }
  Gk_Loop* loop(Points const& pts, bool closed) {
    auto* l = new Gk_Loop(pts.data(), static_cast<int>(pts.size()));
    l->closed(closed);
    made.push_back(l);
    return l;
  }
  std::vector<Gk_Loop*> made;
};

// The direction of a hatch's scan lines (pointing right, or up when
// vertical) and how many it has.
Gk_Vec line_direction(Dw_Hatch& h, int* count = nullptr) {
  Gk_Void_List& lines = h.GetPtSets_List_My();
  if (count != nullptr) *count = lines.count();
  // Reads the line at index count / 2; with no lines the pointer is null and the function returns
  // a zero vector.
  auto const* mid = static_cast<Gk_Pt_Sets const*>(lines.get(lines.count() / 2));
  if (mid == nullptr || mid->pts_count() < 2) return {};
  Gk_Vec d = mid->points()[mid->pts_count() - 1] - mid->points()[0];
  d = d * (1.0 / d.len());
  // Flips the sense so that x is positive, or y when x is within 1e-9 of 0, so a line and its
  // reverse give the same vector.
  if (d.x() < -1e-9 || (std::fabs(d.x()) <= 1e-9 && d.y() < 0)) d = d * -1.0;
  return d;
}

TEST_F(HatchCreators, TheFirstFormIgnoresItsPatternAndShowsTheDefaultOneInMagenta) {
  Gk_Void_List loops;
  loops.add(loop(rectangle(0, 0, 10, 10), false));
  op->rec_cmd_begin("hatch");
  long const value = api_dw_create_hatch(loops, "ANSI31", 5.0, 45.0, 1);
  op->rec_cmd_end();
  ASSERT_NE(value, 0);
  // The creator returns the hatch's address as a long, and 0 when it makes none.
  auto* h = reinterpret_cast<Dw_Hatch*>(value);
  EXPECT_EQ(entities().get_tail(), h);
  // Whatever name, scale and angle are passed, the hatch shows magenta at scale 1, and its loop is
  // closed even though the source loop was not.
  EXPECT_EQ(h->general().color(), 0xFF00FF);
  EXPECT_STREQ(h->get_string(-308), " ");
  EXPECT_EQ(h->GetHtScale(), 1.0);
  EXPECT_TRUE(static_cast<Gk_Loop*>(h->loop_list().first())->closed());
  EXPECT_EQ(h->GetPtSets_List_My().count(), 11);
  EXPECT_TRUE(op->is_can_undo()) << "its creation recorded in the caller's command";
  Gk_Void_List none;
  // An empty loop list makes no hatch.
  EXPECT_EQ(api_dw_create_hatch(none, "ANSI31", 1.0, 0.0, 0), 0);
}

TEST_F(HatchCreators, TheSecondFormTakesNameLinesScaleAndDegrees) {
  Gk_Void_List loops;
  loops.add(loop(rectangle(0, 0, 10, 10), false));
  loops.add(loop(rectangle(3, 3, 7, 7), true));
  char a[] = "0, 0,0, 0,.275, .2,-.075";
  char b[] = "90, 0,0, 0,.275, .2,-.075";
  Gk_Void_List lines;
  lines.add(a);
  lines.add(b);
  auto* h = reinterpret_cast<Dw_Hatch*>(api_dw_create_hatch(loops, lines, "CROSS", 2.0, 90.0));
  ASSERT_NE(h, nullptr);
  Dw_Hatch_Type& p = *h->get_hatchtype();
  EXPECT_STREQ(p.name().ascii(), "CROSS");
  ASSERT_EQ(p.string_list().count(), 2);
  EXPECT_TRUE(*static_cast<Dw_String*>(p.string_list().last()) == b);
  EXPECT_EQ(p.scale(), 2.0);
  EXPECT_EQ(p.angle(), 90.0);
  EXPECT_FALSE(static_cast<Gk_Loop*>(h->loop_list().first())->closed()) << "as its source";
  EXPECT_EQ(static_cast<Gk_Loop*>(made[0])->count(), 4) << "the sources stay as they were";
  int count = 0;
  // The lines run vertically, one every 2 across the square 10 wide: 10 / 2 + 1 = 6.
  Gk_Vec const d = line_direction(*h, &count);
  EXPECT_EQ(count, 6) << "x = 0, 2, ... 10";
  EXPECT_NEAR(d.y(), 1.0, 1e-9);
  Gk_Void_List none;
  EXPECT_EQ(api_dw_create_hatch(none, lines, "CROSS", 1.0, 0.0), 0);
}

TEST_F(HatchCreators, TurningAHatchTurnsItsLinesWithIt) {
  struct Case {
    double turn;     // radians
    double degrees;  // the pattern angle after it, from 0
  };
  // After a turn the pattern angle is the turn in degrees taken from 0 and wrapped into [0, 360):
  // pi / 6 is 30 degrees, which gives 330, and -pi / 4 gives 45.
  for (Case const& c : {Case{std::numbers::pi / 6, 330.0}, Case{std::numbers::pi / 2, 270.0},
                        Case{-std::numbers::pi / 4, 45.0}, Case{2 * std::numbers::pi, 0.0}}) {
    Gk_Void_List loops;
    loops.add(loop(rectangle(0, 0, 20, 20), true));
    auto* h = reinterpret_cast<Dw_Hatch*>(api_dw_create_hatch(loops, "", 1.0, 0.0, 0));
    Gk_Void_List list;
    list.add(static_cast<Dw_Object*>(h));
    ASSERT_TRUE(api_dw_rotate_entity_list(list, Gk_Pt(3, 4, 0), c.turn));
    EXPECT_EQ(h->GetHtAngle(), c.degrees) << "a whole degree for a turn of " << c.turn;
    Gk_Vec const d = line_direction(*h);
    // The horizontal lines turned by the same angle, up to their sense.
    EXPECT_NEAR(std::fabs(d.x() * std::sin(c.turn) - d.y() * std::cos(c.turn)), 0.0, 1e-9)
        << "turn " << c.turn;
  }
}

TEST_F(HatchCreators, AMirroredHatchShowsTheMirroredLines) {
  // Mirror lines at these directions (radians).
  for (double line : {std::numbers::pi / 6, std::numbers::pi / 2, std::numbers::pi / 4, 0.0}) {
    Gk_Void_List loops;
    loops.add(loop(rectangle(0, 0, 20, 20), true));
    auto* h = reinterpret_cast<Dw_Hatch*>(api_dw_create_hatch(loops, "", 1.0, 0.0, 0));
    // build_draw is called so that the lines follow the changed angle before the mirroring.
    h->get_hatchtype()->angle(20.0);  // lines along -20 degrees
    h->build_draw();
    Gk_Void_List list, out;
    list.add(static_cast<Dw_Object*>(h));
    Gk_Uvec const u(std::cos(line), std::sin(line), 0.0);
    ASSERT_TRUE(api_dw_mirror_entity_list(list, Gk_Pt(1, 2, 0), u, out));
    ASSERT_EQ(out.count(), 1);
    auto* copy = static_cast<Dw_Hatch*>(static_cast<Dw_Object*>(out.first()));
    EXPECT_EQ(entities().get_tail(), copy) << "the copy joins the drawing";
    // Mirroring a direction at angle a across a line at angle m gives 2m - a. With a = -20 degrees
    // and m = pi / 4 that is 90 + 20 = 110 degrees.
    double const want = 2 * line + 20.0 * std::numbers::pi / 180.0;  // mirror of -20 degrees
    Gk_Vec const d = line_direction(*copy);
    EXPECT_NEAR(std::fabs(d.x() * std::sin(want) - d.y() * std::cos(want)), 0.0, 1e-9)
        << "mirror line at " << line;
    double const a = copy->GetHtAngle();
    // Only whole degrees are checked for the copy's angle, while the original keeps its 20.
    EXPECT_EQ(a, std::round(a)) << "whole degrees";
    EXPECT_EQ(h->GetHtAngle(), 20.0) << "the original stays";
  }
}

}  // namespace
