// The line segment with its unbounded variants.
#include "cadcore/curves/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cadcore/curves/lines.h"
#include "curve_support.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"
#include "test_support.h"

namespace {

using std::numbers::pi;

// Keys 0 and -1 read the start, 1 and -2 the end, and -4 the midpoint (2.5,3). Key -3 reads the
// centre of the extents, and keys past the two points give (0,0). The box is set to unrelated
// extents so the extent-based values differ from the point-based ones.
TEST(DwLine, Keys) {
  Dw_Line line(Gk_Pt(1, 1, 0), Gk_Pt(4, 5, 0));
  line.rect() = Gk_Rect(Gk_Pt(-10, 10, 0), Gk_Pt(10, -10, 0));  // unrelated extents
  struct PointKey {
    int key;
    double x, y;
  };
  for (PointKey c : std::vector<PointKey>{{0, 1, 1},
                                          {-1, 1, 1},
                                          {1, 4, 5},
                                          {-2, 4, 5},
                                          {-4, 2.5, 3},
                                          {-3, 0, 0},  // the base: extents centre
                                          {2, 0, 0},   // past the two points
                                          {7, 0, 0}}) {
    SCOPED_TRACE(c.key);
    expect_near_xy(line.get_point(c.key), c.x, c.y, 0.0);
  }
  // -100 is the length, 5 for a 3-4 step.
  EXPECT_DOUBLE_EQ(line.get_real(-100), 5.0);
  EXPECT_DOUBLE_EQ(line.get_real(-102), std::atan2(4.0, 3.0));
  EXPECT_EQ(line.get_real(-114), 0.0);
  EXPECT_DOUBLE_EQ(line.get_real(-109), 20.0) << "extents width from the base";
  EXPECT_EQ(line.get_int(-204), 2);

  Dw_Line down(Gk_Pt(0, 0, 0), Gk_Pt(0, -2, 0));
  // The direction (0,-2) gives 1.5π, not -π/2.
  EXPECT_DOUBLE_EQ(down.get_real(-102), 1.5 * pi) << "angles run in [0, 2π)";
}

// Setting the length keeps the start and the direction: length 10 takes (3,4) to (6,8). Setting
// the angle keeps the length, so π/2 gives (0,10).
TEST(DwLine, SettersKeepTheStartAndRebuildThePath) {
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0));
  line.set_real(-100, 10);
  expect_near_xy(line.end(), 6, 8);
  line.set_real(-102, pi / 2);
  expect_near_xy(line.end(), 0, 10);
  EXPECT_NEAR(line.get_real(-100), 10, 1e-12);
  line.set_real(-124, 0.5);
  EXPECT_EQ(line.general().width(), 0.5) << "other keys go to the base";

  // The path is built before the points move, so it still shows the old end (0,10) until the next
  // build_draw.
  line.build_draw();
  line.set_point(-1, Gk_Pt(2, 0, 0));
  line.set_point(-2, Gk_Pt(2, 7, 0));
  line.set_point(0, Gk_Pt(9, 9, 0));  // not a key of a line
  EXPECT_EQ(xy(Gk_Pt_Set(2, line.points())), (XYs{{2, 0}, {2, 7}}));
  // The path follows the stored contour, which only build_draw renews.
  ASSERT_EQ(line.edge_New().count(), 2);
  expect_near_xy(line.edge_New()[1], 0, 10);
  line.build_draw();
  EXPECT_EQ(xy(line.edge_New()), (XYs{{2, 0}, {2, 7}}));
}

// With tolerance 1, a point near the start gives 13, near the end 14, near the midpoint 15, and 51
// on the body, where the hit is the foot on the line. Distances must be below the tolerance: y =
// 1.0 misses, and so do 0.9 and -0.99. The body test uses a box widened by the tolerance, so (-1,
// 0.1) hits at (-1,0) beyond the start.
TEST(DwLine, PickOrder) {
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0));
  struct Case {
    double x, y;
    int code;  // 0: no hit
    double hx, hy;
  };
  std::vector<Case> const cases = {
      {0.5, 0.5, 13, 0, 0}, {9.5, -0.5, 14, 10, 0}, {5.2, 0.3, 15, 5, 0}, {7, 0.9, 51, 7, 0},
      {10.5, 0, 14, 10, 0}, {11.5, 0, 0, 0, 0},     {7, 1.0, 0, 0, 0},    {3, -0.99, 51, 3, 0},
      {0, 1.0, 0, 0, 0},    {-1.0, 0.1, 51, -1, 0},  // the widened box reaches past the end
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    bool const picked = line.pick(Gk_Pt(c.x, c.y, 0), unused, 1.0, hit, code, index);
    EXPECT_EQ(picked, c.code != 0);
    if (!picked) continue;
    EXPECT_EQ(code, c.code);
    expect_near_xy(hit, c.hx, c.hy);
  }
}

// The lead runs from (5,-3) into the start. Neither the segment points nor the overall box include
// it, so the box's bottom stays at y = 1.
TEST(DwLine, BuildMakesContourBoxesAndPath) {
  Dw_Line line(Gk_Pt(5, 1, 0), Gk_Pt(1, 4, 0));
  line.start_edge().init(2, pts({{5, -3}, {5, 1}}).data());
  line.build_draw();
  EXPECT_EQ(xy(line.segment_set()), (XYs{{5, 1}, {1, 4}}));
  EXPECT_EQ(line.rect().lt().x(), 1);
  EXPECT_EQ(line.rect().lt().y(), 4);
  EXPECT_EQ(line.all_rect().rb().y(), 1) << "leads are not in the line's overall box";
  // The lead point is vertex 0 of a two-point contour: no path.
  EXPECT_EQ(line.edge_New().count(), 0);
}

// The parameter is the straight distance from the start, 5 for (3,4), and values past the length
// extrapolate. build_by_param allocates a new line when sub is null and leaves the source
// untouched.
TEST(DwLine, ParametersAreDistancesFromTheStart) {
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0));
  EXPECT_DOUBLE_EQ(line.get_param(Gk_Pt(3, 4, 0)), 5.0) << "not the projection";
  expect_near_xy(line.get_point_by_param(12), 12, 0);
  Dw_Geom* sub = nullptr;
  ASSERT_TRUE(line.build_by_param(sub, 2, 5));
  std::unique_ptr<Dw_Geom> owned(sub);
  ASSERT_EQ(sub->object_id(), Dw_Object::kLine);
  expect_near_xy(static_cast<Dw_Line*>(sub)->start(), 2, 0);
  expect_near_xy(static_cast<Dw_Line*>(sub)->end(), 5, 0);
  expect_near_xy(line.end(), 10, 0);
  // An existing sub is overwritten; one that is not a line is refused.
  ASSERT_TRUE(line.build_by_param(sub, 1, 3));
  expect_near_xy(static_cast<Dw_Line*>(sub)->end(), 3, 0);
  Dw_Lines other;
  Dw_Geom* wrong = &other;
  EXPECT_FALSE(line.build_by_param(wrong, 1, 3));
}

// The path gets its leads after it has been built, and the copy takes both leads and path.
// Translating then moves the points, the segment, the lead and the path by (0,3), so (5,-5) goes
// to (5,-2).
TEST(DwLine, CopyAndTranslate) {
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0));
  line.build_draw();
  line.SetStartAndEndEdge(pt_list({{5, -5}, {5, 0}}), Gk_Pt_List());
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(line.copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Line*>(copy);
  EXPECT_EQ(c->object_id(), Dw_Object::kLine);
  EXPECT_EQ(xy(c->start_edge()), xy(line.start_edge())) << "a line's copy takes the leads";
  EXPECT_EQ(xy(c->edge_New()), xy(line.edge_New()));
  expect_near_xy(c->end(), 10, 0);

  line.translate(translate_transf(Gk_Vec(0, 3, 0)), 1);
  expect_near_xy(line.start(), 0, 3);
  expect_near_xy(line.segment_set()[1], 10, 3);
  expect_near_xy(line.start_edge()[0], 5, -2);
  expect_near_xy(line.edge_New()[0], 5, -2);
}

// Rays and construction lines build no segments and never pick, yet moving and copying still work,
// and a copy keeps the right kind.
TEST(DwLine, RaysAndConstructionLinesAreNeverBuiltOrPicked) {
  Dw_Ray ray(Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0));
  Dw_Xline xline(Gk_Pt(0, 0, 0), Gk_Pt(0, 1, 0));
  EXPECT_EQ(ray.object_id(), Dw_Object::kRay);
  EXPECT_EQ(xline.object_id(), Dw_Object::kXline);
  for (Dw_Line* l : {static_cast<Dw_Line*>(&ray), static_cast<Dw_Line*>(&xline)}) {
    l->build_draw();
    EXPECT_EQ(l->segment_set().count(), 0);
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    EXPECT_FALSE(l->pick(Gk_Pt(0, 0, 0), unused, 1.0, hit, code, index));
    l->translate(translate_transf(Gk_Vec(2, 0, 0)), 1);
    expect_near_xy(l->start(), 2, 0);
    Dw_Object* copy = nullptr;
    ASSERT_TRUE(l->copy_to(copy));
    EXPECT_EQ(copy->object_id(), l->object_id()) << "copies stay of their kind";
    delete copy;
  }
}

// Without a device, draw_key_point does nothing. With a 40 by 40, 32-bit memory device, the call
// log shows that it draws lines.
TEST(DwLine, KeyPointsNeedACanvasDevice) {
  Dw_Line line(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0));
  Gk_Qdc empty;
  line.draw_key_point(nullptr, empty, Gk_Tran());  // no device: nothing, no crash
  Gk_Qdc qdc;
  ASSERT_NE(qdc.CreateCompatibleDC(nullptr, 40, 40, 32), nullptr);
  platform::GdiCallLog log;
  platform::SetCallLog(qdc.GetDC(), &log);
  line.draw_key_point(nullptr, qdc, translate_transf(Gk_Vec(10, 10, 0)));
  // Detached before the local log goes out of scope.
  platform::SetCallLog(qdc.GetDC(), nullptr);
  EXPECT_FALSE(log.DrawingLines().empty());
}

class DwLineUndo : public ContextTest {};

// Each setter inside the open command records one subcommand, and a single undo restores both the
// start and the end.
TEST_F(DwLineUndo, SettersRecordTheirChange) {
  auto* line = new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0));
  entities().add_tail(line);
  op->rec_cmd_begin("edit");
  line->set_real(-100, 10);
  line->set_point(-1, Gk_Pt(1, 1, 0));
  EXPECT_EQ(open_subcommands(recorder()), 2);
  op->rec_cmd_end();
  Gk_Void_List changed;
  op->undo(changed);
  expect_near_xy(line->start(), 0, 0);
  expect_near_xy(line->end(), 3, 4);
}

}  // namespace
