// The hatch entity: its lines, keys, picking, copies, and what it puts on
// the pixels as lines, solid fill and gradient.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

#include "cadcore/annotation/hatch.h"
#include "cadcore/kernel/property_keys.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/surface/qdc.h"
#include "platform/base/scoped_value.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "scan_fill_support.h"
#include "test_support.h"

namespace {

using scan_test::Points;
using scan_test::rectangle;

constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Copies the points into a new loop and runs build_rect before the loop is handed on. The caller
// takes the pointer.
Gk_Loop* loop_of(Points const& pts) {
  auto* loop = new Gk_Loop(pts.data(), static_cast<int>(pts.size()));
  loop->build_rect();
  return loop;
}

// Gives each ring to the hatch through loop_add and colours the hatch green. The hatch_test pixel
// checks compare against this colour.
std::unique_ptr<Dw_Hatch> hatch_of(std::initializer_list<Points> rings) {
  auto h = std::make_unique<Dw_Hatch>();
  for (Points const& r : rings) h->loop_add(loop_of(r));
  h->general().color(kGreen);
  return h;
}

// Copies out the point sets that build_draw leaves in GetPtSets_List_My, one vector per scan line.
// Each node's entity is read as a Gk_Pt_Sets.
std::vector<Points> lines_of(Dw_Hatch& h) {
  std::vector<Points> out;
  for (Gk_Void_Node* n = h.GetPtSets_List_My().head(); n != nullptr; n = n->next()) {
    auto const* s = static_cast<Gk_Pt_Sets const*>(n->entity());
    out.emplace_back(s->points(), s->points() + s->pts_count());
  }
  return out;
}

class HatchTest : public ContextTest {};

TEST_F(HatchTest, ASquareShowsOneScanLinePerUnitAtThePatternsScaleAndAngle) {
  auto h = hatch_of({rectangle(0, 0, 10, 10)});
  EXPECT_EQ(h->object_id(), Dw_Object::kHatch);
  EXPECT_EQ(h->object_type(), Dw_Object::kGeometry);
  EXPECT_EQ(h->GetHtScale(), 1.0);
  h->scale(7.0);  // the hatch's own scale is kept only
  h->build_draw();
  std::vector<Points> lines = lines_of(*h);
  // The 10 × 10 square at unit spacing gives lines at y = 0, 1, …, 10, which makes 11 lines, each
  // a two-point segment ending at x = 10.
  ASSERT_EQ(lines.size(), 11u);
  for (int i = 0; i <= 10; ++i) {
    ASSERT_EQ(lines[i].size(), 2u);
    EXPECT_EQ(lines[i][0].y(), i);
    EXPECT_EQ(lines[i][1].x(), 10.0);
  }
  // The scan lines live only in GetPtSets_List_My; ptsets_list stays empty.
  EXPECT_TRUE(h->ptsets_list().is_empty());
  EXPECT_EQ(h->rect().lt().y(), 10.0);
  EXPECT_EQ(h->rect().rb().x(), 10.0);
  h->set_real(kKeyAngle, 90.0);
  h->build_draw();
  lines = lines_of(*h);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_NEAR(lines[3][0].x(), 3.0, 1e-9) << "vertical now";
  EXPECT_NEAR(lines[3][1].x(), 3.0, 1e-9);
}

TEST_F(HatchTest, PropertyKeys) {
  auto h = hatch_of({rectangle(0, 0, 4, 3), rectangle(10, 10, 11, 11)});
  Dw_Hatch_Type& p = *h->get_hatchtype();
  h->set_real(kKeyPatternScale, 2.5);
  h->set_real(kKeyAngle, 30.0);
  h->set_real(kKeyLength, 99.0);  // ignored
  EXPECT_EQ(p.scale(), 2.5);
  EXPECT_EQ(h->get_real(kKeyPatternScale), 2.5);
  EXPECT_EQ(h->get_real(kKeyAngle), 30.0);
  // The 4 × 3 loop's perimeter: 2 × (4 + 3) = 14.
  EXPECT_DOUBLE_EQ(h->get_real(kKeyLength), 14.0) << "the first loop's";
  // This is the 4 × 3 loop's area alone, since adding the 1 × 1 loop would make 13.
  EXPECT_DOUBLE_EQ(h->get_real(kKeyArea), 12.0);
  h->set_int(kKeyPatternType, 5);
  EXPECT_EQ(h->get_int(kKeyPatternType), 5);
  EXPECT_EQ(h->get_int(kKeyColour), 5) << "every integer key reads the kind";
  EXPECT_EQ(h->get_string(kKeyNoPattern), nullptr);

  Dw_String a("0, 0,0, 0,1"), b("90, 0,0, 0,1");
  p.add_define_string(a);
  // A fill name changes only the name; the line added just before stays in the list.
  h->set_string(kKeyPatternText, "_solid");
  EXPECT_STREQ(h->get_string(kKeyPatternName), "_solid");
  EXPECT_EQ(p.string_list().count(), 1) << "a fill name keeps the lines";
  // The text is split at each ';' and empty pieces are dropped, so these three separators give two
  // lines.
  h->set_string(kKeyPatternText, "45, 0,0, 0,1;;135, 0,0, 0,1;");
  EXPECT_STREQ(h->get_string(kKeyPatternName), "user_define");
  ASSERT_EQ(p.string_list().count(), 2);
  EXPECT_TRUE(*static_cast<Dw_String*>(p.string_list().last()) == "135, 0,0, 0,1");
  std::string long_text;
  // 200 pieces of 12 characters make a text of 2400 characters.
  for (int i = 0; i < 200; ++i) long_text += "0, 0,0, 0,1;";
  h->set_string(kKeyPatternText, long_text.c_str());
  EXPECT_EQ(p.string_list().count(), 200) << "texts of any length";
  // A null text leaves the pattern lines as they were.
  h->set_string(kKeyPatternText, nullptr);
  EXPECT_EQ(p.string_list().count(), 200);

  h->set_string(kKeyPatternName, "ANSI31");
  EXPECT_STREQ(h->get_string(kKeyPatternName), "user_define") << "only the fill names";
  h->set_string(kKeyPatternName, "Tarnivex_Loop");
  EXPECT_STREQ(h->get_string(kKeyPatternName), "Tarnivex_Loop");
  h->set_string(kKeyNote, "note");
  EXPECT_STREQ(h->get_string(kKeyNote), "note");
}

TEST_F(HatchTest, PicksInsideAnyLoopAndDropsLoopsOfOneVertex) {
  auto h = hatch_of({rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)});
  // A loop of a single vertex. After build_draw, loop_list holds only the two rectangles.
  h->loop_add(loop_of({{20, 20, 0}}));
  EXPECT_EQ(h->GetLoopCount(), 9);
  EXPECT_EQ(h->GetSLoopCount(), 1);
  h->build_draw();
  EXPECT_EQ(h->loop_list().count(), 2);
  EXPECT_EQ(h->GetSLoopCount(), 4);
  Gk_Pt_List unused;
  Gk_Pt hit;
  int code = 0, index = 0;
  // A point in the hole still picks the hatch, because it lies inside the outer loop.
  EXPECT_TRUE(h->pick({5, 5, 0}, unused, 0.1, hit, code, index)) << "the hole lies in the outer";
  EXPECT_EQ(code, 80);
  EXPECT_EQ(hit.x(), 5.0);
  EXPECT_TRUE(h->pick({10, 4, 0}, unused, 0.1, hit, code, index)) << "on the outline";
  // One unit outside the outline is a miss even with a tolerance of 5.
  EXPECT_FALSE(h->pick({11, 5, 0}, unused, 5.0, hit, code, index));
  // With the second rectangle inside the first, the outer one is the head. After a loop that lies
  // apart from it is added, get_max_loop gives null.
  EXPECT_EQ(h->get_max_loop(), h->loop_list().head());
  h->loop_add(loop_of(rectangle(20, 20, 30, 30)));
  EXPECT_EQ(h->get_max_loop(), nullptr);
}

TEST_F(HatchTest, CopiesKeepTheFillAndDoNotDoubleThePattern) {
  auto h = hatch_of({rectangle(0, 0, 10, 10)});
  Dw_String a("0, 0,0, 0,1");
  h->get_hatchtype()->add_define_string(a);
  h->set_solidfill(true);
  h->is_gradient(true);
  h->gradient_color0(kRed);
  h->gradient_color1(kBlue);
  h->gradient_name("CYLINDER");
  h->base_pos({1, 2, 0});
  h->type(3);
  h->build_draw();
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(h->copy_to(copy));
  std::unique_ptr<Dw_Hatch> c(static_cast<Dw_Hatch*>(copy));
  EXPECT_TRUE(c->solidfill());
  EXPECT_TRUE(c->is_gradient());
  EXPECT_EQ(c->gradient_color1(), kBlue);
  EXPECT_STREQ(c->gradient_name(), "CYLINDER");
  EXPECT_EQ(c->base_pos().y(), 2.0);
  EXPECT_EQ(c->type(), 3);
  EXPECT_TRUE(c->GetPtSets_List_My().is_empty()) << "lines come from build_draw";
  // copy still points to the object c owns, so this copy goes into an existing hatch. The counts
  // below show its pattern line and loop are not added a second time.
  ASSERT_TRUE(h->copy_to(copy));
  EXPECT_EQ(c->get_hatchtype()->string_list().count(), 1);
  EXPECT_EQ(c->loop_list().count(), 1);

  // The copy constructor takes everything and owns it.
  auto kept = std::make_unique<Dw_Hatch>(*h);
  // The copy made with new must keep its 11 lines and its loop after the source is destroyed.
  h.reset();
  EXPECT_EQ(kept->GetPtSets_List_My().count(), 11);
  EXPECT_EQ(kept->loop_list().count(), 1);
  EXPECT_STREQ(kept->gradient_name(), "CYLINDER");
  kept->gradient_name(nullptr);
  EXPECT_STREQ(kept->gradient_name(), "CYLINDER") << "null changes nothing";
}

TEST_F(HatchTest, AMovedSolidHatchUndoneStaysSolid) {
  // The hatch is released because add_object hands it to the drawing.
  auto* h = hatch_of({rectangle(0, 0, 10, 10)}).release();
  Dw_String a("0, 0,0, 0,1");
  h->get_hatchtype()->add_define_string(a);
  h->set_solidfill(true);
  h->build_draw();
  drawing().add_object(h);
  // Each of the three rounds moves the hatch 5 to the right and then undoes the move. A pattern
  // line added per round would show in the count below.
  for (int i = 0; i < 3; ++i) {
    op->rec_cmd_begin("move");
    h->bakup();
    h->translate(translate_transf(Gk_Vec(5, 0, 0)), 0);
    h->build_draw();
    op->rec_cmd_end();
    Gk_Void_List changed;
    op->undo(changed);
    h->build_draw();
  }
  EXPECT_TRUE(h->solidfill());
  EXPECT_EQ(h->get_hatchtype()->string_list().count(), 1) << "no pattern line per undo";
  EXPECT_EQ(h->rect().lt().x(), 0.0) << "back where it was";
}

TEST_F(HatchTest, LoopTextUsesADotWhateverTheLocale) {
  auto h = hatch_of({{{0, 0, 0}, {1.5, 0, 0}, {1.5, 2.25, 0}}, {{-1, -2, 0.5}, {3, 4, 0}}});
  // Keeps the current locale by value; the pointer setlocale returns may not outlive the next
  // call.
  std::string const saved = std::setlocale(LC_ALL, nullptr);
  // setlocale returns null where this locale is missing; the test then runs in the locale already
  // set.
  char const* german = std::setlocale(LC_ALL, "de_DE.utf8");
  std::unique_ptr<char[]> text(h->GetLoopData());
  // The locale is put back before the check, so a failure cannot leave it changed for later tests.
  std::setlocale(LC_ALL, saved.c_str());
  if (german == nullptr) GTEST_LOG_(INFO) << "no German locale here; the C locale only";
  // The first point of each loop is PU and the rest are PD. Each coordinate has three decimals and
  // a trailing comma, and the dot is used whatever the locale.
  EXPECT_STREQ(text.get(),
               "PU0.000,0.000,0.000,PD1.500,0.000,0.000,PD1.500,2.250,0.000,"
               "PU-1.000,-2.000,0.500,PD3.000,4.000,0.000,");
}

// ---- on the pixels -------------------------------------------------------------

// A 120 x 120 black canvas; drawing (x, y) lands on (10 x + 10, 110 - 10 y).
class HatchPixels : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // A 32-bit 120 × 120 memory surface; the assertion stops the test if it cannot be made.
    ASSERT_NE(canvas.CreateCompatibleDC(nullptr, 120, 120, 32), nullptr);
    clear();
  }
  void clear() {
    canvas.SetColor(0, false);
    RECT const all{0, 0, 120, 120};
    canvas.FillRect(&all);
  }
  // Reads the pixel the view maps (x, y) to. For example, (1.5, 5) maps to (25, 60).
  COLORREF at(double x, double y) {
    return GetPixel(canvas.GetDC(), static_cast<int>(10 * x + 10), static_cast<int>(110 - 10 * y));
  }
  // Scales by (10, -10) and then shifts by (10, 110), giving x' = 10x + 10 and y' = 110 - 10y.
  // This matches at().
  Gk_Tran view = scale_transf(10.0, -10.0, 1.0) * translate_transf(Gk_Vec(10.0, 110.0, 0.0));
  Gk_Qdc canvas;
};

TEST_F(HatchPixels, LinesSolidAndGradientLeaveTheHoleOfARingEmpty) {
  auto ring = hatch_of({rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)});
  ring->build_draw();
  struct Mode {
    const char* name;
    bool solid, gradient;
  };
  for (Mode const& m :
       {Mode{"lines", false, false}, Mode{"solid", true, false}, Mode{"gradient", false, true}}) {
    clear();
    ring->set_solidfill(m.solid);
    ring->is_gradient(m.gradient);
    // Both gradient colours are green, so all three modes must leave the same green on the band.
    ring->gradient_color0(kGreen);
    ring->gradient_color1(kGreen);
    ring->draw(nullptr, canvas, view);
    EXPECT_EQ(at(5, 5.5), 0u) << m.name << ": the hole";
    EXPECT_EQ(at(10.5, 5), 0u) << m.name << ": outside";
    EXPECT_EQ(at(1.5, 5), kGreen) << m.name << ": on the ring";
  }
}

TEST_F(HatchPixels, GradientKinds) {
  auto h = hatch_of({rectangle(0, 0, 10, 10)});
  h->build_draw();
  h->is_gradient(true);
  h->gradient_color0(kRed);
  h->gradient_color1(kBlue);
  struct Kind {
    const char* name;  // null: none given
    COLORREF left, middle_x, top;
  };
  // Probes (0: not looked at): the left edge and the middle of a row, the
  // top edge. Without a name, or with one of no kind, it runs across.
  for (Kind const& k :
       {Kind{"CYLINDER", kRed, kBlue, 0}, Kind{"INVCYLINDER", kBlue, kRed, 0},
        Kind{"HEMISPHERICAL", 0, 0, kRed}, Kind{"CURVED", 0, 0, kRed},
        Kind{"INVHEMISPHERICAL", 0, 0, kBlue}, Kind{"INVCURVED", 0, 0, kBlue},
        Kind{nullptr, kRed, 0, 0}, Kind{"SPHERICAL", kRed, 0, 0}, Kind{"cylinder", kRed, 0, 0}}) {
    std::string const what = k.name != nullptr ? k.name : "no name";
    clear();
    // Each kind is drawn from a fresh copy, because a null name changes nothing and would
    // otherwise inherit the name set in the previous round.
    auto fresh = std::make_unique<Dw_Hatch>(*h);
    if (k.name != nullptr) fresh->gradient_name(k.name);
    fresh->draw(nullptr, canvas, view);
    // A probe colour of 0 means the probe is skipped, so black is never a checked value here.
    if (k.left != 0) {
      EXPECT_EQ(at(0, 5), k.left) << what;
    }
    if (k.middle_x != 0) {
      EXPECT_EQ(at(5, 5), k.middle_x) << what;
    }
    if (k.top != 0) {
      // y = 9.99 maps to pixel row 10, the rectangle's top edge.
      EXPECT_EQ(at(5, 9.99), k.top) << what;
    }
  }
  // CYLINDER: red at both sides, blue in the middle.
  clear();
  h->gradient_name("CYLINDER");
  h->draw(nullptr, canvas, view);
  // x = 9.99 maps to column 109, the last column inside the rectangle.
  COLORREF const right = at(9.99, 5);
  EXPECT_GE(GetRValue(right), 240) << "nearly red at the right edge";
  EXPECT_LE(GetBValue(right), 15);
  // x = -0.5 maps to column 5, left of the rectangle, which starts at column 10.
  EXPECT_EQ(at(-0.5, 5), 0u) << "nothing beyond the loops";
}

TEST_F(HatchPixels, WhileRubberBandingAGradientShowsItsOutlineDrawnAwayAgain) {
  auto h = hatch_of({rectangle(0, 0, 10, 10)});
  h->build_draw();
  h->is_gradient(true);
  h->gradient_color0(kRed);
  h->gradient_color1(kBlue);
  clear();
  h->draw(nullptr, canvas, view);  // the gradient as the picture beneath
  COLORREF const before_edge = at(0, 5), before_inside = at(5, 5);
  // g_is_rubbering stays true until the end of the test.
  platform::ScopedValue<bool> rubber(g_is_rubbering, true);
  h->draw(nullptr, canvas, view);
  EXPECT_NE(at(0, 5), before_edge) << "the outline shows";
  EXPECT_EQ(at(5, 5), before_inside) << "only the outline";
  h->draw(nullptr, canvas, view);
  EXPECT_EQ(at(0, 5), before_edge) << "drawn twice, it is gone";
  EXPECT_EQ(GetROP2(canvas.GetDC()), R2_COPYPEN) << "the mix mode restored";
}

TEST_F(HatchPixels, SolidFillOnABackgroundOfItsColourTakesTheComplement) {
  auto h = hatch_of({rectangle(0, 0, 10, 10)});
  h->general().color(0);  // the canvas is black
  h->build_draw();
  h->set_solidfill(true);
  // A black background on the canvas makes the fill colour 0 match the background.
  canvas.black_color(0);
  h->draw(nullptr, canvas, view);
  EXPECT_EQ(at(5, 5), 0xFFFFFFu);
}

TEST_F(HatchPixels, TheCallsAGradientAndSelectedLinesMake) {
  auto h = hatch_of({rectangle(0, 0, 10, 10), rectangle(3, 3, 7, 7)});
  h->build_draw();
  h->is_gradient(true);
  h->gradient_color0(kRed);
  h->gradient_color1(kBlue);
  platform::RecordingDC rec;
  h->draw(rec.hdc(), canvas, view);
  std::vector<std::string> const lines = rec.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The rectangles in device units: the outer one spans 10 to 110 and the hole spans (3, 3) to (7,
  // 7), which maps to 40 to 80. Under alternate filling the inner region is left out.
  EXPECT_EQ(lines[0],
            "SelectClipRgn(region(alternate;10,110,110,110,110,10,10,10;40,80,80,80,80,40,40,40))");
  EXPECT_EQ(lines[1], "GradientFill(10,10,65280,0,0,110,110,0,0,65280,0,1,0)");
  EXPECT_EQ(lines[2], "SelectClipRgn(null)");
  // The gradient call falls between setting the clip and clearing it, and is recorded as clipped.
  EXPECT_TRUE(rec.Calls()[1].clipped);

  rec.Clear();
  h->is_gradient(false);
  h->flag(Dw_Drawable::kSelected);
  h->draw(rec.hdc(), canvas, view);
  std::vector<std::string> const drawn = rec.DrawingLines(true);
  // The count checked below is 2 × 16. The six lines outside y = 3 to 7 are whole, and the five
  // lines there are split by the hole into ten pieces, with two recorded calls per piece.
  ASSERT_FALSE(drawn.empty());
  // The first call starts at (10, 110), which is drawing point (0, 0).
  EXPECT_EQ(drawn[0], "MoveToEx(10,110) pen(2,1,0x0000FF) brush(solid,0xFFFFFF) rop=13")
      << "dotted in the selection colour";
  // Eleven lines, those through the hole in two pieces.
  EXPECT_EQ(drawn.size(), 2u * (11 + 5));
}

}  // namespace
