// Plotter, embroidery and Illustrator files read into a context shown in a
// headless window and painted: each import reaches the screen in the
// colours of its layers, and leaves a picture in bin/screenshots for a
// reviewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "dst_encoder.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dump.h"
#include "platform/window/window.h"
#include "reader_support.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr COLORREF kBackground = 0xFFFFFF;

class PlotRenderTest : public ReaderTest {
 protected:
  void SetUp() override {
    wnd_ = platform::CreateHeadlessWindow(kWidth, kHeight);
    op = std::make_unique<Dw_Operation>();
    op->init(wnd_, "render");
    op->system_setting().set_long_val(Dw_System_Setting::kBackgroundColour, kBackground);
    module.m_pOperation = op.get();
  }
  void TearDown() override {
    ReaderTest::TearDown();
    DestroyWindow(wnd_);
  }

  // Paints the drawing fitted into the window, writes it to the screenshot
  // folder and answers how many pixels have the colour.
  int PaintAndCount(const std::string& name, COLORREF colour) {
    op->clear_selectlist(true);
    // The drawing's extents with a margin, fitted into the window.
    Gk_Rect box;
    bool first = true;
    for (Dw_Object* o : Entities()) {
      const Gk_Rect& r = static_cast<Dw_Drawable*>(o)->rect();
      if (first)
        box = r;
      else
        box.union_rect(r);
      first = false;
    }
    box.offset(0.05 * box.max_len());
    op->cur_draw_render()->SetOriPt(POINT{0, kHeight - 1});
    op->zoom_window(box.lt(), box.rb(), false);
    op->cur_draw_render()->update_flag(true);
    HDC dc = GetDC(wnd_);
    op->draw(dc);
    const std::filesystem::path shots = platform::ProgramFolder() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(platform::WritePng(shots / name, dc));
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) count += GetPixel(dc, x, y) == colour ? 1 : 0;
    ReleaseDC(wnd_, dc);
    return count;
  }

  HWND wnd_ = nullptr;
};

TEST_F(PlotRenderTest, AnHpglPlotIsPaintedInItsPenColours) {
  bool abort = false;
  module.SetPltUnit(1016);
  ASSERT_EQ(module.ReadPltData(Fixture("graph_zigzag.plt"), abort, false), 1);
  // graph draws the frame and the zigzag with pen 1 (layer 0, black).
  EXPECT_GT(PaintAndCount("hpgl_graph_zigzag.png", module.GetColor_Index(0)), 200);
}

TEST_F(PlotRenderTest, AnEmbroideryDesignIsPaintedByColourChange) {
  // A square spiral in two colours, with a jump between them.
  std::string records;
  const int dx[] = {40, 0, -40, 0};
  const int dy[] = {0, 40, 0, -40};
  for (int turn = 0; turn < 20; ++turn) {
    for (int k = 0; k <= turn / 2; ++k) records += DstRecordBytes(dx[turn % 4], dy[turn % 4]);
    if (turn == 9) records += DstRecordBytes(0, 0, 0xC3) + DstRecordBytes(20, 20, 0x83);
  }
  bool abort = false;
  ASSERT_EQ(module.ReadDstData(DstHeader("spiral") + records, abort, false), 1);
  ASSERT_EQ(Polylines().size(), 2u);
  EXPECT_GT(PaintAndCount("dst_spiral.png", module.GetColor_Index(1)), 100);
}

TEST_F(PlotRenderTest, AnIllustratorDrawingIsPaintedInItsColours) {
  bool abort = false;
  ASSERT_EQ(module.ReadAIData(Fixture("graph_zigzag_crlf.ai"), abort, false), 1);
  const long red_layer = module.GetiColor(0x0000FF);
  EXPECT_GT(PaintAndCount("ai_graph_zigzag.png", module.GetColor_Index(red_layer)), 100);
}

}  // namespace
