// The single-line text: its rebuilds on both roads, fitting into bound
// points, moving and turning, keys, picking, drawing and its own style.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "cadcore/annotation/text.h"
#include "cadcore/annotation/text_converters.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/text/font_library.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"
#include "text_fixture.h"

namespace {

using std::numbers::pi;

class TextEntity : public TextTest {
 protected:
  // A text at `at` in a style of the test font.
  std::unique_ptr<Dw_Text> text(char const* chars, Gk_Pt at = Gk_Pt(),
                                char const* font = "romans.shx", double height = 5) {
    auto t = std::make_unique<Dw_Text>(at, chars);
    t->init_text_style(style(font, height).get());
    t->build_draw();
    return t;
  }
  static Gk_Pt_Sets& node(Dw_Text& t) { return dynamic_cast<Gk_Pt_Sets&>(*t.draw_node()); }
  void use_faces(char const* single, char const* dual) {
    std::strcpy(g_default_fname, single);
    std::strcpy(g_default_big_fname, dual);
  }
};

TEST_F(TextEntity, FitsIntoItsBoundPoints) {
  auto t = text("ABC");
  t->bound_pts(Gk_Pt(0, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(30, 10, 0), Gk_Pt(0, 10, 0));
  t->build_text_by_bound_pts();
  Dw_Text_Style const& s = *t->text_style();
  EXPECT_DOUBLE_EQ(s.height(), 10);
  EXPECT_DOUBLE_EQ(s.width_scale(), 1);
  EXPECT_DOUBLE_EQ(s.angle(), 0);
  EXPECT_DOUBLE_EQ(s.oblique_angle(), pi / 2);
  // The rebuild puts the box the glyphs really fill into the bound points.
  EXPECT_NEAR(t->bound_pts()[3].y(), t->rect().lt().y(), 1e-9);
  // A turned box turns the text.
  t->bound_pts(Gk_Pt(0, 0, 0), Gk_Pt(0, 30, 0), Gk_Pt(-10, 30, 0), Gk_Pt(-10, 0, 0));
  t->build_text_by_bound_pts();
  EXPECT_NEAR(s.angle(), pi / 2, 1e-12);
  EXPECT_NEAR(s.height(), 10, 1e-12);
  // No height or no second corner: nothing changes.
  t->bound_pts(Gk_Pt(0, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(30, 0, 0), Gk_Pt(0, 0, 0));
  t->build_text_by_bound_pts();
  EXPECT_NEAR(s.height(), 10, 1e-12);
  t->bound_pts(Gk_Pt(0, 0, 0), Gk_Pt(0, 0, 0), Gk_Pt(30, 10, 0), Gk_Pt(0, 10, 0));
  t->build_text_by_bound_pts();
  EXPECT_NEAR(s.angle(), pi / 2, 1e-12);
}

TEST_F(TextEntity, KeyMinusTenStartsTheBoundPointsFromTheExtents) {
  auto t = text("AB");
  t->delete_bound_pts();
  Gk_Rect const r = t->rect();
  t->set_point(kKeyBoxRightBottom, Gk_Pt(40, -1, 0));
  ASSERT_NE(t->bound_pts(), nullptr);
  EXPECT_EQ(t->bound_pts()[0].x(), r.lt().x());
  EXPECT_EQ(t->bound_pts()[0].y(), r.rb().y());
  EXPECT_EQ(t->bound_pts()[1].x(), 40);
  EXPECT_EQ(t->bound_pts()[2].y(), r.lt().y());
  EXPECT_EQ(t->get_point(kKeyBoxRightBottom).x(), r.rb().x());  // read: the extents
}

TEST_F(TextEntity, TurningByTranslateGivesTheTextBuiltTurned) {
  auto turned = text("AB", Gk_Pt(5, 5, 0));
  Gk_Tran const about = translate_transf(Gk_Vec(-5, -5, 0)) *
                        rotate_transf(pi / 6, Gk_Vec(0, 0, 1)) * translate_transf(Gk_Vec(5, 5, 0));
  turned->translate(about, 0);
  EXPECT_NEAR(turned->text_style()->angle(), pi / 6, 1e-12);
  turned->build_draw();
  auto direct = text("AB", Gk_Pt(5, 5, 0));
  direct->text_style()->angle(pi / 6);
  direct->build_draw();
  std::vector<Gk_Pt> const a = points(node(*turned)), b = points(node(*direct));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR((a[i] - b[i]).len(), 0, 1e-9);
  // A move takes the base, the bound points and, in mode 1, the glyphs along.
  Gk_Pt const corner = direct->bound_pts()[2];
  Gk_Pt const first = node(*direct).get_point(0, 0);
  direct->translate(translate_transf(Gk_Vec(3, -2, 0)), 1);
  EXPECT_NEAR((direct->base_pos() - Gk_Pt(8, 3, 0)).len(), 0, 1e-12);
  EXPECT_NEAR((direct->bound_pts()[2] - (corner + Gk_Vec(3, -2, 0))).len(), 0, 1e-12);
  EXPECT_NEAR((node(*direct).get_point(0, 0) - (first + Gk_Vec(3, -2, 0))).len(), 0, 1e-12);
}

TEST_F(TextEntity, TrueTypeGlyphsAreFlippedUpAboutTheBaseLine) {
  use_faces("Liberation Sans", "AR PL UMing CN");
  auto t = text("H", Gk_Pt(10, 20, 0), "ARIAL.TTF", 10);
  ASSERT_EQ(t->text_style()->font_lib()->font_type(), FONT_TTF);
  ASSERT_NE(t->draw_node(), nullptr);
  Gk_Rect const up = t->rect();
  EXPECT_NEAR(up.rb().y(), 20, 0.5);  // standing on the base line
  EXPECT_GT(up.lt().y(), 25);
  EXPECT_GE(up.lt().x(), 10);
  EXPECT_EQ(t->bound_pts(), nullptr);  // the system road gives no box
  // Turning and slanting do not apply on this road.
  t->text_style()->angle(1);
  t->text_style()->oblique_angle(0.3);
  t->build_draw();
  EXPECT_NEAR(t->rect().lt().y(), up.lt().y(), 1e-9);
  // With the machine's x axis the other way the glyphs flip to the left too.
  g_x_dir = false;
  t->build_draw();
  EXPECT_LE(t->rect().rb().x(), 10);
  EXPECT_NEAR(t->rect().lt().y(), up.lt().y(), 1e-9);
}

TEST_F(TextEntity, AnEmptyTextKeepsItsNodeAndPutsItsExtentsOnThePosition) {
  auto t = text("A", Gk_Pt(2, 3, 0));
  Dw_Draw_Node* const before = t->draw_node();
  t->set_string(kKeyText, "");
  t->build_draw();
  EXPECT_EQ(t->draw_node(), before);
  EXPECT_TRUE(t->rect().is_pt());
  EXPECT_EQ(t->rect().lt().x(), 2);
}

TEST_F(TextEntity, KeysReachTheOwnStyle) {
  auto t = text("A");
  t->set_real(kKeyTextHeight, 7);
  t->set_real(kKeyWidthFactor, 0.5);
  t->set_real(kKeyAngle, 0.25);
  t->set_real(kKeyObliqueAngle, 0.1);
  t->set_point(kKeyTextPosition, Gk_Pt(1, 2, 0));
  t->set_string(kKeyText, "XY");
  t->set_string(kKeyFontName, "txt.shx");
  EXPECT_EQ(t->get_real(kKeyTextHeight), 7);
  EXPECT_EQ(t->get_real(kKeyWidthFactor), 0.5);
  EXPECT_EQ(t->get_real(kKeyTextAngle), 0.25);
  EXPECT_EQ(t->get_real(kKeyObliqueAngle), 0.1);
  EXPECT_EQ(t->get_point(kKeyTextPosition).y(), 2);
  EXPECT_STREQ(t->get_string(kKeyText), "XY");
  EXPECT_STREQ(t->get_string(kKeyFontName), "txt.shx");
  EXPECT_STREQ(t->get_string(kKeyBigFontName), "gbcbig.shx");
  t->text_style()->big_font_lib(static_cast<Dw_Font_Library*>(nullptr));
  t->string() = "note";
  EXPECT_STREQ(t->get_string(kKeyBigFontName), "note");  // none: the entity's answer
}

TEST_F(TextEntity, PicksItsBaseOrItsGlyphsWithCode64) {
  auto t = text("I", Gk_Pt(0, 0, 0));
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  EXPECT_TRUE(t->pick(Gk_Pt(0.01, 0.01, 0), unused, 0.1, hit, code, index));
  EXPECT_EQ(code, 64);
  EXPECT_EQ(hit.x(), 0);
  Gk_Pt const stroke = node(*t).get_point(0, 0);
  code = 0;
  EXPECT_TRUE(t->pick(stroke + Gk_Vec(0.01, 0, 0), unused, 0.1, hit, code, index));
  EXPECT_EQ(code, 64);
  EXPECT_FALSE(t->pick(Gk_Pt(50, 50, 0), unused, 0.1, hit, code, index));
  Dw_Text never_built(Gk_Pt(), "I");
  EXPECT_FALSE(never_built.pick(Gk_Pt(), unused, 1, hit, code, index));
}

TEST_F(TextEntity, DrawsFilledGlyphsWithTheWindingRuleAndPutsTheModeBack) {
  auto t = text("O", Gk_Pt(), "romans.shx");
  dynamic_cast<Gk_Pt_Sets&>(*t->draw_node()).is_filled(true);
  platform::RecordingDC dc;
  Gk_Qdc qdc;
  Gk_Tran identity;
  t->draw(dc.hdc(), qdc, identity);
  std::vector<std::string> const lines = dc.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "SetPolyFillMode(2)");
  EXPECT_EQ(lines.back(), "SetPolyFillMode(1)");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "StrokeAndFillPath()"), lines.end());
}

TEST_F(TextEntity, CopiesPositionTextAndStyleOnly) {
  auto t = text("AB", Gk_Pt(1, 1, 0));
  t->text_style()->height(9);
  t->text_flag(3);
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(t->copy_to(copy));
  std::unique_ptr<Dw_Text> c(static_cast<Dw_Text*>(copy));
  EXPECT_STREQ(c->text(), "AB");
  EXPECT_EQ(c->base_pos().x(), 1);
  EXPECT_EQ(c->text_style()->height(), 9);
  EXPECT_NE(c->text_style(), t->text_style());
  EXPECT_EQ(c->bound_pts(), nullptr);
  EXPECT_EQ(c->text_flag(), 0);
}

// The default style replaces g_text_style without freeing the one it
// replaces, and a style of the same fonts and values is made only once.
TEST_F(TextEntity, TheDefaultStyleIsMadeOncePerFontChoice) {
  Dw_Text_Style* held = dw_default_text_style("romans.shx", "gbcbig.shx");
  held->height(3);  // someone changed it: it no longer matches
  Dw_Text a, b, c;
  a.init_text_style(drawing(), nullptr);
  Dw_Text_Style* first = g_text_style;
  b.init_text_style(drawing(), nullptr);
  EXPECT_EQ(g_text_style, first);
  int const count = g_system_resource.text_style_list().count();
  use_faces("romans.shx", "gbcbig.shx");
  c.init_text_style(drawing(), nullptr);
  EXPECT_NE(g_text_style, first);
  EXPECT_EQ(g_system_resource.text_style_list().count(), count + 1);
  EXPECT_EQ(held->height(), 3);  // still alive
  EXPECT_EQ(c.text_style()->height(), 8);
  EXPECT_STREQ(c.text_style()->name().ascii(), "DEFAULT_STYLE");
  EXPECT_EQ(drawing().find_text_style("DEFAULT_STYLE"), g_text_style);
}

// The system road: faces from the two globals, glyphs side by side by their
// black boxes, every contour closed.
TEST_F(TextEntity, SystemRoadClosesContoursAndSetsGlyphsByTheirBlackBoxes) {
  use_faces("Liberation Sans", "AR PL UMing CN");
  auto s = style("ARIAL.TTF", 10);
  s->column_dist(1);
  double const at[3] = {100, 0, 0};
  Dw_Draw_Lines_Sets o, oo;
  Gk_Rect one, two;
  ASSERT_TRUE(
      gdi_text_to_ptsets(reinterpret_cast<unsigned char const*>("O"), at, s.get(), &o, &one));
  EXPECT_EQ(o.ptset_count(), 2u);
  for (unsigned long r = 0, first = 0; r < o.ptset_count(); first += o.vals()[r++]) {
    Gk_Pt const a = o.points()[first], b = o.points()[first + o.vals()[r] - 1];
    EXPECT_NEAR((a - b).len(), 0, 1e-9);
  }
  EXPECT_NEAR(one.lt().x(), 100, 1e-9);
  EXPECT_LT(one.rb().y(), -5);  // y points down on this road
  ASSERT_TRUE(
      gdi_text_to_ptsets(reinterpret_cast<unsigned char const*>("OO"), at, s.get(), &oo, &two));
  EXPECT_EQ(oo.ptset_count(), 4u);
  EXPECT_NEAR(oo.get_point(2, 0).x() - o.get_point(0, 0).x(), one.width() + 1, 0.15);
  // A double-byte character comes from the big face.
  Dw_Draw_Lines_Sets zhong;
  Gk_Rect r;
  EXPECT_TRUE(gdi_text_to_ptsets(reinterpret_cast<unsigned char const*>("\xD6\xD0"), at, s.get(),
                                 &zhong, &r));
  EXPECT_FALSE(
      gdi_text_to_ptsets(reinterpret_cast<unsigned char const*>("\xD6"), at, s.get(), &zhong, &r));
}

}  // namespace
