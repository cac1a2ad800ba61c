// Dimensions: the parts each kind builds, the number, keys, copies, moves,
// picking, the block they may show instead, their styles, creators and list
// transforms.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cadcore/annotation/dim_style.h"
#include "cadcore/annotation/dimension.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_dimensions.h"
#include "cadcore/api/list_transforms.h"
#include "cadcore/curves/line.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/entities/block.h"
#include "cadcore/entities/insert.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/kernel/system_setting.h"
#include "geomkit/lists/point_list.h"
#include "platform/gdi/recording_dc.h"
#include "text_fixture.h"

namespace {

using Pts = std::vector<Gk_Pt>;

// Each test builds dimensions by kind and reads their parts back as point lists. The helpers turn
// a missing part into an empty list, so a missing part fails on its size rather than on a null.
class Dimension : public TextTest {
 protected:
  // The kind goes into flag_byte. The tests use 0 for linear, 1 for aligned, 2 for an angle
  // between two lines, 3 for diameter, 4 for radius and 5 for an angle through three points. p4
  // and arc default to the origin, and build_draw runs last, after every point is set.
  std::unique_ptr<Dw_Dimension> made(int kind, Gk_Pt p2, Gk_Pt p3, Gk_Pt def, Gk_Pt text,
                                     Gk_Pt p4 = Gk_Pt(), Gk_Pt arc = Gk_Pt()) {
    auto d = std::make_unique<Dw_Dimension>();
    d->flag_byte(static_cast<unsigned char>(kind));
    d->dim_pt2(p2);
    d->dim_pt3(p3);
    d->definition_pt(def);
    d->text_mid(text);
    d->dim_pt4(p4);
    d->arcdef_pt(arc);
    d->build_draw();
    return d;
  }
  static Pts points(Gk_Pt_Set const* s) {
    return s == nullptr ? Pts{} : Pts(s->points(), s->points() + s->count());
  }
  static Pts points(Gk_Pt_Sets const* s) {
    // Reads pts_count points from the start of the points array.
    return s == nullptr ? Pts{} : Pts(s->points(), s->points() + s->pts_count());
  }
  // Only x and y are compared, within 1e-9, so z is never checked.
  static void expect_points(Pts const& got, Pts const& want, char const* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x(), want[i].x(), 1e-9) << what << " " << i;
      EXPECT_NEAR(got[i].y(), want[i].y(), 1e-9) << what << " " << i;
    }
  }
  // Returns zero when there is no draw node, or when it is not a Dw_Draw_Nodes list.
  static int node_count(Dw_Dimension const& d) {
    auto* nodes = dynamic_cast<Dw_Draw_Nodes*>(d.draw_node());
    int n = 0;
    if (nodes != nullptr)
      for (Dw_Draw_Node* x = nodes->node_list().head(); x != nullptr; x = x->next()) ++n;
    return n;
  }
  static Gk_Vec unit(Gk_Vec v) { return v / v.len(); }
};

// The definition point (10,5) shares its x with the measured point (10,0), so the line is
// horizontal at y 5 and measures 10 - 0 = 10.
TEST_F(Dimension, LinearIsHorizontalWhenTheLinePointStandsOverAMeasuredPoint) {
  auto d = made(0, Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 5, 0), Gk_Pt(5, 5, 0));
  EXPECT_EQ(d->measurement(), 10);
  EXPECT_EQ(d->get_real(kKeyMeasurement), 10);
  expect_points(points(d->line_node()), {{0, 5, 0}, {10, 5, 0}}, "dimension line");
  // The measured point, then from the gap to 2 past the line.
  expect_points(points(d->extension_node(0)), {{0, 0, 0}, {0, 0.0625, 0}, {0, 7, 0}}, "first");
  // The same layout at x 10: the gap ends at 0.0625, and the line reaches 7, which is the line's y
  // of 5 plus 2.
  expect_points(points(d->extension_node(1)), {{10, 0, 0}, {10, 0.0625, 0}, {10, 7, 0}},
                "second");
  // Arrow heads lie inside the line, behind tips at its ends: 3 long, 2 wide.
  expect_points(points(d->arrow_node(0)), {{0, 5, 0}, {3, 4, 0}, {3, 6, 0}}, "first arrow");
  // The second arrow mirrors the first: its tip is at (10,5), and its base is 3 back at x 7,
  // spanning y 4 to 6.
  expect_points(points(d->arrow_node(1)), {{10, 5, 0}, {7, 6, 0}, {7, 4, 0}}, "second arrow");
  ASSERT_NE(d->text_node(), nullptr);
  EXPECT_EQ(d->dim_style()->text_style().angle(), 0);
  // The default of four decimals gives the %.4f format.
  EXPECT_EQ(d->get_dim_dec_string(), "%.4f");
  // The text stands its gap above the line point.
  Gk_Rect* box = d->text_node()->rect();
  // The text rectangle may not be built yet, so it is built before it is read.
  if (box == nullptr) d->text_node()->build_rect();
  // 6 is the line's y of 5 plus a gap of 1; the small tolerance allows for rounding.
  EXPECT_GE(d->text_node()->rect()->lb().y(), 5 + 1.0 - 1e-9);
  // Six parts: the line, two extension lines, two arrows and the text.
  EXPECT_EQ(node_count(*d), 6);

  // With the definition point over the midpoint, neither measured x matches. The dimension turns
  // vertical and measures the y difference, which is 0.
  auto vertical = made(0, Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(5, 5, 0), Gk_Pt(5, 5, 0));
  EXPECT_EQ(vertical->measurement(), 0);
  EXPECT_EQ(vertical->line_node(), nullptr) << "both ends at (5, 0)";
  EXPECT_NEAR(vertical->dim_style()->text_style().angle(), std::numbers::pi / 2, 1e-12);
}

TEST_F(Dimension, AlignedKeepsAStoredMeasurementAndReadsLeftToRight) {
  auto d = std::make_unique<Dw_Dimension>();
  d->flag_byte(1);
  d->measurement(12);
  d->dim_pt2(Gk_Pt(0, 0, 0));
  d->dim_pt3(Gk_Pt(10, 0, 0));
  // The offset from the second point to the definition point is (0,4). Added to the first point,
  // it gives G = (0,4).
  d->definition_pt(Gk_Pt(10, 4, 0));
  d->build_draw();
  EXPECT_EQ(d->measurement(), 12);
  // The line runs from G = (0, 4) to the definition point, arrows inside.
  expect_points(points(d->line_node()), {{0, 4, 0}, {10, 4, 0}}, "line");
  // A line drawn from right to left: the text still reads left to right.
  auto back = made(1, Gk_Pt(10, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0, 4, 0), Gk_Pt(5, 4, 0));
  EXPECT_EQ(back->measurement(), 10);
  EXPECT_NEAR(back->dim_style()->text_style().angle(), 0, 1e-12);
  back->text_node()->build_rect();
  EXPECT_GE(back->text_node()->rect()->lb().y(), 4 + 1.0 - 1e-9) << "above its line";
}

TEST_F(Dimension, AnglesBetweenTwoLinesTakeTheSectorOfTheArcPoint) {
  // The x axis through (0,0)-(10,0) and the y axis through (0,10)-(0,0).
  auto quarter = made(2, Gk_Pt(10, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(),
                      Gk_Pt(0, 10, 0), Gk_Pt(3, 4, 0));
  EXPECT_NEAR(quarter->measurement(), 90, 1e-9);
  Pts const arc = points(quarter->line_node());
  ASSERT_EQ(arc.size(), 30u);
  EXPECT_NEAR(arc.front().x(), 5, 1e-9);
  EXPECT_NEAR(arc.back().y(), 5, 1e-9);
  EXPECT_NEAR(quarter->text_mid().x(), 5 / std::sqrt(2.0), 1e-9);
  // Both legs reach past radius 5, so no extension line is needed.
  EXPECT_EQ(quarter->extension_node(0), nullptr) << "the arc ends on both legs";
  // The arc point on the legs' far side: the arc needs an extension line.
  auto across = made(2, Gk_Pt(10, 0, 0), Gk_Pt(2, 0, 0), Gk_Pt(0, 2, 0), Gk_Pt(),
                     Gk_Pt(0, 10, 0), Gk_Pt(-1, 1, 0));
  EXPECT_NEAR(across->measurement(), 90, 1e-9);
  ASSERT_NE(across->extension_node(0), nullptr);
  ASSERT_NE(across->extension_node(1), nullptr);
  // A point on a bounding direction belongs to the sector starting there.
  auto on_bound = made(2, Gk_Pt(10, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(),
                       Gk_Pt(0, 10, 0), Gk_Pt(4, 0, 0));
  EXPECT_NEAR(points(on_bound->line_node()).front().y(), 0, 1e-9);
  EXPECT_NEAR(points(on_bound->line_node()).back().x(), 0, 1e-9);
  // A small angle still has 18 arc points; parallel lines build nothing.
  double const a = 0.05;
  auto small = made(2, Gk_Pt(10, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(),
                    Gk_Pt(10 * std::cos(a), 10 * std::sin(a), 0),
                    Gk_Pt(5 * std::cos(a / 2), 5 * std::sin(a / 2), 0));
  EXPECT_EQ(points(small->line_node()).size(), 18u);
  // The lines y 0 and y 5 never meet, so no part is built.
  auto parallel = made(2, Gk_Pt(10, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0, 5, 0), Gk_Pt(),
                       Gk_Pt(10, 5, 0), Gk_Pt(3, 3, 0));
  EXPECT_EQ(node_count(*parallel), 0);
}

TEST_F(Dimension, AnglesThroughThreePointsTakeTheSideOfTheArcPoint) {
  // The vertex is at the origin and the arc point (3,4) sets the radius to 5. Each extension line
  // runs from its leg point, past the gap of 0.0625, to 2 inside the arc: for the first leg that
  // is from (10,0) to (3,0).
  auto inside = made(5, Gk_Pt(10, 0, 0), Gk_Pt(0, 10, 0), Gk_Pt(3, 4, 0), Gk_Pt(), Gk_Pt());
  EXPECT_NEAR(inside->measurement(), 90, 1e-9);
  EXPECT_EQ(points(inside->line_node()).size(), 30u);
  expect_points(points(inside->extension_node(0)),
                {{10, 0, 0}, {9.9375, 0, 0}, {3, 0, 0}}, "first leg to the arc");
  // The arc point is on the opposite side, so the measured sweep is the other 270 degrees.
  auto outside = made(5, Gk_Pt(10, 0, 0), Gk_Pt(0, 10, 0), Gk_Pt(-3, -4, 0), Gk_Pt(), Gk_Pt());
  EXPECT_NEAR(outside->measurement(), 270, 1e-9);
  // A sweep under 6 degrees still has both ends.
  auto tiny = made(5, Gk_Pt(10, 0, 0), Gk_Pt(10, 0.5, 0), Gk_Pt(5, 0.1, 0), Gk_Pt(), Gk_Pt());
  EXPECT_EQ(points(tiny->line_node()).size(), 2u);
}

TEST_F(Dimension, DiameterAndRadiusInsideOutsideAndOnTheCircle) {
  // Diameter (−5,0)-(5,0).
  auto out = made(3, Gk_Pt(), Gk_Pt(), Gk_Pt(-5, 0, 0), Gk_Pt(-16, 0, 0), Gk_Pt(5, 0, 0));
  EXPECT_EQ(out->measurement(), 10);
  ASSERT_NE(out->arrow_node(1), nullptr);
  expect_points(points(out->arrow_node(0)), {{-5, 0, 0}, {-8, 1, 0}, {-8, -1, 0}}, "outward");
  expect_points(points(out->line_node()), {{-16, 0, 0}, {-5, 0, 0}}, "from the text");
  expect_points(points(out->extra_node()), {{-5, 0, 0}, {-11, 0, 0}}, "extra line");
  // With the text at the centre, only one arrow is built, and the line runs from the text to the
  // far end.
  auto in = made(3, Gk_Pt(), Gk_Pt(), Gk_Pt(-5, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(5, 0, 0));
  EXPECT_EQ(in->arrow_node(1), nullptr);
  expect_points(points(in->line_node()), {{0, 0, 0}, {5, 0, 0}}, "to the far end");
  // Text placed on the circle itself builds no parts.
  auto on = made(3, Gk_Pt(), Gk_Pt(), Gk_Pt(-5, 0, 0), Gk_Pt(5, 0, 0), Gk_Pt(5, 0, 0));
  EXPECT_EQ(node_count(*on), 0);
  // Radius about the origin, 5.
  auto r_out = made(4, Gk_Pt(), Gk_Pt(), Gk_Pt(), Gk_Pt(8, 0, 0), Gk_Pt(5, 0, 0));
  EXPECT_EQ(r_out->measurement(), 5);
  expect_points(points(r_out->arrow_node(0)), {{5, 0, 0}, {8, -1, 0}, {8, 1, 0}}, "outside");
  auto r_in = made(4, Gk_Pt(), Gk_Pt(), Gk_Pt(), Gk_Pt(2, 0, 0), Gk_Pt(5, 0, 0));
  expect_points(points(r_in->arrow_node(0)), {{5, 0, 0}, {2, 1, 0}, {2, -1, 0}}, "inside");
  // The point (0,5) is at distance 5, which equals the radius, so nothing is built.
  auto r_on = made(4, Gk_Pt(), Gk_Pt(), Gk_Pt(), Gk_Pt(0, 5, 0), Gk_Pt(5, 0, 0));
  EXPECT_EQ(node_count(*r_on), 0);
  // Text outside to the right is moved back by its width to end at text_mid.
  r_out->text_node()->build_rect();
  EXPECT_LT(r_out->text_node()->rect()->lb().x(), 8 - 1);
  EXPECT_NEAR(r_out->text_node()->rect()->rb().x(), 8, 0.5);
}

TEST_F(Dimension, DecimalsKeyIsHeldAndPrintedWithAPoint) {
  // The measured length is 10.5, which two decimals print as 10.50.
  auto d = made(0, Gk_Pt(0, 0, 0), Gk_Pt(10.5, 0, 0), Gk_Pt(10.5, 5, 0), Gk_Pt(5, 5, 0));
  d->set_int(kKeyDimDecimals, 2);
  EXPECT_EQ(d->dim_style()->int_val()[Dw_Dim_Style::kDecimals], 2);
  EXPECT_EQ(d->get_dim_dec_string(), "%.2f");
  EXPECT_EQ(d->dim_style()->real_val()[4], 0) << "no write into the reals";
  // The old locale name is copied into a string, because a later setlocale call may overwrite the
  // buffer that the first call returned.
  std::string const old = std::setlocale(LC_NUMERIC, nullptr);
  bool const german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                      std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
  std::string const shown = d->dim_style()->format(d->measurement());
  // The locale is restored before the check, so a failure does not leave the German locale set for
  // later tests.
  std::setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(shown, "10.50") << (german ? "under a German locale" : "");
  // A request for 40 decimals is capped at 16.
  d->set_int(kKeyDimDecimals, 40);
  EXPECT_EQ(d->dim_style()->decimals(), 16);
  // The text keys read 0 and write nothing.
  d->set_real(kKeyTextHeight, 9);
  // The text-height key reads 0, and writing 9 leaves the style's height at 3.
  EXPECT_EQ(d->get_real(kKeyTextHeight), 0);
  EXPECT_EQ(d->dim_style()->text_style().height(), 3);
}

TEST_F(Dimension, CopiesKeepKindAndStyleMovesFollowTheMode) {
  auto d = made(3, Gk_Pt(), Gk_Pt(), Gk_Pt(-5, 0, 0), Gk_Pt(-8, 0, 0), Gk_Pt(5, 0, 0));
  d->set_int(kKeyDimDecimals, 1);
  d->dimstyle_name("ISO");
  Dw_Object* c = nullptr;
  // With a null target, copy_to creates the copy itself. The unique_ptr then owns it.
  ASSERT_TRUE(d->copy_to(c));
  std::unique_ptr<Dw_Dimension> twin(static_cast<Dw_Dimension*>(c));
  EXPECT_EQ(twin->kind(), 3);
  EXPECT_STREQ(twin->dimstyle_name(), "ISO");
  EXPECT_EQ(twin->dim_style()->decimals(), 1);
  twin->build_draw();
  EXPECT_EQ(twin->measurement(), 10);
  EXPECT_EQ(node_count(*twin), node_count(*d));

  Gk_Tran const right = translate_transf(Gk_Vec(1, 0, 0));
  // Mode 0 moves the definition point from -5 to -4 but leaves the built line starting at the
  // text, at -8. Mode 1 then shifts the parts too, to -7.
  d->translate(right, 0);
  EXPECT_EQ(d->definition_pt().x(), -4);
  EXPECT_EQ(points(d->line_node()).front().x(), -8) << "mode 0 leaves the parts";
  d->translate(right, 1);
  EXPECT_EQ(points(d->line_node()).front().x(), -7);
}

TEST_F(Dimension, PicksItsTextAndLinesButNotItsArrows) {
  auto d = made(0, Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(10, 5, 0), Gk_Pt(5, 5, 0));
  Gk_Pt_List none;
  Gk_Pt hit;
  int code = 0, index = 0;
  d->text_node()->build_rect();
  Gk_Rect const& text = *d->text_node()->rect();
  Gk_Pt const in_text = text.lb() + (text.rt() - text.lb()) / 2.0;
  // A point at the centre of the text box hits the text. The reported hit is the text's middle, at
  // x 5.
  ASSERT_TRUE(d->pick(in_text, none, 0.5, hit, code, index));
  EXPECT_EQ(code, Dw_Dimension::kTextHit);
  EXPECT_EQ(hit.x(), 5);
  // The point (0,3) lies on the first extension line, which runs up x 0 from 0.0625 to 7.
  EXPECT_TRUE(d->pick(Gk_Pt(0, 3, 0), none, 0.1, hit, code, index));
  EXPECT_EQ(code, Dw_Dimension::kLineHit);
  // At x 2.5 the first arrow spans y 4.17 to 5.83, so the point is inside it. It is 0.4 from the
  // line at y 5, beyond the 0.1 tolerance, so it is not a line hit either.
  EXPECT_FALSE(d->pick(Gk_Pt(2.5, 4.6, 0), none, 0.1, hit, code, index)) << "inside an arrow";
  Gk_Pt mid;
  ASSERT_TRUE(dw_entity_readers().dimension_text_mid(*d, mid));
  EXPECT_EQ(mid.x(), 5);
}

// A block of one line from (0,0) to (4,0) in the drawing.
class DimensionBlock : public Dimension {
 protected:
  // The line is built and added between api_dw_create_block and api_dw_end_block. The block is
  // built after it is closed.
  Dw_Block* block() {
    Dw_Block* b = nullptr;
    double const origin[3] = {0, 0, 0};
    api_dw_create_block(b, "shown", origin);
    auto* line = new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(4, 0, 0));
    line->build_draw();
    drawing().add_object(line);
    api_dw_end_block(b);
    b->build_draw();
    return b;
  }
};

TEST_F(DimensionBlock, ADimensionShowingABlockIsAReference) {
  Dw_Block* b = block();
  auto* d = new Dw_Dimension();
  d->flag_byte(0);
  d->block_name("shown", drawing());
  d->insert_pt(Gk_Pt(10, 0, 0));
  // The block's line runs from 0 to 4 and is placed at (10,0), so the right edge lies at 14. A
  // pick at (12,0) hits it, while a pick at (2,0), where the unplaced line would lie, does not.
  d->build_draw();
  drawing().add_object(d);
  ASSERT_NE(d->insert(), nullptr);
  EXPECT_EQ(dw_insert_block(*d), b);
  EXPECT_EQ(d->draw_node(), nullptr) << "it shows only the block";
  EXPECT_NEAR(d->rect().rb().x(), 14, 1e-9);
  Gk_Pt_List none;
  Gk_Pt hit;
  int code = 0, index = 0;
  EXPECT_TRUE(d->pick(Gk_Pt(12, 0, 0), none, 0.1, hit, code, index));
  EXPECT_FALSE(d->pick(Gk_Pt(2, 0, 0), none, 0.1, hit, code, index));
  Gk_Void_List refs;
  ASSERT_TRUE(b->get_insert_list(&drawing(), refs));
  EXPECT_EQ(refs.first(), d);
  EXPECT_FALSE(api_dw_simplify_drawing(drawing())) << "the block is in use";
  EXPECT_TRUE(drawing().block_list().contains(b));
  // Deleting the block deletes its references, the dimension among them;
  // the undo history keeps the dimension, and so the block.
  op->rec_cmd_begin("delete block");
  op->delete_object(b, false);
  op->rec_cmd_end();
  EXPECT_FALSE(entities().contains(d));
  EXPECT_TRUE(drawing().block_list().contains(b));
  EXPECT_FALSE(api_dw_simplify_drawing(drawing()));
  EXPECT_TRUE(drawing().block_list().contains(b));
}

TEST_F(DimensionBlock, OnlyDimensionsShowingABlockFollowTheListTransforms) {
  block();
  auto* plain = new Dw_Dimension();
  plain->text_mid(Gk_Pt(1, 1, 0));
  drawing().add_object(plain);
  auto* shown = new Dw_Dimension();
  shown->block_name("shown", drawing());
  shown->text_mid(Gk_Pt(1, 1, 0));
  shown->build_draw();
  drawing().add_object(shown);
  Gk_Void_List both;
  both.add(plain);
  both.add(shown);
  // A quarter turn about the origin takes the text middle from (1,1) to (-1,1). It also turns the
  // block's line from (0,0)-(4,0) into (0,0)-(0,4), which puts the top of the rectangle at 4. The
  // plain dimension has no block and stays where it is.
  ASSERT_TRUE(api_dw_rotate_entity_list(both, Gk_Pt(), std::numbers::pi / 2));
  EXPECT_EQ(plain->text_mid().x(), 1) << "left alone";
  EXPECT_NEAR(shown->text_mid().x(), -1, 1e-12);
  EXPECT_NEAR(shown->insert()->angle(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(shown->rect().rt().y(), 4, 1e-9);
  int const before = entities().count();
  Gk_Void_List out;
  // The mirror line is y 2 with direction x, so the reference point at y 0 maps to y 4 and the x
  // scale flips to -1. Of the two copies, only the one showing the block joins the entities; the
  // test deletes the plain one.
  ASSERT_TRUE(api_dw_mirror_entity_list(both, Gk_Pt(0, 2, 0), Gk_Uvec(1, 0, 0), out));
  EXPECT_EQ(out.count(), 2);
  EXPECT_EQ(entities().count(), before + 1) << "the plain copy stays in the caller's list";
  auto* mirrored = static_cast<Dw_Dimension*>(out.get(1));
  EXPECT_NEAR(mirrored->insert_pt().y(), 4, 1e-12);
  EXPECT_EQ(mirrored->insert()->scale()[0], -1);
  delete static_cast<Dw_Dimension*>(out.get(0));
  // The scale applies to the original shown dimension, giving its reference the factors 2 and 3.
  ASSERT_TRUE(api_dw_scale_entity_list(both, Gk_Pt(), 2, 3));
  EXPECT_EQ(shown->insert()->scale()[0], 2);
  EXPECT_EQ(shown->insert()->scale()[1], 3);
  EXPECT_EQ(plain->text_mid().x(), 1);
}

TEST_F(Dimension, CreatorsPlaceTheLineByTheThirdPoint) {
  struct Case {
    Gk_Pt p1, p2, p3, def, mid;
  } const cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {5, 7, 0}, {10, 7, 0}, {5, 7, 0}},
      {{0, 0, 0}, {0, 10, 0}, {5, 3, 0}, {5, 10, 0}, {5, 5, 0}},
  };
  for (Case const& c : cases) {
    auto* d = reinterpret_cast<Dw_Dimension*>(api_dw_create_dimension(c.p1, c.p2, c.p3, 0));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(entities().contains(d));
    EXPECT_EQ(d->definition_pt().x(), c.def.x());
    EXPECT_EQ(d->definition_pt().y(), c.def.y());
    EXPECT_EQ(d->text_mid().x(), c.mid.x());
    EXPECT_EQ(d->text_mid().y(), c.mid.y());
    EXPECT_EQ(d->measurement(), 10);
  }
  // The length from (0,0) to (3,4) is 5. The third point's offset along the unit normal (-4,3)/5
  // is (16 + 9)/5 = 5, so the offset is (-4,3) and the definition point is (3,4) + (-4,3) =
  // (-1,7).
  auto* aligned = reinterpret_cast<Dw_Dimension*>(
      api_dw_create_dimension(Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0), Gk_Pt(-4, 3, 0), 1));
  EXPECT_NEAR(aligned->measurement(), 5, 1e-12);
  EXPECT_NEAR(aligned->definition_pt().x(), -1, 1e-12);
  EXPECT_NEAR(aligned->definition_pt().y(), 7, 1e-12);
  auto* other = reinterpret_cast<Dw_Dimension*>(
      api_dw_create_dimension(Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0), Gk_Pt(-4, 3, 0), 2));
  EXPECT_EQ(other->draw_node(), nullptr);
  auto* radius = reinterpret_cast<Dw_Dimension*>(
      api_dw_create_radius_demension(Gk_Pt(5, 0, 0), Gk_Pt(), Gk_Pt(8, 0, 0), 4));
  EXPECT_EQ(radius->measurement(), 5);
  auto* angle = reinterpret_cast<Dw_Dimension*>(api_dw_create_dimension(
      Gk_Pt(10, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(0, 10, 0), Gk_Pt(0, 0, 0), Gk_Pt(3, 4, 0), 2));
  EXPECT_NEAR(angle->measurement(), 90, 1e-9);
  auto* len = reinterpret_cast<Dw_Dimension*>(api_dw_create_len_dimension(
      nullptr, Gk_Pt(1, 0, 0), Gk_Pt(2, 0, 0), Gk_Pt(3, 0, 0), nullptr, nullptr));
  EXPECT_EQ(len->dim_pt4().x(), 3);
  EXPECT_EQ(len->definition_pt().x(), 1);
  double const p[3] = {1, 2, 0};
  // Every point is the same (1,2,0). The final argument must yield kind 3 and flag_byte 3, the
  // text angle is kept at 0.5, and nothing is built.
  auto* stored = reinterpret_cast<Dw_Dimension*>(
      api_dw_create_dimension(nullptr, nullptr, nullptr, p, p, p, p, p, p, p, 0, 0, 0, 0, 0.5, 0,
                              0x103));
  EXPECT_EQ(stored->kind(), 3);
  EXPECT_EQ(stored->flag_byte(), 3);
  EXPECT_EQ(stored->text_angle(), 0.5);
  EXPECT_EQ(stored->draw_node(), nullptr) << "not built";

  Dw_Dim_Style* style = nullptr;
  // The new style is appended at the tail of the drawing's style list. A call with every argument
  // null returns 0.
  EXPECT_NE(api_dw_create_dim_style(style, const_cast<char*>("ISO")), 0);
  EXPECT_STREQ(style->char_name(), "ISO");
  EXPECT_EQ(drawing().dim_style_list().get_tail(), style);
  EXPECT_EQ(style->color()[Dw_Dim_Style::kLineColour], 0xFF00FFu);
  EXPECT_EQ(style->real_val()[Dw_Dim_Style::kArrowSize], 3.0);
  EXPECT_EQ(api_dw_create_dim_style(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(Dimension, TheBlockOptionLeavesAReferenceAndNothingFreedInTheHistory) {
  // With the block setting on, the creator returns a reference to a new block. The dimension's
  // parts become the block's objects, and only the reference joins the entities.
  op->system_setting().set_bool_val(Dw_System_Setting::kDimensionsAsBlocks, 1);
  op->rec_cmd_begin("dimension");
  auto* first = reinterpret_cast<Dw_Insert*>(
      api_dw_create_dimension(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(5, 7, 0), 0));
  op->rec_cmd_end();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object_id(), Dw_Object::kInsert);
  ASSERT_NE(first->block(), nullptr);
  EXPECT_TRUE(drawing().block_list().contains(first->block()));
  EXPECT_EQ(entities().count(), 1) << "the reference alone";
  // Lines of the parts and solids of the arrows.
  EXPECT_GE(first->block()->object_list().count(), 6);
  EXPECT_GT(first->rect().rt().y(), 9) << "up to the top of the text";
  auto* second = reinterpret_cast<Dw_Insert*>(
      api_dw_create_dimension(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(5, 7, 0), 0));
  ASSERT_NE(second, nullptr);
  // Each creation gets a block of its own, with a distinct name.
  EXPECT_STRNE(first->block()->name().ascii(), second->block()->name().ascii());
  EXPECT_EQ(api_dw_create_dimension(Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(5, 7, 0), 3), 0)
      << "a kind that draws nothing leaves nothing";
  Gk_Void_List changed;
  // Two undos reach back past the first creation, and one redo restores it.
  op->undo(changed);
  op->undo(changed);
  EXPECT_FALSE(entities().contains(first));
  op->redo(changed);
  EXPECT_TRUE(entities().contains(first));
}

// Styles take the editing context's settings, or the defaults without one.
TEST_F(Dimension, StylesComeFromTheSettings) {
  op->system_setting().set_long_val(8, 0x0000FF);
  op->system_setting().set_long_val(34, 2);
  op->system_setting().set_real_val(25, 5.0);
  Dw_Dim_Style from_context;
  EXPECT_EQ(from_context.color()[Dw_Dim_Style::kLineColour], 0x0000FFu);
  EXPECT_EQ(from_context.decimals(), 2);
  EXPECT_EQ(from_context.text_style().height(), 5.0);
  // Dropping the context leaves no active context, so the next style takes the built-in defaults.
  op.reset();
  ASSERT_EQ(dw_active_context(), nullptr);
  Dw_Dim_Style headless;
  EXPECT_EQ(headless.color()[Dw_Dim_Style::kExtensionColour], 0x00FFFFu);
  EXPECT_EQ(headless.color()[Dw_Dim_Style::kTextColour], 0xFFFF00u);
  EXPECT_EQ(headless.decimals(), 4);
  EXPECT_EQ(headless.real_val()[Dw_Dim_Style::kGap], 0.0625);
  EXPECT_EQ(headless.text_style().height(), 3.0);
  Dw_Dim_Style copy;
  from_context.name("named");
  // copy_to carries the name and the decimals but not the text style. The copy keeps the default
  // height of 3 rather than 5.
  from_context.copy_to(copy);
  EXPECT_STREQ(copy.char_name(), "named");
  EXPECT_EQ(copy.decimals(), 2);
  EXPECT_EQ(copy.text_style().height(), 3.0) << "the text style stays";
}

TEST(DimArrow, PaintsATriangleFromItsTip) {
  platform::RecordingDC rec;
  Gk_Tran identity;
  Gk_Pt tip(10, 10, 0);
  Gk_Uvec along(1, 0, 0);
  double length = 4, width = 2;
  // With the identity transform, device points equal model points. The base lies 4 along x from
  // the tip, at x 14, and spans y 9 to 11 around it. The recorded polygon then closes back at the
  // tip.
  g_dim_arrow.draw(rec.hdc(), identity, 0, tip, along, length, width);
  std::vector<std::string> const drawn = rec.DrawingLines();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], "Polygon(10,10,14,9,14,11,10,10)");
}

}  // namespace
