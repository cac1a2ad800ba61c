// Texts painted into a window and compared with a reviewed picture: a
// stroke-font text with Chinese from the big font, a TrueType text on the
// system road and a multi-line text with colours, a TrueType run and a line
// break. The picture is also left in the program folder's screenshots for a
// person to look at.
#include <cstring>
#include <filesystem>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/display/draw_render.h"
#include "golden_support.h"
#include "platform/gdi/surface_dump.h"
#include "text_fixture.h"

namespace {

class TextGolden : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    std::strcpy(g_default_fname, "Liberation Sans");
    wnd = platform::CreateHeadlessWindow(320, 200, {}, {0, 0});
    op = std::make_unique<Dw_Operation>();
    op->system_setting().set_long_val(Dw_System_Setting::kUndoRecording, 0);
    op->system_setting().set_long_val(Dw_System_Setting::kBackgroundColour, 0xFFFFFF);
    op->init(wnd, "texts");
  }
  void TearDown() override {
    TextTest::TearDown();
    DestroyWindow(wnd);
  }
  template <class T>
  T* add(T* e) {
    e->build_draw();
    drawing().object_list().add_tail(e);
    return e;
  }
  Dw_Draw_Render& render() { return *op->cur_draw_render(); }
  HWND wnd = nullptr;
};

TEST_F(TextGolden, StrokeTrueTypeAndMultiLineTexts) {
  auto* stroke = new Dw_Text(Gk_Pt(5, 80, 0), "Stroke \xD6\xD0\xCE\xC4 %%d10");
  stroke->init_text_style(style("romans.shx", 10).get());
  stroke->text_style()->column_dist(1);
  stroke->general().display_color(0x000000);
  add(stroke);
  auto* outline = new Dw_Text(Gk_Pt(5, 50, 0), "TrueType 123");
  outline->init_text_style(style("ARIAL.TTF", 12).get());
  outline->text_style()->column_dist(1);
  outline->general().display_color(0xA00000);
  add(outline);
  auto* lines = new Dw_Mtext(
      Gk_Pt(5, 35, 0), "Multi \\C1;line {\\fSimSun;\xB6\xE0\\H1.5x;\xD0\xD0}\\Pnext \\C3;green");
  lines->set_base_ht(8);
  lines->general().display_color(0x404040);
  add(lines);
  render().SetOriPt(POINT{10, 190});
  op->zoom_window(Gk_Pt(0, 100, 0), Gk_Pt(160, 0, 0), false);
  render().update_flag(true);
  HDC dc = GetDC(wnd);
  op->draw(dc);

  std::filesystem::path const shots =
      std::filesystem::path(QUELMARK_PROGRAM_FOLDER) / "screenshots";
  std::filesystem::create_directories(shots);
  platform::WritePng(shots / "texts.png", wnd);
  EXPECT_TRUE(matches_golden(wnd, "text_golden.png"));

  // The picture checked from the texts too: ink where their glyphs are.
  auto ink_in = [&](Gk_Rect const& box, COLORREF colour) {
    Gk_Pt const a = box.lt() * render().drawing_to_screen();
    Gk_Pt const b = box.rb() * render().drawing_to_screen();
    int found = 0;
    for (int y = static_cast<int>(std::min(a.y(), b.y())); y <= std::max(a.y(), b.y()); ++y)
      for (int x = static_cast<int>(std::min(a.x(), b.x())); x <= std::max(a.x(), b.x()); ++x)
        found += GetPixel(dc, x, y) == colour;
    return found;
  };
  EXPECT_GT(ink_in(stroke->rect(), 0x000000), 100);
  EXPECT_GT(ink_in(outline->rect(), 0xA00000), 100);
  EXPECT_GT(ink_in(lines->runs()[2]->rect(), 0x0000FF), 20);  // "line" in red
  ReleaseDC(wnd, dc);
}

}  // namespace
