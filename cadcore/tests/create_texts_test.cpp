// The text creators and the list transforms of the text kinds.
#include <gtest/gtest.h>

#include <numbers>

#include "cadcore/annotation/arc_text.h"
#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/annotation/tolerance.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/api/create_records.h"
#include "cadcore/api/create_texts.h"
#include "cadcore/api/list_transforms.h"
#include "cadcore/api/make_entities.h"
#include "cadcore/curves/line.h"
#include "text_fixture.h"

namespace {

using std::numbers::pi;

class CreateTexts : public TextTest {
 protected:
  template <class T>
  static T* from(long value) {
    // The creators return the new text's address as a long, with 0 meaning nothing was made.
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(value));
  }
};

TEST_F(CreateTexts, EachCreatorBuildsItsTextIntoTheDrawing) {
  Dw_Text* text = nullptr;
  double const at[3] = {1, 2, 0};
  // When the named style is not found, the text falls back to "DEFAULT_STYLE", with its height and
  // angle taken from the call. The text is built and added to the drawing.
  ASSERT_TRUE(api_dw_create_text(text, "AB", "no such style", at, 4, 0.5, 0.25));
  EXPECT_TRUE(entities().contains(text));
  EXPECT_NE(text->draw_node(), nullptr);
  EXPECT_STREQ(text->text_style()->name().ascii(), "DEFAULT_STYLE");
  EXPECT_EQ(text->text_style()->height(), 4);
  EXPECT_EQ(text->text_style()->angle(), 0.25);

  // Direction (0,1) gives an angle of π/2. The paragraph code in "A\PB" splits the content into
  // the three runs counted below.
  auto* m = from<Dw_Mtext>(api_dw_create_mtext(const_cast<char*>("A\\PB"), nullptr, Gk_Pt(5, 5, 0),
                                               Gk_Pt(0, 1, 0), 0, 3, 2, 1.5, 7, 1));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(entities().contains(m));
  EXPECT_EQ(m->base_ht(), 3);
  EXPECT_EQ(m->boxht(), 3);
  EXPECT_EQ(m->attachpt(), 7);
  EXPECT_EQ(m->linespacing_style(), 2);
  EXPECT_NEAR(m->direction_angle(), pi / 2, 1e-12);
  EXPECT_EQ(m->runs().size(), 3u);

  auto* a = from<Dw_Arc_Text>(api_dw_create_arc_text(
      const_cast<char*>("ARC"), const_cast<char*>("romans"), 1, 2, 0, 10, 0, pi));
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->text_name(), "romans");
  EXPECT_EQ(a->characters().size(), 3u);

  Gk_Pt where(3, 4, 0);
  // The "%%v" separator splits the content into two text parts.
  auto* f = from<Dw_Tolerance>(api_dw_create_tolerance(where, 0.5, const_cast<char*>("A%%vB"), 2));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->angle(), 0.5);
  EXPECT_EQ(f->texts().size(), 2u);
}

TEST_F(CreateTexts, TraceTextFollowsTheFirstDesignatedCurveOnly) {
  // The first argument -2 takes the curve from the current selection. With nothing selected, no
  // trace text is made.
  EXPECT_EQ(
      api_dw_create_trace_text(-2, "AB", 0, 2, 1, 0, 4, false, false, false, "DEFAULT_STYLE", 0),
      0);  // nothing selected
  Dw_Text* label = nullptr;
  double const at[3] = {0, 0, 0};
  api_dw_create_text(label, "X", nullptr, at, 1, 1, 0);
  op->add_entity_to_selection(label, false);
  // A selection that holds only a text gives no curve to follow, so again nothing is made.
  EXPECT_EQ(api_dw_create_trace_text(-2, "AB", 0, 2, 1, 0, 4, false, false, false, nullptr, 0), 0);
  op->clear_selectlist(false);
  auto* line = new Dw_Line(Gk_Pt(), Gk_Pt(50, 0, 0));
  line->build_draw();
  drawing().add_object(line);
  op->add_entity_to_selection(line, false);
  auto* t = from<Dw_Trace_Text>(
      api_dw_create_trace_text(-2, "AB", 0, 2, 1, 3, 4, true, false, true, "DEFAULT_STYLE", 9));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->owner(), line);
  EXPECT_EQ(t->offset(), 3);
  EXPECT_TRUE(t->rotate180());
  EXPECT_TRUE(t->backword());
  ASSERT_EQ(t->characters().size(), 2u);
  // The text runs backwards along the line from (0,0) to (50,0) with an offset of 3, and the
  // second character's base x is 50 − 1.6.
  EXPECT_NEAR(t->characters()[1]->base_pos().x(), 50 - 1.6, 1e-9);
}

TEST_F(CreateTexts, MakeTextTakesTheNamedStyleAndLeavesAGivenTextAlone) {
  Dw_Text_Style* named = nullptr;
  api_dw_create_text_style(named, const_cast<char*>("Named"), const_cast<char*>("romans.shx"),
                           nullptr, 3, 0.7, 0, 0, 0, 0);
  Dw_Text* t = nullptr;
  // The style is looked up by name without regard to case. Its width scale is kept, while the
  // height given in the call, 6, replaces the style's 3.
  ASSERT_TRUE(api_dw_make_text(t, "AB", Gk_Pt(1, 1, 0), "named", 6, drawing()));
  std::unique_ptr<Dw_Text> owned(t);
  EXPECT_EQ(t->text_style()->width_scale(), 0.7);
  EXPECT_EQ(t->text_style()->height(), 6);
  // The text is made but neither built nor added to the drawing, so the caller owns it.
  EXPECT_EQ(t->draw_node(), nullptr);  // not built, not in the drawing
  EXPECT_FALSE(entities().contains(t));
  Dw_Text* same = t;
  // An out pointer that is already set is left alone, and the call still reports success without
  // changing the text.
  ASSERT_TRUE(api_dw_make_text(same, "XY", Gk_Pt(), nullptr, 1, drawing()));
  EXPECT_EQ(same, t);
  EXPECT_STREQ(t->text(), "AB");
}

TEST_F(CreateTexts, ListTransformsFollowEachTextKindsRules) {
  Dw_Text* text = nullptr;
  double const at[3] = {10, 5, 0};
  api_dw_create_text(text, "AB", nullptr, at, 4, 1, 0);
  Gk_Pt here(0, 0, 0);
  auto* frame =
      reinterpret_cast<Dw_Tolerance*>(api_dw_create_tolerance(here, 0, const_cast<char*>("A"), 2));
  // Mirrored across a horizontal line: turned half round and backwards.
  Gk_Void_List list, out;
  list.add(text);
  list.add(frame);
  ASSERT_TRUE(api_dw_mirror_entity_list(list, Gk_Pt(0, 0, 0), Gk_Uvec(1, 0, 0), out));
  ASSERT_EQ(out.count(), 2);
  // The text comes back rotated half a turn and flagged as backwards, with base y going from 5 to
  // -5. It is also registered in the drawing.
  auto* mirrored = static_cast<Dw_Text*>(out.get(0));
  EXPECT_NEAR(mirrored->text_style()->angle(), pi, 1e-12);
  EXPECT_EQ(mirrored->text_style()->font_style(), 0x80);
  EXPECT_NEAR(mirrored->base_pos().y(), -5, 1e-12);
  EXPECT_TRUE(entities().contains(mirrored));
  // The frame's copy goes to the caller's list only.
  std::unique_ptr<Dw_Object> frame_copy(static_cast<Dw_Object*>(out.get(1)));
  EXPECT_FALSE(entities().contains(frame_copy.get()));

  // Scaled through its bound points: the style's height is the scaled box's.
  double const height = text->rect().heigh();
  Gk_Void_List one;
  one.add(text);
  ASSERT_TRUE(api_dw_scale_entity_list(one, Gk_Pt(10, 5, 0), 2, 2));
  EXPECT_NEAR(text->text_style()->height(), 2 * height, 1e-9);
  ASSERT_TRUE(api_dw_rotate_entity_list(one, Gk_Pt(0, 0, 0), pi / 2));
  EXPECT_NEAR(text->text_style()->angle(), pi / 2, 1e-12);
  // A quarter turn about the origin takes the base point (10,5) to (-5,10).
  EXPECT_NEAR(text->base_pos().x(), -5, 1e-12);

  Gk_Void_List frames;
  frames.add(frame);
  // A y scale of 3 takes the frame's height from 2 to 6, and rotating sets its angle directly.
  api_dw_scale_entity_list(frames, Gk_Pt(), 1, 3);
  EXPECT_EQ(frame->height(), 6);
  api_dw_rotate_entity_list(frames, Gk_Pt(), 0.5);
  EXPECT_EQ(frame->angle(), 0.5);
}

TEST_F(CreateTexts, MultiLineAndTraceTextsUnderListTransforms) {
  auto* m = reinterpret_cast<Dw_Mtext*>(api_dw_create_mtext(
      const_cast<char*>("AB"), nullptr, Gk_Pt(1, 0, 0), Gk_Pt(1, 0, 0), 20, 2.5, 1, 1, 1, 5));
  Gk_Void_List list;
  list.add(m);
  api_dw_rotate_entity_list(list, Gk_Pt(), pi / 2);
  EXPECT_NEAR(m->direction_angle(), pi / 2, 1e-12);
  // The quarter turn takes the text position (1,0) to (0,1) and the direction to π/2.
  EXPECT_NEAR(m->text_pos().y(), 1, 1e-12);
  api_dw_scale_entity_list(list, Gk_Pt(), 1, 2);
  // Scaling y by 2 doubles both the base height (2.5 to 5) and the width (20 to 40).
  EXPECT_EQ(m->base_ht(), 5);
  EXPECT_EQ(m->width(), 40);
  Gk_Void_List out;
  api_dw_mirror_entity_list(list, Gk_Pt(), Gk_Uvec(1, 0, 0), out);
  auto* mirrored = static_cast<Dw_Mtext*>(out.get(0));
  EXPECT_TRUE(mirrored->backword());
  EXPECT_NEAR(mirrored->direction_angle(), 0.5 * pi, 1e-12);  // 2π − π/2 − π

  auto* line = new Dw_Line(Gk_Pt(), Gk_Pt(50, 0, 0));
  line->build_draw();
  drawing().add_object(line);
  op->add_entity_to_selection(line, false);
  auto* t = reinterpret_cast<Dw_Trace_Text*>(
      api_dw_create_trace_text(-2, "AB", 0, 2, 1, 0, 4, false, false, false, nullptr, 0));
  Gk_Void_List traces;
  traces.add(t);
  api_dw_rotate_entity_list(traces, Gk_Pt(), pi / 2);
  // Once rotated, the trace text is detached from its line. Its second character, at x = 48.4 on
  // the line, moves to y = 48.4.
  EXPECT_EQ(t->owner(), nullptr);  // a turned trace text leaves its curve
  EXPECT_NEAR(t->characters()[1]->base_pos().y(), 48.4, 1e-9);
  api_dw_scale_entity_list(traces, Gk_Pt(), 2, 2);
  EXPECT_NEAR(t->height(), 2 * t->characters()[0]->text_style()->height() / 2, 1e-9);
  // After the scale by 2, the path's end at y = 50 moves to y = 100.
  EXPECT_NEAR(t->pt_set().end_pos().y(), 100, 1e-9);
}

}  // namespace
