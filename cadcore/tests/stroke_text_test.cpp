// The stroke road of text: how the bytes are read into font requests, how
// the glyphs are set side by side, and the slant, turn, alignment and mirrors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cadcore/annotation/text_converters.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"
#include "text_fixture.h"

namespace {

using std::numbers::pi;

struct Asked {
  std::string font;
  unsigned long code;
  bool operator==(Asked const&) const = default;
};

// A font whose every glyph is a box half as wide as high standing on the
// pen; a blank has no strokes. The pen moves on by twice the box's width,
// which the side-by-side layout must not follow. Every request is logged.
class Logging_Font : public Dw_Font_Library {
 public:
  Logging_Font(std::string name, std::vector<Asked>& log) : name_(std::move(name)), log_(log) {}
  FONT_TYPE font_type() const override { return FONT_SHX; }
  bool char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen, double height,
                     double width, bool vertical) override {
    log_.push_back({name_, code});
    double const w = height * width / 2;
    if (code != ' ') {
      auto* box = new Gk_Pt_List;
      for (Gk_Vec const& c : {Gk_Vec(0, 0, 0), Gk_Vec(w, 0, 0), Gk_Vec(w, height, 0),
                              Gk_Vec(0, height, 0), Gk_Vec(0, 0, 0)})
        box->add_tail(pen + c);
      strokes.add(box);
    }
    pen = vertical ? pen + Gk_Vec(0, -1.2 * height, 0) : pen + Gk_Vec(2 * w, 0, 0);
    return true;
  }

 private:
  std::string name_;
  std::vector<Asked>& log_;
};

class StrokeText : public ::testing::Test {
 protected:
  StrokeText() {
    style.font_lib(&main);
    style.big_font_lib(&big);
    style.height(2);
    style.column_dist(0);
  }
  // Converts at `at`; the extent of what was drawn.
  Gk_Rect convert(char const* text, Gk_Pt at = Gk_Pt()) {
    log.clear();
    rect.set_rect(at, at);
    made = shx_text_to_ptsets(text, &at, &style, &node, &rect, box, &space);
    return rect;
  }

  std::vector<Asked> log;
  Logging_Font main{"main", log};
  Logging_Font big{"big", log};
  Dw_Text_Style style;
  Dw_Draw_Lines_Sets node;
  Gk_Rect rect;
  Gk_Pt box[4];
  double space = -1;
  bool made = false;
};

TEST_F(StrokeText, ReadsEscapesDoubleBytesAndPlainBytesIntoFontRequests) {
  struct Case {
    char const* text;
    std::vector<Asked> with_big, without_big;
  };
  Asked const a{"main", 'A'};
  Case const cases[] = {
      {"A", {a}, {a}},
      {"%%%", {{"main", 37}}, {{"main", 37}}},
      {"%%c%%C", {{"main", 8709}, {"main", 8709}}, {{"main", 8709}, {"main", 8709}}},
      {"%%d%%P", {{"main", 176}, {"main", 177}}, {{"main", 176}, {"main", 177}}},
      {"%%x", {{"main", 0}}, {{"main", 0}}},
      {"A%%", {a}, {a}},  // cut off by the end: the text ends
      {"A%", {a, {"main", '%'}}, {a, {"main", '%'}}},
      // GBK "中": one code from the big font, nothing without one.
      {"\xD6\xD0"
       "A",
       {{"big", 0xD6D0}, a},
       {a}},
      {"A\xD6", {a}, {a}},
      // U+00B0 is GBK A1E3; U+0041 one byte.
      {"\\U+00B0", {{"big", 0xA1E3}}, {{"main", 0xA1E3}}},
      {"\\u+0041", {{"big", 0x41}}, {{"main", 0x41}}},
      {"\\U+zz41", {{"big", 0}}, {{"main", 0}}},
      {"A\\U+12", {a}, {a}},
      {"\\M+18140", {{"big", 0x8140}}, {{"main", 0x8140}}},
      {"\\S+", {{"big", 0}, {"main", '+'}}, {{"main", 0}, {"main", '+'}}},
      // A backslash that starts no escape is an ordinary byte.
      {"\\X+",
       {{"main", '\\'}, {"main", 'X'}, {"main", '+'}},
       {{"main", '\\'}, {"main", 'X'}, {"main", '+'}}},
      {"\\U", {{"main", '\\'}, {"main", 'U'}}, {{"main", '\\'}, {"main", 'U'}}},
      {"\\", {{"main", '\\'}}, {{"main", '\\'}}},
  };
  for (Case const& c : cases) {
    style.big_font_lib(&big);
    convert(c.text);
    EXPECT_EQ(log, c.with_big) << c.text;
    style.big_font_lib(static_cast<Dw_Font_Library*>(nullptr));
    convert(c.text);
    EXPECT_EQ(log, c.without_big) << c.text << " without a big font";
  }
}

TEST_F(StrokeText, SetsGlyphsSideBySideFromTheBasePoint) {
  // Each box is 1 wide and the pen goes on by 2 per character. The blank
  // takes the width of the A before it, but no less than the 2 the font
  // moves the pen for it.
  Gk_Rect r = convert("A B", Gk_Pt(10, 5, 0));
  ASSERT_TRUE(made);
  EXPECT_DOUBLE_EQ(r.lt().x(), 10);
  EXPECT_DOUBLE_EQ(r.rb().x(), 14);
  EXPECT_DOUBLE_EQ(node.get_point(1, 0).x(), 13);  // B's first corner
  EXPECT_DOUBLE_EQ(r.rb().y(), 5);
  EXPECT_DOUBLE_EQ(r.lt().y(), 7);
  EXPECT_DOUBLE_EQ(space, 6);  // the pen went on by 2 per character
  // A leading blank advances by the spacing alone.
  style.column_dist(0.5);
  r = convert(" A");
  EXPECT_DOUBLE_EQ(r.lt().x(), 0.5);
  r = convert("AB");
  EXPECT_DOUBLE_EQ(r.rb().x(), 2.5);
  // The box is the extent's corners.
  EXPECT_EQ(box[0].x(), 0);
  EXPECT_EQ(box[2].x(), 2.5);
  EXPECT_EQ(box[2].y(), 2);
  // Nothing drawn: false, the node left alone.
  std::size_t const before = node.pts_count();
  convert("   ");
  EXPECT_FALSE(made);
  EXPECT_EQ(node.pts_count(), before);
  EXPECT_DOUBLE_EQ(space, 6);
}

TEST_F(StrokeText, SlantsOnlyBetweenNothingAndAQuarterTurn) {
  struct Case {
    double oblique;
    double shift;  // of the box's top-left corner
  };
  Case const cases[] = {{-0.2, 0},
                        {0.2, 2 * std::tan(0.2)},
                        {pi / 2, 0},
                        {2 * pi + 0.2, 2 * std::tan(0.2)},
                        {pi + 0.2, 2 * std::tan(0.2 - pi)},
                        {1.5 * pi, 0}};
  for (Case const& c : cases) {
    style.oblique_angle(c.oblique);
    Gk_Rect const r = convert("A", Gk_Pt(0, 1, 0));
    EXPECT_NEAR(box[3].x(), c.shift, 1e-12) << c.oblique;
    EXPECT_NEAR(r.rb().x(), 1 + std::max(c.shift, 0.0), 1e-12) << c.oblique;  // the extent follows
    EXPECT_NEAR(box[0].x(), 0, 1e-12) << c.oblique;                           // the base line stays
  }
}

TEST_F(StrokeText, TurnsAboutTheBaseAndStacksVerticalText) {
  style.angle(pi / 2);
  Gk_Rect r = convert("AB", Gk_Pt(3, 0, 0));
  EXPECT_NEAR(r.lt().x(), 1, 1e-12);
  EXPECT_NEAR(r.rb().x(), 3, 1e-12);
  EXPECT_NEAR(r.lt().y(), 2, 1e-12);
  EXPECT_NEAR(box[1].y(), 2, 1e-12);  // the box turns along
  style.angle(0);
  style.font_style(0x100);
  r = convert("AB");
  // Under the first character, moved half a width left and one height down.
  EXPECT_NEAR(r.lt().x(), -1, 1e-12);
  EXPECT_NEAR(r.rb().x(), 0, 1e-12);
  EXPECT_NEAR(r.lt().y(), 0, 1e-12);
  EXPECT_NEAR(r.rb().y(), -4.4, 1e-12);
}

// Alignment and mirrors on a real stroke font.
class HersheyText : public TextTest {};

TEST_F(HersheyText, AlignsAndMirrorsAboutTheBasePoint) {
  auto s = style("romans.shx", 10);
  Gk_Pt const at(20, 30, 0);
  Dw_Draw_Lines_Sets node;
  Gk_Rect plain;
  plain.set_rect(at, at);
  ASSERT_TRUE(shx_text_to_ptsets("AB", &at, s.get(), &node, &plain, nullptr, nullptr));
  double const w = plain.width(), h = plain.heigh();
  EXPECT_NEAR(plain.lt().x(), 20, 1e-9);  // no alignment: the first glyph starts at x
  struct Case {
    long alignment, flags;
    Gk_Pt lt;  // where the extent's left-top corner goes
  };
  Case const cases[] = {
      {2, 0, Gk_Pt(20 - w / 2, 30 + h / 2, 0)},
      {32, 0, Gk_Pt(20, 30, 0)},
      {4096, 0, Gk_Pt(20 - w / 2, 30 + h, 0)},
      {8192, 0, Gk_Pt(20 - w, 30 + h, 0)},
      {7, 0, plain.lt()},
      {0, 0x80, Gk_Pt(20 - (plain.rb().x() - 20), plain.lt().y(), 0)},
      {0, 0x40, Gk_Pt(plain.lt().x(), 30 - (plain.rb().y() - 30), 0)},
      {4096, 0x80, Gk_Pt(20 - w / 2, 30 + h, 0)},
  };
  for (Case const& c : cases) {
    s->ali_flag(c.alignment);
    s->font_style(c.flags);
    Gk_Rect r;
    r.set_rect(at, at);
    ASSERT_TRUE(shx_text_to_ptsets("AB", &at, s.get(), &node, &r, nullptr, nullptr));
    EXPECT_NEAR(r.lt().x(), c.lt.x(), 1e-9) << c.alignment << " " << c.flags;
    EXPECT_NEAR(r.lt().y(), c.lt.y(), 1e-9) << c.alignment << " " << c.flags;
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.heigh(), h, 1e-9);
  }
}

}  // namespace
