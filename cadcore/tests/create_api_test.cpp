// The entity creators: where they put what they make, what they refuse, and
// the setters and look-ups beside them.
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/create_records.h"
#include "cadcore/api/create_setters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "cadcore/curves/bspline.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/ellipse.h"
#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/curves/point_entity.h"
#include "cadcore/curves/polygon.h"
#include "cadcore/curves/polyline.h"
#include "cadcore/curves/solid.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/layer.h"
#include "curve_support.h"
#include "geomkit/library/library_utils.h"
#include "geomkit/planar/loop.h"
#include "test_support.h"

namespace {

template <typename T>
T* as(long value) {
  // Each creator returns the new entity's address as a long, with 0 meaning nothing was made, so
  // the tests turn that value back into a typed pointer before checking it.
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(value));
}

class DwCreateApi : public ContextTest {
 protected:
  // Checks membership of the drawing's entity list, which is where creations land when no group or
  // block is open.
  bool in_drawing(void* e) { return entities().contains(static_cast<Dw_Object*>(e)); }
  // The temporary list is checked separately because the tests show that only creations that reach
  // the entity list are also put on it.
  bool in_temp_list(void* e) { return g_temp_list.contains(e); }
};

// A creator's result goes to the first destination that is open: a counting group first, then a
// block under construction, and only then the drawing's entity list.
TEST_F(DwCreateApi, AddRuleRoutesToGroupThenBlockThenEntityList) {
  auto* group = new Dw_Group;
  entities().add_tail(group);
  // The group accepts exactly two more creations. The assertions show that the second one closes
  // it again, so the third circle falls through to the entity list.
  group->countdown(2);
  drawing().open_group(group);
  long const a = api_dw_create_circle(0, 0, 1);
  long const b = api_dw_create_circle(1, 0, 1);
  long const c = api_dw_create_circle(2, 0, 1);
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{as<void>(a), as<void>(b)}));
  EXPECT_EQ(drawing().open_group(), nullptr);
  EXPECT_TRUE(in_drawing(as<void>(c)));
  // Only the entity-list creation is also recorded on the temporary list. The group member "a" is
  // not recorded there.
  EXPECT_TRUE(in_temp_list(as<void>(c)));
  EXPECT_FALSE(in_temp_list(as<void>(a)));

  Dw_Block* block = nullptr;
  double const base[3] = {5, 5, 0};
  // Opening a block makes it the drawing's temporary block. It is not put on the block list until
  // it is ended.
  ASSERT_TRUE(api_dw_create_block(block, "B", base));
  EXPECT_EQ(drawing().temp_block(), block);
  EXPECT_FALSE(drawing().block_list().contains(block));
  // While the block is open, a new entity becomes a block member only, and it appears on neither
  // the entity list nor the temporary list.
  long const d = api_dw_create_circle(3, 0, 1);
  EXPECT_EQ(members(block->object_list()), (std::vector<Dw_Object*>{as<Dw_Object>(d)}));
  EXPECT_FALSE(in_drawing(as<void>(d)));
  EXPECT_FALSE(in_temp_list(as<void>(d)));
  // A block added meanwhile shows that ending appends the finished block after whatever the list
  // already holds, rather than at a fixed position.
  auto* other = new Dw_Block;
  drawing().block_list().add_tail(other);
  ASSERT_TRUE(api_dw_end_block(block));
  EXPECT_EQ(drawing().temp_block(), nullptr);
  EXPECT_EQ(drawing().block_list().get_tail(), block);
  EXPECT_EQ(block->base_pos().x(), 5.0);
}

// Only the overload that takes points checks for coincident ends. The array overload accepts equal
// ends but then leaves the line unbuilt.
TEST_F(DwCreateApi, LinesRefuseCoincidentEndsOnlyInThePointForm) {
  set_last_error_msg("");
  Dw_Line* line = nullptr;
  // Ends that differ by 1e-7 in y still count as equal here. The creator returns false, leaves the
  // out pointer null, sets the error message and adds nothing.
  EXPECT_FALSE(api_dw_create_line(line, Gk_Pt(1, 1, 0), Gk_Pt(1, 1 + 1e-7, 0)));
  EXPECT_EQ(line, nullptr);
  EXPECT_STREQ(get_last_error_msg(), "创建Dw_Line,起点终点相等!");
  EXPECT_TRUE(entities().is_empty());

  double const p[3] = {1, 1, 0};
  // The same point passed twice through the array form is accepted and added, with an empty
  // segment set.
  ASSERT_TRUE(api_dw_create_line(line, p, p));
  EXPECT_TRUE(in_drawing(line));
  EXPECT_EQ(line->segment_set().count(), 0);  // not built

  ASSERT_TRUE(api_dw_create_line(line, Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0)));
  // A 3-4-5 triangle: the line from (0,0) to (3,4) reports a length of 5.
  EXPECT_DOUBLE_EQ(line->get_real(-100), 5.0);
  EXPECT_TRUE(in_temp_list(line));
}

TEST_F(DwCreateApi, PointsRectsAndPolylines) {
  Dw_Point* point = nullptr;
  double const xyz[3] = {1, 2, 3};
  ASSERT_TRUE(api_dw_create_point(point, xyz));
  EXPECT_EQ(point->point().z(), 3.0);
  EXPECT_TRUE(in_drawing(point));
  auto* styled = as<Dw_Point>(api_dw_create_point(Gk_Pt(4, 4, 0), 5, 2.5));
  EXPECT_EQ(styled->point_type(), 5);
  EXPECT_EQ(styled->size(), 2.5);

  // The rectangle is stored as five corners with the first repeated at the end. Its segment set
  // and its edge copy both list the same closed path.
  auto* rect = as<Dw_Lines>(api_dw_create_rect(0, 0, 10, 5));
  XYs const want = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}};
  EXPECT_EQ(xy(rect->segment_set()), want);
  EXPECT_EQ(xy(rect->edge_New()), want);

  Gk_Pt pts[3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  double a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {0.5, 0, 0};
  // The three arrays give, in order, start widths, end widths and bulges for each vertex. A
  // closing flag of 2 keeps the polyline open and 1 closes it, and a null point array makes
  // nothing.
  auto* open = as<Dw_Polyline>(api_dw_create_polyline(3, pts, a, b, c, 2));
  EXPECT_FALSE(open->closed());
  ASSERT_EQ(open->count(), 3u);
  EXPECT_EQ(open->pline_pos()[1].start_width, 2.0);
  EXPECT_EQ(open->pline_pos()[2].end_width, 6.0);
  EXPECT_EQ(open->pline_pos()[0].bulge, 0.5);
  // The bulge of 0.5 on the first vertex is flattened into several points, so the built segment
  // set holds more than the three vertices.
  EXPECT_GT(open->segment_set().count(), 3);  // built, the bulge flattened
  EXPECT_TRUE(as<Dw_Polyline>(api_dw_create_polyline(3, pts, a, b, c, 1))->closed());
  EXPECT_EQ(api_dw_create_polyline(3, nullptr, a, b, c, 1), 0);

  Dw_Polyline* blank = nullptr;
  // The count-only form makes a closed polyline whose four vertices all sit at the origin, ready
  // for the setters to fill in.
  ASSERT_TRUE(api_dw_create_polyline(blank, 4, true));
  EXPECT_EQ(blank->count(), 4u);
  EXPECT_TRUE(blank->closed());
  EXPECT_EQ(blank->pline_pos()[3].pt.x(), 0.0);

  double x[3] = {0, 1, 2}, y[3] = {0, 1, 0};
  auto* lines = as<Dw_Lines>(api_dw_create_lines(x, y, 3));
  EXPECT_EQ(xy(lines->segment_set()), (XYs{{0, 0}, {1, 1}, {2, 0}}));
  Dw_Lines* zeros = nullptr;
  // The count-only lines form likewise gives two points at the origin.
  ASSERT_TRUE(api_dw_create_lines(zeros, 2));
  EXPECT_EQ(xy(zeros->segment_set()), (XYs{{0, 0}, {0, 0}}));
}

TEST_F(DwCreateApi, SolidsNeedFourCornersInTheArrayForm) {
  double const c1[3] = {0, 0, 0}, c2[3] = {1, 0, 0}, c3[3] = {1, 1, 0}, c4[3] = {0, 1, 0};
  Dw_Solid* solid = nullptr;
  // The array form needs at least four corners, and every one of the first four must be non-null.
  // Either refusal leaves the out pointer null and the entity list empty.
  EXPECT_FALSE(api_dw_create_solid(solid, c1, c2, c3, c4, 3));
  EXPECT_FALSE(api_dw_create_solid(solid, c1, c2, nullptr, c4, 4));
  EXPECT_EQ(solid, nullptr);
  EXPECT_TRUE(entities().is_empty());
  // A count above four is accepted. The corners past the four given ones are placed at the origin,
  // so the fifth corner's x is 0.
  ASSERT_TRUE(api_dw_create_solid(solid, c1, c2, c3, c4, 5));
  ASSERT_EQ(solid->count(), 5);
  EXPECT_EQ(solid->points()[2].x(), 1.0);
  EXPECT_EQ(solid->points()[4].x(), 0.0);  // further corners at the origin

  double x[5] = {0, 4, 4, 4, 0}, y[5] = {0, 0, 0, 3, 3};
  // From the coordinate arrays, the consecutive duplicate (4,0) is removed: five pairs give four
  // corners.
  auto* from_arrays = as<Dw_Solid>(api_dw_create_solid(x, y, 5));
  EXPECT_EQ(from_arrays->count(), 4);  // the repeated corner dropped
  Gk_Loop loop;
  for (Gk_Pt p : {Gk_Pt(0, 0, 0), Gk_Pt(2, 0, 0), Gk_Pt(1, 2, 0)}) loop.add(p);
  // A loop gives as many corners as it has nodes (three here), and the solid is still added to the
  // drawing.
  auto* from_loop = as<Dw_Solid>(api_dw_create_solid(&loop));
  EXPECT_EQ(from_loop->count(), 3);
  EXPECT_TRUE(in_drawing(from_loop));
}

TEST_F(DwCreateApi, CurvesAreBuiltAndAdded) {
  double const centre[3] = {1, 1, 0};
  // An arc centred at (1,1) with radius 2, swept from 0 to π, starts at (3,1) and ends at (-1,1).
  auto* arc = as<Dw_Arc>(api_dw_create_arc(centre, 2, 0, std::numbers::pi));
  expect_near_xy(arc->end(), -1, 1);
  auto* circle = as<Dw_Circle>(api_dw_create_circle(3, 4, 5));
  EXPECT_GT(circle->segment_set().count(), 3);
  Gk_Pt c(0, 0, 0);
  auto* ellipse = as<Dw_Ellipse>(api_dw_create_ellipse(c, 4, 2, 0.5));
  EXPECT_EQ(ellipse->angle(), 0.5);
  auto* part = as<Dw_Ellipse_Arc>(
      api_dw_create_ellipse_arc(c, 4, 2, 0, 0.25, 1.5, Gk_Pt(4, 0, 0), Gk_Pt(0, 2, 0)));
  EXPECT_EQ(part->start_angle(), 0.25);
  // Every curve creator both builds its entity into more than three flattened points and adds it
  // to the drawing.
  for (Dw_Geom* g : std::initializer_list<Dw_Geom*>{arc, circle, ellipse, part}) {
    EXPECT_TRUE(in_drawing(g));
    EXPECT_GT(g->segment_set().count(), 3);
  }
}

TEST_F(DwCreateApi, SplinesFromFitOrControlPoints) {
  Gk_Pt const fit[4] = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0}};
  // Fewer than two fit points, or a null point array, makes no spline.
  EXPECT_EQ(api_dw_create_bspline(fit, 1, 1, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(api_dw_create_bspline(nullptr, 4, 1, 0, 0, 1, 0, 0), 0);
  // The fit form keeps the four fit points and the start tangent (1,0,0), builds the spline, and
  // the flattened curve runs from the first fit point to the last.
  auto* through = as<Dw_Bspline>(api_dw_create_bspline(fit, 4, 1, 0, 0, 1, 0, 0));
  ASSERT_NE(through, nullptr);
  EXPECT_TRUE(in_drawing(through));
  EXPECT_EQ(through->fitpts().count(), 4);
  EXPECT_EQ(through->starttangent().x(), 1.0);
  EXPECT_EQ(through->built(), 1);
  expect_near_xy(through->segment_set().start_pos(), 0, 0);
  expect_near_xy(through->segment_set().end_pos(), 30, 5);

  double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  // The control-point form also refuses a single control point, even with a valid knot vector.
  EXPECT_EQ(api_dw_create_bspline(3, fit, 1, knots, 8, 0, 0, 0, 0, 0, 0), 0);
  // Degree 3 with four control points and the clamped knots 0,0,0,0,1,1,1,1 forms a single Bezier
  // span.
  auto* cubic = as<Dw_Bspline>(api_dw_create_bspline(3, fit, 4, knots, 8, 0, 0, 0, 0, 0, 0));
  ASSERT_NE(cubic, nullptr);
  knots[4] = 7;  // the spline keeps its own copy
  ASSERT_EQ(cubic->knot_number(), 8u);
  EXPECT_EQ(cubic->knot()[4], 1.0);
  EXPECT_EQ(cubic->ctlpts().count(), 4);
  EXPECT_EQ(cubic->built(), 1);
  // A clamped Bezier cubic starts and ends on its end control points.
  expect_near_xy(cubic->segment_set().start_pos(), 0, 0);
  expect_near_xy(cubic->segment_set().end_pos(), 30, 5);
}

TEST_F(DwCreateApi, GroupTakesItsMembersOutOfTheEntityList) {
  Gk_Void_List empty;
  // An empty member list makes no group.
  EXPECT_EQ(api_dw_create_group(nullptr, empty), 0);
  auto* a = as<Dw_Circle>(api_dw_create_circle(0, 0, 1));
  auto* b = as<Dw_Circle>(api_dw_create_circle(10, 4, 1));
  a->SetColor(7, false);
  Gk_Void_List list;
  list.add(a);
  list.add(b);
  // The group removes its members from the entity list, so afterwards the group is the only entity
  // left there.
  auto* group = as<Dw_Group>(api_dw_create_group(nullptr, list));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(members(group->object_list()), (std::vector<void*>{a, b}));
  EXPECT_EQ(members(entities()), (std::vector<Dw_Object*>{group}));
  // The base point is the centre of the members' joint extent. The circles span x from -1 to 11
  // and y from -1 to 5, which gives (5,2).
  expect_near_xy(group->base_pt(), 5, 2);
  // The group takes the colour that was set on its first member.
  EXPECT_EQ(group->GetColor(), 7);
}

TEST_F(DwCreateApi, PolygonTakesItsValuesWithBackups) {
  // The creation is wrapped in a recorded command so that its undo sub-commands can be counted
  // before the command is closed.
  op->rec_cmd_begin("polygon");
  auto* polygon = as<Dw_Polygon>(api_dw_create_polygon(Gk_Pt(2, 3, 0), 4, 7));
  EXPECT_GE(open_subcommands(recorder()), 2);  // the creation and a backup at least
  op->rec_cmd_end();
  // Seven sides give seven vertices and seven built segments, with centre (2,3) and radius 4.
  EXPECT_EQ(polygon->count(), 7);
  EXPECT_EQ(polygon->radius(), 4.0);
  EXPECT_EQ(polygon->center().x(), 2.0);
  EXPECT_EQ(polygon->segment_set().count(), 7);
  EXPECT_TRUE(in_drawing(polygon));
}

TEST_F(DwCreateApi, SettersRefuseIndicesOutsideTheEntity) {
  Dw_Polyline* pl = nullptr;
  ASSERT_TRUE(api_dw_create_polyline(pl, 2, false));
  // Valid indices run from 0 to count-1. With two vertices, 1 is accepted and both 2 and -1 are
  // refused.
  EXPECT_TRUE(api_dw_set_pline_pos(pl, 1, 3, 4, 5));
  EXPECT_EQ(pl->pline_pos()[1].pt.y(), 4.0);
  EXPECT_FALSE(api_dw_set_pline_pos(pl, 2, 0, 0, 0));
  EXPECT_FALSE(api_dw_set_pline_pos(pl, -1, 0, 0, 0));
  Dw_Polyline* none = nullptr;
  EXPECT_FALSE(api_dw_set_pline_pos(none, 0, 0, 0, 0));

  Dw_Drawable* lines = as<Dw_Lines>(api_dw_create_rect(0, 0, 1, 1));
  // The rectangle holds five points, so 4 is its last valid index and 5 is refused.
  EXPECT_TRUE(api_dw_set_ptset_pos(lines, 4, 9, 9, 0));
  EXPECT_EQ(static_cast<Dw_Lines*>(lines)->points()[4].x(), 9.0);
  EXPECT_FALSE(api_dw_set_ptset_pos(lines, 5, 0, 0, 0));
  EXPECT_FALSE(api_dw_set_ptset_pos(lines, -1, 0, 0, 0));
  Dw_Drawable* circle = as<Dw_Circle>(api_dw_create_circle(0, 0, 1));
  EXPECT_TRUE(api_dw_set_ptset_pos(circle, 99, 1, 1, 1));
  Dw_Drawable* nothing = nullptr;
  EXPECT_FALSE(api_dw_set_ptset_pos(nothing, 0, 0, 0, 0));

  Dw_Layer* l0 = nullptr;
  Dw_Layer* l1 = nullptr;
  api_dw_create_layer(l0, "zero", 1, 0, true, false, false);
  api_dw_create_layer(l1, "one", 2, 0, true, false, false);
  // The last argument is an index into the drawing's layer list. With two layers, 1 selects the
  // second layer, "one", and 2 leaves the entity with no layer.
  EXPECT_TRUE(api_set_drawable_prop(circle, 0x123456, 0, 1));
  EXPECT_EQ(circle->general().color(), 0x123456);
  EXPECT_EQ(circle->general().layer(), l1);
  api_set_drawable_prop(circle, 1, 0, 2);
  EXPECT_EQ(circle->general().layer(), nullptr);
  EXPECT_FALSE(api_set_drawable_prop(nothing, 1, 0, 0));
}

// The colour-number rule written out independently: 24 hues at 15° steps,
// five brightness steps of the full and of the pale hue.
double reference_channel(int index, int channel) {
  // The index's tens digit selects one of 24 hues, from k = 0 for indices 10–19. The units digit
  // selects the shade: off/2 picks one of five brightness steps, and an odd off halves the
  // distance to 255. For example, index 17 has hue 0 and off 7, which gives red 255, then green
  // and blue 0 raised to 127.5, all scaled by 76/255, giving 76, 38 and 38.
  int const k = index / 10 - 1, off = index % 10;
  double const hue = 15.0 * k;
  // The full hue: the brightest channels at 255, the rising or falling one
  // between them linear in the hue within each 60° sector.
  double const pos = std::fmod(hue - 120.0 * channel + 360.0, 360.0);
  double v = 0;
  if (pos <= 60 || pos >= 300)
    v = 255;
  else if (pos < 120)
    v = 255 * (120 - pos) / 60;
  else if (pos > 240)
    v = 255 * (pos - 240) / 60;
  // An odd units digit gives the pale version of the hue. For index 11 the green and blue channels
  // rise from 0 to 127.5, matching 0x80.
  if (off % 2 == 1) v += (255 - v) / 2;
  double const steps[5] = {255, 166, 128, 76, 38};
  return v * steps[off / 2] / 255;
}

TEST_F(DwCreateApi, ColourNumbersFollowTheirRule) {
  // The channels are packed with red in the low byte, so pure red is 0x0000FF and pure blue is
  // 0xFF0000.
  long const red = 0x0000FF, blue = 0xFF0000;
  EXPECT_EQ(api_dw_get_color_byindex(1, 0), red);
  EXPECT_EQ(api_dw_get_color_byindex(5, 0), blue);
  EXPECT_EQ(api_dw_get_color_byindex(7, 0), 0);
  EXPECT_EQ(api_dw_get_color_byindex(8, 0), 0x989898);
  EXPECT_EQ(api_dw_get_color_byindex(11, 0), 0x8080FF);  // pale red
  EXPECT_EQ(api_dw_get_color_byindex(17, 0), 0x26264C);  // 76, 38, 38
  EXPECT_EQ(api_dw_get_color_byindex(20, 0), 0x0040FF);
  EXPECT_EQ(api_dw_get_color_byindex(253, 0), 0xBBBBBB);
  EXPECT_EQ(api_dw_get_color_byindex(255, 0), 0xBBBBBB);  // a grey, not white
  // Index 256 asks for the colour of a layer. With no layers it falls back to the table, whose
  // value there is 0.
  EXPECT_EQ(api_dw_get_color_byindex(256, 0), 0);         // no layers: the table
  for (int i = 10; i < 250; ++i) {
    long const v = api_dw_get_color_byindex(static_cast<short>(i), 0);
    for (int c = 0; c < 3; ++c) {
      // Each channel is taken from its byte, at shift 8·c, and compared with the reference within
      // 1 to allow for rounding.
      long const got = (v >> (8 * c)) & 0xFF;
      EXPECT_LE(std::fabs(static_cast<double>(got) - reference_channel(i, c)), 1.0)
          << "index " << i << " channel " << c;
    }
    // No bits above the three colour bytes may be set.
    EXPECT_EQ(v & ~0xFFFFFFL, 0);
  }
  // Out of range: black, not a read past the table.
  for (short i : {-2, 257, 1000, -32768}) EXPECT_EQ(api_dw_get_color_byindex(i, 0), 0) << i;

  Dw_Layer* first = nullptr;
  api_dw_create_layer(first, "first", 0x00AA00, 0, true, false, false);
  // Once a layer exists, both 256 and -1 take the colour of the layer chosen by the second
  // argument. Layer index 99 does not exist and gives 0.
  EXPECT_EQ(api_dw_get_color_byindex(256, 0), 0x00AA00);
  EXPECT_EQ(api_dw_get_color_byindex(-1, 0), 0x00AA00);
  EXPECT_EQ(api_dw_get_color_byindex(256, 99), 0);
  EXPECT_EQ(api_dw_get_color_byindex(-1, 99), 0);
  EXPECT_EQ(api_dw_get_color_byindex(3, 0), 0x00FF00);  // not by layer
}

TEST_F(DwCreateApi, BulgeArcsBecomeFortyNinePointsAndStraightSegmentsOne) {
  // The arguments are a point, then bulge, start width and end width. A bulge of 1 from (1,0) to
  // (-1,0) is a half circle of radius 1 about the origin.
  Dw_Pline_Pos a{Gk_Pt(1, 0, 0), 1.0, 0, 0}, b{Gk_Pt(-1, 0, 0), 0, 0, 0};
  Gk_Loop ccw;
  convert_arc_2_lines(a, b, &ccw);
  ASSERT_EQ(ccw.count(), 49);
  int k = 0;
  // The walk is bounded by the count rather than by a null next pointer, so it visits exactly the
  // 49 nodes.
  for (Gk_Loop_Node* n = ccw.head(); k < 49; n = n->next(), ++k) {
    EXPECT_NEAR(std::hypot(n->point().x(), n->point().y()), 1.0, 1e-9);
    EXPECT_GE(n->point().y(), -1e-9);  // the upper half: counter-clockwise
  }
  expect_near_xy(ccw.head()->point(), 1, 0);

  a.bulge = -1.0;
  Gk_Loop cw;
  convert_arc_2_lines(a, b, &cw);
  ASSERT_EQ(cw.count(), 49);
  k = 0;
  for (Gk_Loop_Node* n = cw.head(); k < 49; n = n->next(), ++k)
    EXPECT_LE(n->point().y(), 1e-9);  // the lower half: clockwise
  expect_near_xy(cw.head()->point(), 1, 0);

  // A bulge of zero or within 1e-9 of it is treated as straight. Only the start point is emitted,
  // because the end point comes from the next vertex.
  for (double bulge : {0.0, 1e-9, -1e-9}) {
    a.bulge = bulge;
    Gk_Loop straight;
    convert_arc_2_lines(a, b, &straight);
    ASSERT_EQ(straight.count(), 1);
    expect_near_xy(straight.head()->point(), 1, 0);
  }
}

TEST_F(DwCreateApi, NothingIsMadeWithoutAnEditingContext) {
  // The active operation is cleared only for this test's scope. Without it, every creator and
  // look-up refuses, and even index 256 yields 0.
  platform::ScopedValue<Dw_Operation*> none(g_active_operation, nullptr);
  Dw_Line* line = nullptr;
  EXPECT_FALSE(api_dw_create_line(line, Gk_Pt(0, 0, 0), Gk_Pt(1, 0, 0)));
  EXPECT_EQ(api_dw_create_circle(0, 0, 1), 0);
  EXPECT_EQ(api_dw_create_rect(0, 0, 1, 1), 0);
  Dw_Layer* layer = nullptr;
  EXPECT_FALSE(api_dw_create_layer(layer, "x", 0, 0, true, false, false));
  EXPECT_EQ(api_dw_create_insert("b", Gk_Pt(), 1, 1, 1, 0, true), 0);
  EXPECT_EQ(api_dw_get_color_byindex(256, 0), 0);
  EXPECT_TRUE(entities().is_empty());
}

}  // namespace
