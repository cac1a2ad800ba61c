// Text along a path: the step that fits the string, the characters on a
// closed path, repeats, offsets, owner curves and their deletion, copies,
// and the spacing pattern under another number locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>
#include <string>

#include "cadcore/annotation/text.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/curves/circle.h"
#include "cadcore/curves/line.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/kernel/system_setting.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "text_fixture.h"

namespace {

class TraceText : public TextTest {
 protected:
  std::unique_ptr<Dw_Trace_Text> along(std::vector<Gk_Pt> const& path, char const* s,
                                       unsigned alignment = Dw_Trace_Text::kFit) {
    auto t = std::make_unique<Dw_Trace_Text>();
    t->str(s);
    t->height(2.5);
    t->width_scale(1);
    t->att(alignment);
    t->pt_set(Gk_Pt_Set(static_cast<int>(path.size()), path.data()));
    t->build_draw();
    return t;
  }
  static std::vector<Gk_Pt> straight(double length) { return {Gk_Pt(), Gk_Pt(length, 0, 0)}; }
  static std::vector<double> xs(Dw_Trace_Text const& t) {
    std::vector<double> out;
    for (Gk_Pt const& p : t.char_positions()) out.push_back(p.x());
    return out;
  }
  static void expect_near(std::vector<double> const& got, std::vector<double> const& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
  }
};

TEST_F(TraceText, FitsTheStringToAnOpenAndAClosedPath) {
  auto open = along(straight(100), "ABCDE");
  expect_near(xs(*open), {0, 24.5, 49, 73.5, 98});
  for (auto const& c : open->characters()) EXPECT_EQ(c->text_style()->angle(), 0);
  // Around a square of perimeter 100: 19.6 apart, turning at the corners.
  auto closed =
      along({Gk_Pt(0, 0, 0), Gk_Pt(25, 0, 0), Gk_Pt(25, 25, 0), Gk_Pt(0, 25, 0), Gk_Pt(0, 0, 0)},
            "ABCDE");
  auto const p = closed->char_positions();
  ASSERT_EQ(p.size(), 5u);
  EXPECT_NEAR(p[1].x(), 19.6, 1e-9);
  EXPECT_NEAR(p[2].y(), 39.2 - 25, 1e-9);
  EXPECT_NEAR(closed->characters()[2]->text_style()->angle(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(p[4].x(), 0, 1e-9);
  EXPECT_NEAR(p[4].y(), 25 - (78.4 - 75), 1e-9);
  // One character, or none, takes no step.
  EXPECT_EQ(along(straight(100), "A")->characters().size(), 1u);
  EXPECT_TRUE(along(straight(100), "")->characters().empty());
}

TEST_F(TraceText, RepeatsAStringAlongTheWholePathWhenLooped) {
  auto t = std::make_unique<Dw_Trace_Text>();
  t->str("AB");
  t->att(1);
  t->space(10);
  t->is_loop(true);
  Gk_Pt const ends[2] = {Gk_Pt(), Gk_Pt(100, 0, 0)};
  t->pt_set(Gk_Pt_Set(2, ends));
  t->build_draw();
  ASSERT_EQ(t->characters().size(), 11u);
  EXPECT_STREQ(t->characters()[2]->text(), "A");
  EXPECT_STREQ(t->characters()[9]->text(), "B");
  EXPECT_NEAR(t->characters()[10]->base_pos().x(), 100, 1e-9);
  t->is_loop(false);
  t->build_draw();
  EXPECT_EQ(t->characters().size(), 2u);
  // Without a space the pattern has no length: the first character only.
  t->space(0);
  t->build_draw();
  EXPECT_EQ(t->characters().size(), 1u);
}

TEST_F(TraceText, OffsetsShortenThePathUnlessTheyLeaveNothing) {
  auto t = along(straight(100), "AB");
  t->start_offset(10);
  t->end_offset(20);
  t->build_draw();
  expect_near(xs(*t), {10, 80 - 2.5 * 0.8});
  t->pt_set(Gk_Pt_Set(2, straight(15).data()));
  t->build_draw();
  expect_near(xs(*t), {0, 15 - 2.5 * 0.8});
  // A path of fewer than two points keeps what was built.
  Gk_Pt const one = Gk_Pt(5, 5, 0);
  t->pt_set(Gk_Pt_Set(1, &one));
  t->build_draw();
  EXPECT_EQ(t->characters().size(), 2u);
}

TEST_F(TraceText, FollowsItsCurveWhileTheDrawingHoldsIt) {
  auto* line = new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(0, 50, 0));
  line->build_draw();
  entities().add_tail(line);
  auto t = along(straight(100), "AB");
  t->owner(line);
  t->build_draw();
  EXPECT_NEAR(t->char_positions()[1].y(), 50 - 2, 1e-9);
  EXPECT_NEAR(t->characters()[0]->text_style()->angle(), std::numbers::pi / 2, 1e-12);
  // Part of the line by its parameters (distances from its start).
  t->first_param(10);
  t->second_param(30);
  t->build_draw();
  EXPECT_NEAR(t->char_positions()[0].y(), 10, 1e-9);
  // Gone from the drawing and freed: the text keeps the last path.
  entities().remove(line);
  delete line;
  t->build_draw();
  EXPECT_NEAR(t->char_positions()[0].y(), 10, 1e-9);
  EXPECT_NEAR(t->char_positions()[1].y(), 30 - 2, 1e-9);
}

// A circle's parameters are angles: the text follows that arc of it.
TEST_F(TraceText, FollowsTheArcOfACircleBetweenItsParameters) {
  auto* circle = new Dw_Circle(Gk_Pt(0, 0, 0), 10);
  circle->build_draw();
  entities().add_tail(circle);
  auto t = along(straight(100), "AB");
  t->owner(circle);
  t->first_param(0);
  t->second_param(std::numbers::pi);
  t->build_draw();
  EXPECT_EQ(t->pt_set().count(), 50);
  auto const p = t->char_positions();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].x(), 10, 1e-9);
  EXPECT_NEAR(p[0].y(), 0, 1e-9);
  EXPECT_NEAR(std::hypot(p[1].x(), p[1].y()), 10, 0.01) << "on the 50-point arc";
  EXPECT_GT(p[1].y(), 0);
}

TEST_F(TraceText, CopiesKeepTheSourcesOwnerAndRebuildAlike) {
  auto* line = new Dw_Line(Gk_Pt(0, 0, 0), Gk_Pt(100, 0, 0));
  line->build_draw();
  entities().add_tail(line);
  auto t = along(straight(40), "AB");
  t->owner(line);
  t->rotate180(true);
  t->backword(true);
  t->build_draw();
  EXPECT_NEAR(t->characters()[0]->text_style()->angle(), std::numbers::pi, 1e-12);
  EXPECT_EQ(t->characters()[0]->text_style()->font_style(), 0x80);
  Dw_Object* c = nullptr;
  ASSERT_TRUE(t->copy_to(c));
  std::unique_ptr<Dw_Trace_Text> twin(static_cast<Dw_Trace_Text*>(c));
  EXPECT_EQ(t->owner(), line);
  EXPECT_EQ(twin->owner(), line);
  twin->build_draw();
  expect_near(xs(*twin), xs(*t));
  EXPECT_EQ(dw_entity_readers().char_positions(*twin).size(), 2u);
}

TEST_F(TraceText, APatternNamedWithABlankIsNoPattern) {
  auto t = along(straight(40), "AB");
  EXPECT_FALSE(t->is_have_htype());  // the new pattern is named " "
  t->set_string(kKeyPatternText, " x");
  EXPECT_TRUE(t->is_have_htype());  // "user_define"
  Dw_String blank(" x");
  t->htype().name(blank);
  EXPECT_FALSE(t->is_have_htype());
  t->set_string(kKeyPatternText, "_SOLID");
  EXPECT_STREQ(t->get_string(kKeyPatternName), "_SOLID");
  // Keys of the characters' look and of the pattern.
  t->set_int(kKeyPatternType, 7);
  EXPECT_EQ(t->htype().patterntype(), 7);
  t->set_real(kKeyAngle, 30);
  EXPECT_EQ(t->htype().angle(), 30);
  EXPECT_EQ(t->get_int(kKeyCount), 2);
  EXPECT_EQ(t->get_point(kKeyEnd).x(), 40);
  // The string key does nothing before the text has characters.
  Dw_Trace_Text empty;
  empty.set_string(kKeyText, "XY");
  EXPECT_STREQ(empty.str(), "");
}

// With a pattern the characters' outlines are filled: the pattern's lines
// and the outlines are drawn with the entity's pen, the glyphs are not.
TEST_F(TraceText, KeysKeepItsSizesAndAnswerItsFirstCharactersFont) {
  auto t = along(straight(40), "AB");
  t->set_real(kKeyTextHeight, 3);
  t->set_real(kKeyWidthFactor, 0.5);
  t->set_real(kKeyCharSpace, 2);
  t->set_string(kKeyFontName, "txt.shx");
  EXPECT_EQ(t->height(), 3);
  EXPECT_EQ(t->get_real(kKeyWidthFactor), 0.5);
  EXPECT_EQ(t->get_real(kKeyCharSpace), 2);
  EXPECT_STREQ(t->get_string(kKeyText), "AB");
  EXPECT_STREQ(t->get_string(kKeyFontName), "txt.shx");
}

TEST_F(TraceText, APatternFillsTheCharactersOutlines) {
  auto t = along(straight(40), "OO");
  t->general().display_color(0x0000FF);
  t->set_string(kKeyPatternText, "0,0,0,0,0.25");
  t->build_draw();
  ASSERT_FALSE(t->hatch_loops().empty());
  ASSERT_FALSE(t->hatch_lines().empty());
  for (auto const& lines : t->hatch_lines())
    for (unsigned long i = 0; i < lines->pts_count(); ++i)
      EXPECT_TRUE(t->rect().pt_in_rect(lines->points()[i], 1e-9));

  Gk_Qdc canvas;
  Gk_Tran view;
  platform::RecordingDC rec;
  t->draw(rec.hdc(), canvas, view);
  std::vector<platform::GdiCall> plain;
  for (auto const& call : rec.Calls())
    if (call.name == "MoveToEx" || call.name == "LineTo" || call.name == "Polyline")
      plain.push_back(call);
  ASSERT_FALSE(plain.empty());
  for (auto const& call : plain) {
    EXPECT_EQ(call.pen.style, PS_SOLID);
    EXPECT_EQ(call.pen.color, 0x0000FFu);
  }
  rec.Clear();
  t->flag(Dw_Drawable::kSelected);
  t->draw(rec.hdc(), canvas, view);
  COLORREF const chosen = static_cast<COLORREF>(
      dw_active_context()->system_setting().get_long_val(Dw_System_Setting::kSelectedColour));
  for (auto const& call : rec.Calls())
    if (call.name == "MoveToEx" || call.name == "LineTo" || call.name == "Polyline") {
      EXPECT_EQ(call.pen.style, PS_DOT);
      EXPECT_EQ(call.pen.color, chosen);
    }

  // Moving the whole text moves its fill; a copy fills alike once rebuilt.
  double const y0 = t->hatch_lines()[0]->points()[0].y();
  t->translate(translate_transf(Gk_Vec(0, 5, 0)), 1);
  EXPECT_NEAR(t->hatch_lines()[0]->points()[0].y(), y0 + 5, 1e-9);
  Dw_Object* c = nullptr;
  ASSERT_TRUE(t->copy_to(c));
  std::unique_ptr<Dw_Trace_Text> twin(static_cast<Dw_Trace_Text*>(c));
  twin->build_draw();
  EXPECT_EQ(twin->hatch_lines().size(), t->hatch_lines().size());
  EXPECT_EQ(twin->htype().string_list().count(), 1);
  // Without the pattern the glyphs come back and the fill goes.
  t->set_string(kKeyPatternName, " ");
  Dw_String blank(" ");
  t->htype().name(blank);
  t->build_draw();
  EXPECT_TRUE(t->hatch_lines().empty());
  EXPECT_TRUE(t->hatch_loops().empty());
}

// The spacing pattern is written and read back with a point for decimals.
TEST_F(TraceText, SpacesAlikeUnderADecimalCommaLocale) {
  auto before = along(straight(100), "ABCDE");
  std::string const old = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
    GTEST_SKIP() << "no German locale on this machine";
  auto after = along(straight(100), "ABCDE");
  std::setlocale(LC_NUMERIC, old.c_str());
  expect_near(xs(*after), xs(*before));
}

}  // namespace
