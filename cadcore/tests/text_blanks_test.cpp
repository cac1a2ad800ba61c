// Blanks in a single-line text, on every road a text is built by: TrueType
// faces through the system's glyph outlines, an SHX font alone and an SHX
// font with its big font, Latin and Chinese mixed. A blank draws nothing and
// advances by the width of the character before it plus the spacing, but
// never by less than a blank's own width (after a narrow "i" too); no glyph
// reaches into the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cadcore/annotation/text.h"
#include "cadcore/text/font_library.h"
#include "platform/text/text_codec.h"
#include "text_fixture.h"

namespace {

// The left and right of what one character drew; none for a blank.
struct Span {
  bool drawn = false;
  double left = 0, right = 0;
};

class TextBlanks : public TextTest {
 protected:
  struct Case {
    char const* font;      // the style's font (a TrueType file name picks the system road)
    char const* big_font;  // the style's big font (SHX road)
    char const* single;    // the system road's faces
    char const* dual;
    char const* typed;  // UTF-8, as a person types it
    double height, spacing;
  };

  // The runs of the text built from the first `n` characters of `chars`.
  std::unique_ptr<Dw_Text> build(Case const& c, std::vector<std::string> const& chars,
                                 std::size_t n) {
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) bytes += chars[i];
    auto t = std::make_unique<Dw_Text>(Gk_Pt(100, 50, 0), bytes.c_str());
    auto s = style(c.font, c.height, c.big_font);
    s->column_dist(c.spacing);
    t->init_text_style(s.get());
    t->build_draw();
    return t;
  }

  // Each character's span: the runs a character adds to the text built up
  // to it are its own (the glyphs before it stay where they were).
  std::vector<Span> spans(Case const& c) {
    std::strcpy(g_default_fname, c.single);
    std::strcpy(g_default_big_fname, c.dual);
    std::string const bytes = platform::CodePageFromUtf8(c.typed, platform::ProgramCodePage());
    std::vector<std::string> const chars = dw_text_characters(bytes.c_str());
    std::vector<Span> out;
    unsigned long runs_before = 0;
    for (std::size_t n = 1; n <= chars.size(); ++n) {
      std::unique_ptr<Dw_Text> t = build(c, chars, n);
      auto const* node = dynamic_cast<Gk_Pt_Sets const*>(t->draw_node());
      unsigned long const runs = node != nullptr ? node->ptset_count() : 0;
      Span s;
      unsigned long first = 0;
      for (unsigned long r = 0; r < runs; first += node->vals()[r++]) {
        if (r < runs_before) continue;
        for (unsigned long k = 0; k < node->vals()[r]; ++k) {
          double const x = node->points()[first + k].x();
          s.left = s.drawn ? std::min(s.left, x) : x;
          s.right = s.drawn ? std::max(s.right, x) : x;
          s.drawn = true;
        }
      }
      out.push_back(s);
      runs_before = runs;
    }
    return out;
  }
};

TEST_F(TextBlanks, ABlankLeavesTheRoomOfTheCharacterBeforeItAndNoGlyphReachesTheNext) {
  Case const cases[] = {
      {"ARIAL.TTF", "", "Liberation Sans", "AR PL UMing CN", "Laser 激光 Ag", 40, 1},
      {"ARIAL.TTF", "", "Liberation Sans", "AR PL UMing CN", "Hi  il 你好 OK", 30, 0},
      {"ARIAL.TTF", "", "AR PL UMing CN", "AR PL UMing CN", "激 光  好", 20, 2},
      {"txt.shx", "", "txt.shx", "", "Hi OK  il", 30, 1},
      {"txt.shx", "gbcbig.shx", "txt.shx", "gbcbig.shx", "Hi 你好 OK", 30, 1},
      {"txt.shx", "gbcbig.shx", "txt.shx", "gbcbig.shx", "你 好  i", 30, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in " + c.single + (c.dual[0] ? "/" : "") + c.dual);
    std::vector<Span> const s = spans(c);
    Span const* before = nullptr;
    int blanks = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (!s[i].drawn) {
        ++blanks;
        continue;
      }
      if (before != nullptr) {
        // A blank of every font here is more than a fifth of the height.
        double const width = std::max(before->right - before->left, 0.2 * c.height);
        double const room = c.spacing + blanks * (width + c.spacing);
        EXPECT_GE(s[i].left - before->right, room - 1e-6)
            << "character " << i << " after " << blanks << " blanks";
      }
      before = &s[i];
      blanks = 0;
    }
    ASSERT_NE(before, nullptr);
  }
}

// At the start of a text a blank has no character before it: it advances by
// the spacing alone.
TEST_F(TextBlanks, ALeadingBlankAdvancesByTheSpacing) {
  for (Case const& c : {Case{"ARIAL.TTF", "", "Liberation Sans", "AR PL UMing CN", " H", 10, 3},
                        Case{"txt.shx", "", "txt.shx", "", " H", 10, 3}}) {
    SCOPED_TRACE(c.single);
    std::vector<Span> const s = spans(c);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FALSE(s[0].drawn);
    EXPECT_NEAR(s[1].left, 100 + 3, 1e-6);
  }
}

}  // namespace
