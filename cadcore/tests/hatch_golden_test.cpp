// Three hatches over the same ring painted by the view: lines, a solid fill
// and a gradient, compared pixel by pixel with a reviewed picture.
#include <cmath>
#include <numbers>

#include "cadcore/annotation/hatch.h"
#include "golden_support.h"
#include "view_support.h"

namespace {

constexpr COLORREF kLineBlue = RGB(0, 64, 192);
constexpr COLORREF kSolidGreen = RGB(0, 160, 0);
// The gradient's two end colours; the checks below read only their red and blue channels, so small
// blending at a probe still passes.
constexpr COLORREF kGoldenRed = RGB(255, 0, 0);
constexpr COLORREF kGoldenBlue = RGB(0, 0, 255);
// The three rings side by side, 50 units apart.

Gk_Loop* golden_circle(double cx, double cy, double r, int n, double turn) {
  // Builds an n-sided polygon close to a circle of radius r about (cx, cy), with its first vertex
  // at angle turn radians; with n = 48 the vertices fall every 7.5 degrees, starting at 0.1 rad.
  std::vector<Gk_Pt> pts;
  for (int i = 0; i < n; ++i) {
    double const a = turn + 2 * std::numbers::pi * i / n;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
  }
  auto* loop = new Gk_Loop(pts.data(), n);
  loop->build_rect();
  return loop;
}

class HatchGolden : public DwViewTest {
 protected:
  // Adds a ring to the drawing's object list: an outer circle of radius 22 about (cx, 25) and an
  // inner one of radius 9 about (cx + 3, 24), which the checks below expect to stay unpainted as a
  // hole.
  Dw_Hatch* ring_at(double cx, long colour) {
    auto* h = new Dw_Hatch;
    h->loop_add(golden_circle(cx, 25, 22, 48, 0.1));
    h->loop_add(golden_circle(cx + 3, 24, 9, 24, 0.3));
    h->general().display_color(colour);
    op->drawing()->object_list().add_tail(h);
    return h;
  }
};

TEST_F(HatchGolden, LinesSolidAndGradientOverARing) {
  make_view(480, 180);
  op->system_setting().set_long_val(Dw_System_Setting::kBackgroundColour, 0xFFFFFF);
  Dw_Hatch* lines = ring_at(25, kLineBlue);
  lines->get_hatchtype()->scale(2.0);
  lines->get_hatchtype()->angle(30.0);
  lines->build_draw();
  Dw_Hatch* solid = ring_at(75, kSolidGreen);
  solid->set_solidfill(true);
  solid->build_draw();
  Dw_Hatch* gradient = ring_at(125, 0);
  gradient->is_gradient(true);
  gradient->gradient_color0(kGoldenRed);
  gradient->gradient_color1(kGoldenBlue);
  gradient->gradient_name("CYLINDER");
  gradient->build_draw();
  render().SetOriPt(POINT{0, 179});
  // The window spans x 0 to 150 and y 0 to 50, which holds all three outer circles: for example,
  // the first spans x 3 to 47 and y 3 to 47.
  op->zoom_window(Gk_Pt(0, 50, 0), Gk_Pt(150, 0, 0), false);
  render().update_flag(true);

  HDC dc = GetDC(wnd);
  op->draw(dc);
  EXPECT_TRUE(matches_golden(wnd, "hatch_golden.png"));

  // The same picture checked from the drawing, so that a golden written
  // from a wrong paint cannot pass alone.
  auto at = [&](double x, double y) {
    Gk_Pt const p = Gk_Pt(x, y, 0) * render().drawing_to_screen();
    return GetPixel(dc, static_cast<int>(p.x()), static_cast<int>(p.y()));
  };
  for (double cx : {25.0, 75.0, 125.0}) {
    // (cx + 3, 24) is the inner circle's centre, and (cx, 49) lies 2 units above the outer
    // circle's top at y = 47.
    EXPECT_EQ(at(cx + 3, 24), 0xFFFFFFu) << "the hole of the ring at " << cx;
    EXPECT_EQ(at(cx, 49), 0xFFFFFFu) << "above the ring at " << cx;
  }
  // x = 60 lies between the outer edge at 53 and the inner circle's left edge at 78 - 9 = 69, so
  // inside the filled band.
  EXPECT_EQ(at(75 - 15, 25), kSolidGreen) << "the solid fill";
  // 125 - 21.5 = 103.5 is just inside the outer edge at 103, and (125, 40) lies in the band above
  // the hole, whose top is at 24 + 9 = 33.
  COLORREF const left = at(125 - 21.5, 25), middle = at(125, 40);
  EXPECT_GE(GetRValue(left), 240) << "the gradient's left side, red";
  EXPECT_LE(GetBValue(left), 15);
  EXPECT_GE(GetBValue(middle), 240) << "the gradient's middle, blue";
  EXPECT_LE(GetRValue(middle), 15);
  int line_pixels = 0, background = 0;
  // Takes 48 samples along y = 25 from x = 5 to 16.75. All of them lie in the band between the
  // outer edge at 3 and the hole's edge at 19, and each one counts as either a line pixel or
  // background.
  for (double x = 5; x < 17; x += 0.25) (at(x, 25) == kLineBlue ? line_pixels : background)++;
  EXPECT_GT(line_pixels, 4) << "scan lines cross the ring";
  EXPECT_GT(background, 4) << "with gaps between them";
  ReleaseDC(wnd, dc);
}

}  // namespace
