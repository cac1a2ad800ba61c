// The view's paint, pixel for pixel against a reviewed picture: the table
// with rulers and grid, entities, the selection's handles, the travel path,
// the order numbers and the second head's boundary; a metafile picture
// played once for every repaint at the same scale; and a contour of a
// million points painted without a copy of its points beside the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "cadcore/entities/image.h"
#include "golden_support.h"
#include "heap_peak.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

TEST_F(ViewTest, ThePaintShowsTheTableAndTheOverlays) {
  state_.m_iPos = 0;
  state_.m_iVirual = 0;
  state_.m_dWidth = 200;
  state_.m_dHeight = 150;
  state_.m_iNet = 1;
  state_.m_iNetJiange = 50;
  state_.m_iMulEnable = 1;
  state_.m_iWorkStyle = 1;
  state_.m_dMinDis = 60;
  MakeView();
  platform::SetClientSize(Window(), 400, 300);
  SendMessage(Window(), WM_USER + 3, 0, 0);

  Dw_Lines* a = AddRect(20, 20, 80, 60, 1);
  Dw_Lines* b = AddRect(100, 40, 170, 120, 2);
  a->general().display_color(0xFF0000);
  b->general().display_color(0x0000FF);
  state_.m_orderedEntities = {a, b};
  view_->m_bShowOrder = true;
  view_->m_bShowTravel = true;
  for (const Gk_Pt& p : {Gk_Pt(0, 0, 0), Gk_Pt(20, 20, 0), Gk_Pt(100, 40, 0)})
    view_->m_travelPoints.add_tail(p);
  auto* tool = new CSelectTool(kSelectToolTag, Dw_String("选择"), &Op(), document_.get());
  Op().add_entity_to_selection(b, false);
  tool->RefreshHandles();
  Paint();
  Paint();
  EXPECT_TRUE(matches_golden(Window(), "view_paint.png"));
  state_.m_orderedEntities.clear();
}

// The very next paint shows the grid as the settings have it: switched on,
// given another spacing, switched off.
TEST_F(ViewTest, ThePaintFollowsTheGridSettingsAtOnce) {
  state_.m_iPos = 0;
  state_.m_iVirual = 0;
  state_.m_dWidth = 200;
  state_.m_dHeight = 150;
  state_.m_iNet = 0;
  state_.m_iNetJiange = 50;
  MakeView();
  platform::SetClientSize(Window(), 400, 300);
  SendMessage(Window(), WM_USER + 3, 0, 0);
  Paint();
  Paint();
  // Grid lines are grey; one is looked for within a pixel of the point.
  auto grid_at = [this](const Gk_Pt& p) {
    const POINT at = Pixel(p);
    HDC dc = GetDC(Window());
    bool grey = false;
    for (int dx = -1; dx <= 1; ++dx) grey = grey || GetPixel(dc, at.x + dx, at.y) == 0xAAAAAA;
    ReleaseDC(Window(), dc);
    return grey;
  };
  const Gk_Pt on_50(50, 25, 0), on_40(40, 25, 0);
  EXPECT_FALSE(grid_at(on_50));
  state_.m_iNet = 1;
  Paint();
  EXPECT_TRUE(grid_at(on_50)) << "switched on";
  EXPECT_FALSE(grid_at(on_40));
  state_.m_iNetJiange = 20;
  Paint();
  EXPECT_TRUE(grid_at(on_40)) << "another spacing";
  EXPECT_FALSE(grid_at(on_50));
  state_.m_iNet = 0;
  Paint();
  EXPECT_FALSE(grid_at(on_40)) << "switched off";
}

// A heavy metafile picture takes seconds to play, and the view repaints
// for every selection and every move of anything: the picture plays once
// at a scale, and repaints at that scale show what that play drew (a pan
// shows it elsewhere); a zoom, or a picture of another size, plays again.
// The fixture bars.wmf is a frame holding a black and a red rectangle.
TEST_F(ViewTest, ARepaintAtTheSameScaleDoesNotPlayAMetafilePictureAgain) {
  MakeView();
  Dw_Lines* other = AddRect(150, 20, 190, 60, 1);
  auto* picture = new Dw_Image();
  const std::string file = std::string(QUELMARK_TEST_DATA) + "/pictures/bars.wmf";
  ASSERT_TRUE(picture->LoadPictureFile(file.c_str()));
  picture->center(Gk_Pt(60, 60, 0));
  picture->width(100);
  picture->height(50);
  picture->build_draw();
  Drawing().add_object(picture);
  // Black pixels within the picture's frame: its black rectangle.
  auto black_shown = [&] {
    const POINT a = Pixel(picture->lt()), b = Pixel(picture->rb());
    HDC dc = GetDC(Window());
    int black = 0;
    for (LONG y = std::min(a.y, b.y) + 2; y < std::max(a.y, b.y) - 1; ++y)
      for (LONG x = std::min(a.x, b.x) + 2; x < std::max(a.x, b.x) - 1; ++x)
        black += GetPixel(dc, x, y) == 0;
    ReleaseDC(Window(), dc);
    return black > 100;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    long plays;
  };
  Dw_Draw_Render& render = *Op().cur_draw_render();
  const Step steps[] = {
      {"first paint", [] {}, 1},
      {"repaint", [] {}, 0},
      {"another entity selected", [&] { Op().add_entity_to_selection(other, false); }, 0},
      {"another entity moved", [&] { other->translate(translate_transf(Gk_Vec(5, 5, 0)), 0); }, 0},
      {"panned", [&] { render.pan_view(Gk_Vec(12, 7, 0)); }, 0},
      {"zoomed in", [&] { view_->OnZoomIn(); }, 1},
      {"repaint zoomed in", [] {}, 0},
      {"the picture made wider",
       [&] {
         picture->width(120);
         picture->build_draw();
       },
       1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const long plays = Dw_Image::metafile_plays();
    render.redraw_all();
    Paint();
    EXPECT_EQ(Dw_Image::metafile_plays() - plays, step.plays);
    EXPECT_TRUE(black_shown());
  }
}

// Pixels of the 11 x 11 square about `at` other than the one at `away`.
int PixelsUnlike(HWND window, POINT at, POINT away) {
  HDC dc = GetDC(window);
  const COLORREF background = GetPixel(dc, away.x, away.y);
  int unlike = 0;
  for (LONG y = at.y - 5; y <= at.y + 5; ++y)
    for (LONG x = at.x - 5; x <= at.x + 5; ++x) unlike += GetPixel(dc, x, y) != background;
  ReleaseDC(window, dc);
  return unlike;
}

// A zigzag of a million points along the table, each a few pixels away
// from the one before: every point is drawn, and the paint, selected or
// not, draws them run by run instead of holding all of them mapped to the
// screen (a contour read from a file of under a megabyte has millions).
TEST_F(ViewTest, AContourOfAMillionPointsIsPaintedWithoutACopyOfIt) {
  MakeView();
  constexpr int kPoints = 1'000'000;
  std::vector<Gk_Pt> zigzag;
  zigzag.reserve(kPoints);
  for (int i = 0; i < kPoints; ++i) zigzag.emplace_back(20.0 + i * 1e-4, i % 2 == 0 ? 20.0 : 40.0, 0.0);
  auto* contour = new Dw_Lines();
  contour->init_contour(std::move(zigzag));
  contour->build_draw();
  Drawing().add_object(contour);
  const std::size_t mapped = kPoints * sizeof(POINT);
  Dw_Draw_Render& render = *Op().cur_draw_render();
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    if (selected) Op().add_entity_to_selection(contour, false);
    render.redraw_all();
    heap_peak::Start();
    Paint();
    EXPECT_LT(heap_peak::Peak(), mapped / 16) << "the paint held " << heap_peak::Peak() << " bytes";
    EXPECT_LT(heap_peak::Held(), mapped / 16) << "the view kept " << heap_peak::Held() << " bytes";
    EXPECT_GT(PixelsUnlike(Window(), Pixel(Gk_Pt(70.0, 30.0, 0.0)), Pixel(Gk_Pt(70.0, 60.0, 0.0))), 60) << "not drawn";
  }
}

}  // namespace
