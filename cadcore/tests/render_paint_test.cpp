// The renderer's full paint: culling, locked and selected styles, filled
// groups one path per colour index, the array preview, and repainting one
// rectangle. Compared with a reviewed picture and through the GDI calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/curves/line.h"
#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "golden_support.h"
#include "platform/gdi/recording_dc.h"
#include "view_support.h"

namespace {

// A view of 440 x 240 pixels on a dark background in which drawing point
// (x, y) shows at pixel (x + 20, 220 − y).
class DwRenderPaint : public DwViewTest {
 protected:
  void SetUp() override {
    make_view(440, 240);
    op->system_setting().set_long_val(Dw_System_Setting::kBackgroundColour, 0x202020);
    render().pan_view(Gk_Vec(0, -200, 0));
  }
  Dw_Lines* square(double x0, double y0, double x1, double y1, long colour) {
    Gk_Pt const pts[5] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
    auto* s = new Dw_Lines;
    s->init(5, pts);
    s->general().display_color(colour);
    s->build_draw();
    return s;
  }
  Dw_Lines* add_square(double x0, double y0, double x1, double y1, long colour) {
    Dw_Lines* s = square(x0, y0, x1, y1, colour);
    op->drawing()->object_list().add_tail(s);
    return s;
  }
  Dw_Line* add_line(Gk_Pt a, Gk_Pt b, long colour) {
    auto* l = new Dw_Line(a, b);
    l->general().display_color(colour);
    l->build_draw();
    op->drawing()->object_list().add_tail(l);
    return l;
  }
  // A filled group of one square, of a colour index and a fill colour.
  Dw_Group* add_group(double x0, double y0, double x1, double y1, int index, long fill) {
    auto* g = new Dw_Group(square(x0, y0, x1, y1, 0x00C000));
    g->SetColor(index, false);
    g->FillDisplay(true);
    g->general().display_color(fill);
    g->build_draw();
    op->drawing()->object_list().add_tail(g);
    return g;
  }
  void paint() {
    HDC dc = GetDC(wnd);
    render().update_flag(true);
    op->draw(dc);
    ReleaseDC(wnd, dc);
  }
  COLORREF at(double x, double y) {
    HDC dc = GetDC(wnd);
    Gk_Pt const p = Gk_Pt(x, y, 0) * render().drawing_to_screen();
    COLORREF const c = GetPixel(dc, static_cast<int>(p.x()), static_cast<int>(p.y()));
    ReleaseDC(wnd, dc);
    return c;
  }
};

TEST_F(DwRenderPaint, FullPaintMatchesTheReviewedPicture) {
  add_square(10, 10, 40, 40, 0x00C000);
  Dw_Line* locked = add_line(Gk_Pt(10, 60, 0), Gk_Pt(60, 60, 0), 0xFF0000);
  locked->general().lock(true);
  Dw_Line* selected = add_line(Gk_Pt(10, 80, 0), Gk_Pt(60, 95, 0), 0x00C000);
  op->add_entity_to_selection(selected, false);
  Dw_Lines* culled = add_square(10, -60, 20, -50, 0x00C000);
  add_group(70, 10, 100, 40, 3, 0x00FFFF);
  add_group(85, 25, 115, 55, 3, 0xFF00FF);
  Dw_Group* no_index = add_group(70, 70, 90, 90, -1, 0xFFFFFF);
  add_group(95, 70, 120, 95, 40, 0x0080FF);
  render().array_cols = 3;
  render().array_col_gap = 10;
  paint();

  EXPECT_TRUE(matches_golden(wnd, "render_paint.png"));
  EXPECT_EQ(at(25, 60), 0xAAAA55u) << "locked";
  // The colour-3 groups fill as one even-odd path with the brush of the
  // last of them: their overlap stays empty.
  EXPECT_EQ(at(80, 20), 0xFF00FFu);
  EXPECT_EQ(at(110, 50), 0xFF00FFu);
  EXPECT_EQ(at(95, 30), 0x202020u);
  EXPECT_EQ(at(100, 80), 0x0080FFu) << "colour index 40 has a path of its own";
  EXPECT_EQ(at(80, 80), 0x202020u) << "colour index -1 is not drawn";
  EXPECT_EQ(at(130, 25), 0xAAAA55u) << "the first array copy";
  EXPECT_EQ(at(250, 25), 0xAAAA55u) << "the second array copy";
  Gk_Void_List& drawn = render().display_list();
  EXPECT_EQ(drawn.count(), 6);
  EXPECT_FALSE(drawn.contains(culled));
  EXPECT_FALSE(drawn.contains(no_index));
  EXPECT_TRUE(drawn.contains(selected));
}

TEST_F(DwRenderPaint, GroupsOfOneColourIndexShareOnePath) {
  add_group(0, 0, 10, 10, 3, 0x0000FF);
  add_square(20, 0, 30, 10, 0x00C000);
  add_group(5, 5, 15, 15, 3, 0x00FF00);
  add_group(40, 0, 50, 10, 50, 0xFF0000);
  add_group(60, 0, 70, 10, 2, 0xFF0000);
  platform::GdiCallLog log;
  platform::SetCallLog(render().get_quick_dc(), &log);
  paint();
  platform::SetCallLog(render().get_quick_dc(), nullptr);
  std::vector<std::string> paths;  // the figures of each filled path
  for (auto const& c : log.Calls()) {
    if (c.name == "BeginPath") paths.emplace_back();
    if (c.in_path && c.name == "Polyline") paths.back() += c.ToString() + " ";
  }
  // Index 50 has no bucket: a path of its own at once; then the buckets in
  // index order, the two colour-3 groups in one.
  EXPECT_EQ(paths, (std::vector<std::string>{"Polyline(60,220,70,220,70,210,60,210,60,220) ",
                                             "Polyline(80,220,90,220,90,210,80,210,80,220) ",
                                             "Polyline(20,220,30,220,30,210,20,210,20,220) "
                                             "Polyline(25,215,35,215,35,205,25,205,25,215) "}));
  EXPECT_EQ(GetCurrentObject(render().get_quick_dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH))
      << "the brush selected before the paint is back";
}

TEST_F(DwRenderPaint, ArrayPreviewDrawsOnlyExtraCells) {
  render().pan_view(Gk_Vec(100, 100, 0));  // drawing (x, y) at pixel (x + 120, 120 − y)
  struct Case {
    int rows, cols, mode;
    double x, y;  // the corner of the first extra copy of the square
  } const cases[] = {
      {1, 3, 3, 30, 0},   // columns run towards +x
      {2, 1, 3, 0, -30},  // rows towards −y
      {2, 1, 1, 0, 30},
      {1, 2, 0, -30, 0},
  };
  for (Case const& c : cases) {
    op->drawing()->object_list().kill_all();
    add_square(0, 0, 20, 20, 0x00C000);
    render().array_rows = c.rows;
    render().array_cols = c.cols;
    render().array_col_gap = 10;
    render().array_row_gap = 10;
    render().array_mode = c.mode;
    paint();
    EXPECT_EQ(at(c.x + 10, c.y), 0xAAAA55u) << c.rows << "x" << c.cols << " mode " << c.mode;
    EXPECT_EQ(at(10, 0), 0x00C000u) << "the drawing itself";
  }
  render().array_rows = 1;
  render().array_cols = 1;
  paint();
  EXPECT_EQ(at(40, 0), 0x202020u) << "one cell: no copies";
}

TEST_F(DwRenderPaint, RedrawRectRepaintsOnlyItsArea) {
  Dw_Lines* s = add_square(10, 10, 40, 40, 0x00C000);
  paint();
  // Recolour without a full paint: only the entity's area changes.
  s->general().display_color(0x0000FF);
  HDC dc = GetDC(wnd);
  SetPixel(dc, 400, 10, 0x123456);  // outside the area: must stay
  ReleaseDC(wnd, dc);
  op->redraw_object(s);
  EXPECT_EQ(at(10, 25), 0x0000FFu);
  dc = GetDC(wnd);
  EXPECT_EQ(GetPixel(dc, 400, 10), 0x123456u);
  ReleaseDC(wnd, dc);
  EXPECT_EQ(render().display_list().count(), 1);
}

}  // namespace
