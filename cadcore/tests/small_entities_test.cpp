// Point entities, regular polygons and solids.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "cadcore/curves/circle.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/curves/polygon.h"
#include "cadcore/curves/solid.h"
#include "cadcore/display/draw_nodes.h"
#include "curve_support.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"
#include "test_support.h"

namespace {

using std::numbers::pi;

// A fresh point has type 1 and size 1. Every key tried, negative or not, reads back its position.
// After build_draw its boxes are 0.00002 wide, and its cutting path is the lone point until a lead
// is set.
TEST(DwPoint, KeysAndBuild) {
  Dw_Point p(Gk_Pt(3, 4, 0));
  EXPECT_EQ(p.point_type(), 1);
  EXPECT_EQ(p.size(), 1.0);
  for (int key : {-1, -2, -3, -4, -9, 0, 5}) expect_near_xy(p.get_point(key), 3, 4, 0.0);
  p.set_point(-9, Gk_Pt(5, 6, 0));
  expect_near_xy(p.pos(), 5, 6, 0.0);
  p.set_real(-125, 4.5);
  p.set_int(-213, 3);
  EXPECT_EQ(p.get_real(-125), 4.5);
  EXPECT_EQ(p.get_int(-213), 3);

  p.build_draw();
  EXPECT_NEAR(p.rect().width(), 0.00002, 1e-12);
  EXPECT_NEAR(p.all_rect().heigh(), 0.00002, 1e-12);
  EXPECT_EQ(xy(p.edge_New()), (XYs{{5, 6}})) << "the cutting path is the point";
  p.SetStartAndEndEdge(pt_list({{0, 6}, {5, 6}}), Gk_Pt_List());
  EXPECT_EQ(p.edge_New().count(), 0) << "a one-point contour has no segment to touch";

  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  // The point is 0.5 away. A tolerance of 0.6 picks it with code 12, while a tolerance of exactly
  // 0.5 does not.
  EXPECT_TRUE(p.pick(Gk_Pt(5.5, 6, 0), unused, 0.6, hit, code, index));
  EXPECT_EQ(code, 12);
  EXPECT_FALSE(p.pick(Gk_Pt(5.5, 6, 0), unused, 0.5, hit, code, index)) << "strictly nearer";
}

// The marker is drawn once straight to a recording DC and once through a Gk_Qdc with a call log.
// Both give the same lines, and the log shows every MoveToEx and LineTo pen using the display
// colour.
TEST(DwPoint, DrawsItsMarker) {
  Dw_Point p(Gk_Pt(10, 10, 0));
  p.size(3.9);
  p.point_type(2);
  platform::RecordingDC dc;
  Gk_Qdc unused;
  Gk_Tran t;
  p.draw(dc.hdc(), unused, t);
  Lines const direct = dc.DrawingLines();
  EXPECT_FALSE(direct.empty());

  Gk_Qdc qdc;
  ASSERT_NE(qdc.CreateCompatibleDC(nullptr, 40, 40, 32), nullptr);
  platform::GdiCallLog log;
  platform::SetCallLog(qdc.GetDC(), &log);
  p.general().display_color(0x00FF00);
  p.draw(nullptr, qdc, t);
  platform::SetCallLog(qdc.GetDC(), nullptr);
  EXPECT_EQ(log.DrawingLines(), direct) << "the same marker (size truncated to 3)";
  for (platform::GdiCall const& c : log.Calls()) {
    if (c.name == "MoveToEx" || c.name == "LineTo") {
      EXPECT_EQ(c.pen.color, 0x00FF00u);
    }
  }
}

// A null target makes copy_to allocate the copy, which the caller then owns. Mode 1 moves the
// built segment set along with the position.
TEST(DwPoint, CopyAndTranslate) {
  Dw_Point p(Gk_Pt(1, 1, 0));
  p.size(2);
  p.point_type(5);
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(p.copy_to(copy));
  std::unique_ptr<Dw_Object> owned(copy);
  auto* c = static_cast<Dw_Point*>(copy);
  EXPECT_EQ(c->size(), 2);
  EXPECT_EQ(c->point_type(), 5);
  p.build_draw();
  p.translate(translate_transf(Gk_Vec(1, 2, 0)), 1);
  expect_near_xy(p.pos(), 2, 3, 0.0);
  expect_near_xy(p.segment_set()[0], 2, 3, 0.0);
}

// The int at -204 counts outline points including the repeated first one: 5 gives four corners.
// The real at -103 is their distance from the center, the first corner lying straight below it.
// With 2, nothing is built.
TEST(DwPolygon, OutlineAndKeys) {
  Dw_Polygon square;
  square.set_int(-204, 5);
  square.set_real(-103, 10);
  square.build_draw();
  Gk_Pt_Set const& s = square.segment_set();
  ASSERT_EQ(s.count(), 5);
  XYs const want = {{0, -10}, {10, 0}, {0, 10}, {-10, 0}, {0, -10}};
  for (int i = 0; i < 5; ++i) expect_near_xy(s[i], want[i].first, want[i].second);
  EXPECT_EQ(s[4].x(), s[0].x());
  EXPECT_EQ(square.get_int(-204), 5);
  EXPECT_EQ(square.get_real(-103), 10);
  EXPECT_NEAR(square.rect().lt().x(), -10, 1e-12);
  EXPECT_EQ(square.draw_node(), nullptr);

  // A default polygon has three points, there and back, so its middle point at (0, 1) lies one
  // unit from the center.
  Dw_Polygon two_sided;  // point count 3: there and back
  two_sided.build_draw();
  ASSERT_EQ(two_sided.segment_set().count(), 3);
  expect_near_xy(two_sided.segment_set()[1], 0, 1);
  Dw_Polygon none;
  none.set_int(-204, 2);
  none.build_draw();
  EXPECT_EQ(none.segment_set().count(), 0);
}

// Corners are tried first: (0,-10.5) lies exactly 0.5 from (0,-10) and picks it with code 22.
// (5,-5.2) lies about 0.14 from the side x - y = 10, whose nearest point is (4.9,-5.1), code 57.
// The center and outside points give nothing, so the interior is not picked.
TEST(DwPolygon, PickAtMostTheTolerance) {
  Dw_Polygon square;
  square.set_int(-204, 5);
  square.set_real(-103, 10);
  square.build_draw();
  struct Case {
    double x, y, tol;
    int code;
    double hx, hy;
  };
  for (Case c : std::vector<Case>{{0, -10.5, 0.5, 22, 0, -10},  // exactly the tolerance
                                  {5, -5.2, 0.5, 57, 4.9, -5.1},
                                  {12, 2, 0.5, 0, 0, 0},
                                  {0, 0, 0.5, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Gk_Pt_List unused;
    Gk_Pt hit;
    int code = 0, index = 0;
    EXPECT_EQ(square.pick(Gk_Pt(c.x, c.y, 0), unused, c.tol, hit, code, index), c.code != 0);
    if (c.code == 0) continue;
    EXPECT_EQ(code, c.code);
    expect_near_xy(hit, c.hx, c.hy, 1e-9);
  }
}

TEST(DwPolygon, MovedPolygonKeepsItsShapeAndItsPath) {
  for (auto const& [name, t] : std::vector<std::pair<std::string, Gk_Tran>>{
           {"move", translate_transf(Gk_Vec(20, 5, 0))},
           {"turn", rotate_transf(pi / 6, Gk_Vec(0, 0, 1))},
           {"mirror", reflect_transf(Gk_Vec(1, 1, 0))},
           {"size dialog scale", scale_transf(0.5, 0.5, 1.0)},
           {"uniform scale", scale_transf(3.0)}}) {
    SCOPED_TRACE(name);
    // A hexagon of radius 10 about (2,1) has its first corner at (2,-9), where the lead from
    // (2,-14) ends.
    Dw_Polygon p;
    p.set_int(-204, 6);
    p.set_real(-103, 10);
    p.set_point(-3, Gk_Pt(2, 1, 0));
    p.build_draw();
    ASSERT_TRUE(p.SetStartAndEndEdge(pt_list({{2, -14}, {2, -9}}), Gk_Pt_List()));
    Gk_Pt_Set const outline = p.segment_set();
    Gk_Pt_Set const path = p.edge_New();
    // Mode 0 moves the cutting path and the lead at once. The outline itself is compared only
    // after the rebuild below.
    p.translate(t, 0);
    for (int i = 0; i < path.count(); ++i) {
      Gk_Pt const moved = path[i] * t;
      expect_near_xy(p.edge_New()[i], moved.x(), moved.y(), 1e-9);
    }
    expect_near_xy(p.start_edge()[0], (Gk_Pt(2, -14, 0) * t).x(), (Gk_Pt(2, -14, 0) * t).y());
    // Rebuilding gives the moved outline, so the leads still meet it.
    p.build_draw();
    ASSERT_EQ(p.segment_set().count(), 6);
    for (int i = 0; i < 6; ++i) {
      Gk_Pt const moved = outline[i] * t;
      expect_near_xy(p.segment_set()[i], moved.x(), moved.y(), 1e-9);
    }
    EXPECT_TRUE(p.UpEdgeNew());
  }
}

class DwPolygonUndo : public ContextTest {};

// Each setter call and the translate add a subcommand, even when the value does not change.
// Undoing the command returns the polygon to its default of three points about the origin.
TEST_F(DwPolygonUndo, SettersRecordABackupEvenWithoutChange) {
  auto* p = new Dw_Polygon;
  entities().add_tail(p);
  op->rec_cmd_begin("polygon");
  p->set_point(-3, Gk_Pt(0, 0, 0));
  p->set_real(-103, 1.0);
  p->set_int(-204, 3);
  EXPECT_EQ(open_subcommands(recorder()), 3);
  p->set_int(-204, 7);
  p->translate(translate_transf(Gk_Vec(4, 0, 0)), 1);
  EXPECT_EQ(open_subcommands(recorder()), 5);
  op->rec_cmd_end();
  Gk_Void_List changed;
  op->undo(changed);
  EXPECT_EQ(p->count(), 3);
  expect_near_xy(p->center(), 0, 0, 0.0);
}

// A solid built from a count has that many points, and with 0 its reals read 0 and its last point
// reads the origin.
TEST(DwSolid, ConstructionAndKeys) {
  Gk_Loop loop(pts({{0, 0}, {4, 0}, {4, 3}, {2, 5}, {0, 3}}).data(), 5);
  Dw_Solid from_loop(loop);
  EXPECT_EQ(from_loop.count(), 5);
  expect_near_xy(from_loop.get_point(3), 2, 5, 0.0);
  Dw_Solid none(0);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.get_real(-100), 0.0);
  EXPECT_EQ(none.get_real(-102), 0.0);
  expect_near_xy(none.get_point(-2), 0, 0, 0.0);

  Dw_Solid quad(Gk_Pt(0, 0, 0), Gk_Pt(3, 0, 0), Gk_Pt(3, 4, 0), Gk_Pt(0, 4, 0));
  quad.build_draw();
  // For the 3 by 4 quad, -100 adds the closing side, giving 3 + 4 + 3 + 4 = 14, and -101 gives 3 *
  // 4 = 12. Key -3 is the center (1.5, 2) and -2 the last corner. Index 4 wraps to the first
  // corner, while set_point(9) changes nothing.
  EXPECT_EQ(xy(quad.segment_set()), (XYs{{0, 0}, {3, 0}, {3, 4}, {0, 4}})) << "not closed";
  EXPECT_EQ(quad.get_real(-100), 14) << "with the closing side";
  EXPECT_EQ(quad.get_real(-101), 12);
  EXPECT_EQ(quad.get_real(-102), 0);
  EXPECT_EQ(quad.get_int(-204), 4);
  expect_near_xy(quad.get_point(-3), 1.5, 2, 0.0);
  expect_near_xy(quad.get_point(-2), 0, 4, 0.0);
  expect_near_xy(quad.get_point(4), 0, 0, 0.0);  // past the last corner
  ASSERT_NE(dynamic_cast<Dw_Draw_Solid*>(quad.draw_node()), nullptr);
  quad.set_point(1, Gk_Pt(5, 0, 0));
  quad.set_point(-2, Gk_Pt(0, 6, 0));
  quad.set_point(9, Gk_Pt(9, 9, 0));
  EXPECT_EQ(xy(Gk_Pt_Set(4, quad.points())), (XYs{{0, 0}, {5, 0}, {3, 4}, {0, 6}}));

  std::unique_ptr<Gk_Loop> back(quad.create_loop());
  EXPECT_EQ(back->count(), 4);
  EXPECT_TRUE(back->closed());
}

// Corners come before the inside: (9.8,9.9) is about 0.22 from (10,10) and returns code 22 with
// the corner as hit. A point inside returns code 80 with itself as hit.
TEST(DwSolid, PickCornerThenInside) {
  Dw_Solid quad(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0), Gk_Pt(0, 10, 0));
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  EXPECT_TRUE(quad.pick(Gk_Pt(9.8, 9.9, 0), unused, 0.5, hit, code, index));
  EXPECT_EQ(code, 22);
  expect_near_xy(hit, 10, 10, 0.0);
  EXPECT_TRUE(quad.pick(Gk_Pt(4, 6, 0), unused, 0.5, hit, code, index));
  EXPECT_EQ(code, 80);
  expect_near_xy(hit, 4, 6, 0.0);
  EXPECT_FALSE(quad.pick(Gk_Pt(11, 6, 0), unused, 0.5, hit, code, index));
}

// Each side moves one unit toward the inside of this counter-clockwise square. Where two sides are
// parallel, their shared corner takes the moved end, (5,1).
TEST(DwSolid, OffsetMovesEverySideToItsLeft) {
  Dw_Solid quad(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0), Gk_Pt(0, 10, 0));
  quad.offset(1);
  XYs const want = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  for (int i = 0; i < 4; ++i) expect_near_xy(quad.points()[i], want[i].first, want[i].second);
  // Parallel sides meeting at a corner: the corner takes the moved end.
  Dw_Solid flat(Gk_Pt(0, 0, 0), Gk_Pt(5, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(5, 5, 0));
  flat.offset(1);
  expect_near_xy(flat.points()[1], 5, 1);
}

// Mode 0 moves the corners but leaves the built outline as it was. Mode 1 moves the outline, box,
// draw node, cutting path and lead together: (0,0) becomes (5,7), and the lead start (10,-5)
// becomes (10,2).
TEST(DwSolid, TranslateByMode) {
  Dw_Solid quad(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0), Gk_Pt(0, 10, 0));
  quad.build_draw();
  quad.translate(translate_transf(Gk_Vec(5, 0, 0)), 0);
  expect_near_xy(quad.points()[0], 5, 0, 0.0);
  expect_near_xy(quad.segment_set()[0], 0, 0, 0.0);  // mode 0: the contour waits for a build

  quad.build_draw();
  ASSERT_TRUE(quad.SetStartAndEndEdge(pt_list({{10, -5}, {10, 0}}), Gk_Pt_List()));
  Gk_Pt_Set const path = quad.edge_New();
  ASSERT_GT(path.count(), 0);
  quad.translate(translate_transf(Gk_Vec(0, 7, 0)), 1);
  expect_near_xy(quad.segment_set()[0], 5, 7, 0.0);
  expect_near_xy(quad.rect().rb(), 15, 7, 0.0);
  auto* node = dynamic_cast<Dw_Draw_Solid*>(quad.draw_node());
  ASSERT_NE(node, nullptr);
  expect_near_xy((*node)[0], 5, 7, 0.0);
  for (int i = 0; i < path.count(); ++i)
    expect_near_xy(quad.edge_New()[i], path[i].x(), path[i].y() + 7, 0.0);
  expect_near_xy(quad.start_edge()[0], 10, 2, 0.0);  // the lead moves with the solid
}

// A two-point target grows to take all four corners, a six-point target keeps its count, and a
// null target gets a new four-point solid.
TEST(DwSolid, CopyIntoSmallerTargetGrowsIt) {
  Dw_Solid quad(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 10, 0), Gk_Pt(0, 10, 0));
  Dw_Solid small(2);
  Dw_Object* t = &small;
  ASSERT_TRUE(quad.copy_to(t));
  EXPECT_EQ(xy(Gk_Pt_Set(small.count(), small.points())),
            (XYs{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  Dw_Solid large(6);
  t = &large;
  ASSERT_TRUE(quad.copy_to(t));
  EXPECT_EQ(large.count(), 6) << "a larger target keeps its count";
  Dw_Object* fresh = nullptr;
  ASSERT_TRUE(quad.copy_to(fresh));
  std::unique_ptr<Dw_Object> owned(fresh);
  EXPECT_EQ(static_cast<Dw_Solid*>(fresh)->count(), 4);
}

// The circle's overall box was filled only by build_draw, yet after a move of 50 it spans 49 to
// 51.
TEST(DwGeom, OverallBoxFollowsAMoveOfAnEntityThatNeverSetIt) {
  Dw_Circle circle(Gk_Pt(0, 0, 0), 1);
  circle.build_draw();
  circle.translate(translate_transf(Gk_Vec(50, 0, 0)), 1);
  EXPECT_NEAR(circle.all_rect().lt().x(), 49, 0.01);
  EXPECT_NEAR(circle.all_rect().rb().x(), 51, 0.01);
}

}  // namespace
