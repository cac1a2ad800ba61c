// Texts exploded into polylines for cutting.
#include <gtest/gtest.h>

#include <cstring>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/text_explode.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/block.h"
#include "text_fixture.h"

namespace {

class TextExplode : public TextTest {
 protected:
  // Each text is built at the origin in a style of height 10 and coloured 0x00FF00, so the colour
  // check below has a value to compare with; build_draw makes the draw node, and a text without
  // one cannot be exploded (see the never-built case).
  std::unique_ptr<Dw_Text> text(char const* s, char const* font) {
    auto t = std::make_unique<Dw_Text>(Gk_Pt(), s);
    t->init_text_style(style(font, 10).get());
    t->general().display_color(0x00FF00);
    t->build_draw();
    return t;
  }
  // A polyline counts as closed only if it has more than two points and its last point lies within
  // 1e-9 of its first, so a two-point segment never counts.
  static bool closed(Dw_Lines& l) {
    Gk_Pt_Set const& c = l.segment_set();
    return c.count() > 2 && (c[0] - c[c.count() - 1]).len() < 1e-9;
  }
};

TEST_F(TextExplode, OnePolylinePerStrokeOrContourInTheTextsColour) {
  auto stroke = text("O", "romans.shx");
  Gk_Void_List out;
  // On the stroke road each run of the draw node becomes one polyline, so the count equals
  // ptset_count.
  ASSERT_TRUE(api_explode_text(stroke.get(), 0, &drawing(), out));
  auto const& runs = dynamic_cast<Gk_Pt_Sets&>(*stroke->draw_node());
  EXPECT_EQ(out.count(), static_cast<int>(runs.ptset_count()));
  // The TrueType face is taken from g_default_fname, so this name has to be set before the text is
  // built; "O" then gives two contours, the outer and the inner.
  std::strcpy(g_default_fname, "Liberation Sans");
  auto outline = text("O", "ARIAL.TTF");
  Gk_Void_List contours;
  ASSERT_TRUE(api_explode_text(outline.get(), 0, &drawing(), contours));
  ASSERT_EQ(contours.count(), 2);
  for (void* e : members(contours)) {
    auto* l = static_cast<Dw_Lines*>(e);
    EXPECT_TRUE(closed(*l));
    EXPECT_EQ(l->general().display_color(), 0x00FF00);
    EXPECT_TRUE(entities().contains(l));  // in the drawing, the text left alone
  }
  // Exploding leaves the text's own draw node in place.
  EXPECT_NE(outline->draw_node(), nullptr);
  Dw_Text never_built(Gk_Pt(), "O");
  EXPECT_FALSE(api_explode_text(&never_built, 0, &drawing(), out));
  EXPECT_FALSE(api_explode_text(nullptr, 0, &drawing(), out));
}

TEST_F(TextExplode, MultiLineRunsKeepTheirColoursAndBreaksGiveNothing) {
  // "\\P" is a line break and gives no polyline; "\\C1;" colours the second "I", which comes out
  // as 0x0000FF.
  Dw_Mtext m(Gk_Pt(), "I\\P\\C1;I");
  m.general().display_color(0x00FF00);
  m.build_draw();
  Gk_Void_List out;
  ASSERT_TRUE(api_explode_mtext(&m, 0, &drawing(), out));
  ASSERT_EQ(out.count(), 2);  // one stroke per "I" of txt.shx
  EXPECT_EQ(static_cast<Dw_Lines*>(out.get(0))->general().display_color(), 0x00FF00);
  EXPECT_EQ(static_cast<Dw_Lines*>(out.get(1))->general().display_color(), 0x0000FF);
  Dw_Mtext empty;
  // An empty text still succeeds but appends nothing, so out keeps the two polylines from the call
  // above.
  EXPECT_TRUE(api_explode_mtext(&empty, 0, &drawing(), out));
  EXPECT_EQ(out.count(), 2);
}

TEST_F(TextExplode, TraceTextCharactersGoToTheFrontOfAnOpenBlock) {
  Dw_Trace_Text t;
  t.str("II");
  t.att(1);
  t.space(10);
  Gk_Pt const path[2] = {Gk_Pt(), Gk_Pt(20, 0, 0)};
  t.pt_set(Gk_Pt_Set(2, path));
  t.build_draw();
  Dw_Block* block = nullptr;
  double const origin[3] = {0, 0, 0};
  // The block is left open until api_dw_end_block, so the line added next and the exploded
  // polylines go into it.
  api_dw_create_block(block, "open", origin);
  auto* first = new Dw_Lines(2);
  drawing().add_object(first);
  Gk_Void_List out;
  ASSERT_TRUE(api_explode_tracetext(&t, 0, &drawing(), out));
  ASSERT_EQ(out.count(), 2);
  // Exploded polylines are put at the head one after another, so the second one ends up first and
  // the earlier line stays at the tail.
  EXPECT_EQ(block->object_list().get_head(), out.get(1));
  EXPECT_EQ(block->object_list().get_tail(), first);
  api_dw_end_block(block);
}

}  // namespace
