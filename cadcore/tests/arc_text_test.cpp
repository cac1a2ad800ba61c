// Text along an arc: where each alignment puts the characters, both ways
// round, and the edge cases of narrow circles and single characters.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cadcore/annotation/arc_text.h"
#include "cadcore/annotation/text.h"
#include "cadcore/kernel/property_keys.h"
#include "text_fixture.h"

namespace {

using std::numbers::pi;

class ArcText : public TextTest {
 protected:
  std::unique_ptr<Dw_Arc_Text> arc(char const* s, unsigned alignment, bool turned,
                                   double radius = 10) {
    auto a = std::make_unique<Dw_Arc_Text>(Gk_Pt(), 0.0, pi, radius, "any", s);
    a->height(1);
    a->space(0.5);
    a->att(alignment);
    a->rotate180(turned);
    a->build_draw();
    return a;
  }
  // Width of one character of the arc texts' style built at the origin.
  double width_of(char const* c) {
    Dw_Text t(Gk_Pt(), c);
    t.init_default_style();
    t.text_style()->height(1);
    t.build_draw();
    return t.rect().width();
  }
  static double angle_of(Gk_Pt const& p) {
    double const a = std::atan2(p.y(), p.x());
    return a < 0 ? a + 2 * pi : a;
  }
};

TEST_F(ArcText, AlignmentsPlaceTheCharactersInReadingOrder) {
  double const wa = width_of("A"), wb = width_of("B");
  double const r = 10, turned_r = 11;  // turned text stands one height further out
  auto alpha = [](double w, double radius) { return std::asin(w / (2 * radius)); };
  struct Case {
    unsigned alignment;
    bool turned;
    double first, second;  // angles of the two base points
  };
  double const gap = 0.5 / r, turned_gap = 0.5 / turned_r;
  double const aa = alpha(wa, r), ab = alpha(wb, r);
  double const ta = alpha(wa, turned_r), tb = alpha(wb, turned_r);
  Case const cases[] = {
      {Dw_Arc_Text::kLeft, false, pi, pi - 2 * aa - gap},
      {Dw_Arc_Text::kLeft, true, 0, 2 * ta + turned_gap},
      {Dw_Arc_Text::kRight, false, 2 * ab + gap + 2 * aa, 2 * ab},
      {Dw_Arc_Text::kRight, true, pi - 2 * tb - turned_gap - 2 * ta, pi - 2 * tb},
      {Dw_Arc_Text::kCentre, false, pi / 2 + (2 * aa + 2 * ab + gap) / 2,
       pi / 2 + (2 * aa + 2 * ab + gap) / 2 - 2 * aa - gap},
      {Dw_Arc_Text::kCentre, true, pi / 2 - (2 * ta + 2 * tb + turned_gap) / 2,
       pi / 2 - (2 * ta + 2 * tb + turned_gap) / 2 + 2 * ta + turned_gap},
      {Dw_Arc_Text::kFit, false, pi, 2 * ab},
      {Dw_Arc_Text::kFit, true, 0, pi - 2 * tb},
  };
  for (Case const& c : cases) {
    auto a = arc("AB", c.alignment, c.turned);
    ASSERT_EQ(a->characters().size(), 2u);
    Dw_Text const& first = *a->characters()[0];
    Dw_Text const& second = *a->characters()[1];
    double const radius = c.turned ? turned_r : r;
    EXPECT_NEAR((first.base_pos() - Gk_Pt()).len(), radius, 1e-9) << c.alignment << c.turned;
    EXPECT_NEAR(angle_of(first.base_pos()), c.first, 1e-9) << c.alignment << " " << c.turned;
    EXPECT_NEAR(angle_of(second.base_pos()), c.second, 1e-9) << c.alignment << " " << c.turned;
  }
  // Each character's base line is a chord: turned from the tangent at its
  // base point by its half angle, towards the next character.
  EXPECT_NEAR(arc("AB", Dw_Arc_Text::kLeft, false)->characters()[0]->text_style()->angle(),
              pi - aa - pi / 2, 1e-12);
  EXPECT_NEAR(arc("AB", Dw_Arc_Text::kLeft, true)->characters()[0]->text_style()->angle(),
              ta + pi / 2, 1e-12);
  // Any other alignment places nothing: the characters stay at the origin.
  auto none = arc("AB", 3, false);
  EXPECT_EQ(none->characters()[0]->base_pos().x(), 0);
}

TEST_F(ArcText, NarrowCirclesAndSingleCharactersStayFinite) {
  // A character wider than the circle takes half of it.
  auto wide = arc("W", Dw_Arc_Text::kLeft, false, 0.2);
  Gk_Pt const p = wide->characters()[0]->base_pos();
  EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
  EXPECT_TRUE(std::isfinite(wide->characters()[0]->text_style()->angle()));
  // One character fitted goes to the end angle; no step is taken.
  auto one = arc("A", Dw_Arc_Text::kFit, false);
  EXPECT_NEAR(angle_of(one->characters()[0]->base_pos()), pi, 1e-9);
  // Inside the arc, a circle smaller than the text places nothing; so does
  // a radius of 0.
  auto inside = arc("A", Dw_Arc_Text::kLeft, false, 0.5);
  inside->outside(false);
  inside->build_draw();
  EXPECT_EQ(inside->characters()[0]->base_pos().x(), 0);
  auto flat = arc("A", Dw_Arc_Text::kLeft, false, 0);
  EXPECT_EQ(flat->characters()[0]->base_pos().x(), 0);
  // Inside with room: one height plus the offset nearer the centre.
  auto in = arc("A", Dw_Arc_Text::kLeft, false, 10);
  in->outside(false);
  in->arc_offset(0.5);
  in->build_draw();
  EXPECT_NEAR((in->characters()[0]->base_pos() - Gk_Pt()).len(), 8.5, 1e-9);
}

TEST_F(ArcText, ReverseKeepsDoubleByteCharactersWhole) {
  auto a = arc("AB\xD6\xD0", Dw_Arc_Text::kLeft, false);
  a->reverse(true);
  a->build_draw();
  ASSERT_EQ(a->characters().size(), 3u);
  EXPECT_STREQ(a->characters()[0]->text(), "\xD6\xD0");
  EXPECT_STREQ(a->characters()[1]->text(), "B");
  EXPECT_STREQ(a->characters()[2]->text(), "A");
}

TEST_F(ArcText, OffsetsKeyCopiesAndMoves) {
  auto a = arc("AB", Dw_Arc_Text::kLeft, false);
  a->set_real(kKeyLeftOffset, 10 * pi / 4);  // a quarter of the arc kept free at its end
  a->build_draw();
  EXPECT_NEAR(angle_of(a->characters()[0]->base_pos()), 0.75 * pi, 1e-9);
  EXPECT_EQ(a->get_real(kKeyRadius), 10);
  EXPECT_EQ(a->get_int(kKeyAlignment), 1);
  EXPECT_STREQ(a->get_string(kKeyText), "AB");
  EXPECT_STREQ(a->get_string(kKeyFontName), "txt.shx");
  Dw_Object* c = nullptr;
  ASSERT_TRUE(a->copy_to(c));
  std::unique_ptr<Dw_Arc_Text> twin(static_cast<Dw_Arc_Text*>(c));
  twin->build_draw();
  ASSERT_EQ(twin->characters().size(), 2u);
  EXPECT_NEAR((twin->characters()[1]->base_pos() - a->characters()[1]->base_pos()).len(), 0, 1e-12);
  EXPECT_NEAR(twin->rect().width(), a->rect().width(), 1e-12);
  a->translate(translate_transf(Gk_Vec(5, 0, 0)), 1);
  EXPECT_EQ(a->center_pos().x(), 5);
  EXPECT_EQ(a->characters()[0]->base_pos().x(), twin->characters()[0]->base_pos().x());
}

}  // namespace
