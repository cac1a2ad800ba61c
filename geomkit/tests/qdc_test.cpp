#include "geomkit/surface/qdc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "platform/base/scoped_value.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/window/window.h"
#include "qdc_test_surface.h"

namespace {

using ::testing::ElementsAre;

MATCHER_P4(IsRect, l, t, r, b, "") {
  return arg.left == l && arg.top == t && arg.right == r && arg.bottom == b;
}

// ---------------------------------------------------------------------------

TEST(GkQdcSurface, CreationLaysOutTheDibWithMargins) {
  Gk_Qdc q;
  q.set_rect_dist(10, 5, 7, 3);  // top, right, bottom, left
  HDC dc = q.CreateCompatibleDC(nullptr, 20, 15, 24);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(q.GetDC(), dc);
  EXPECT_THAT(q.GetDrawRect(), IsRect(3, 10, 23, 25));
  BITMAP bm{};
  ASSERT_NE(::GetObject(q.GetBitmap(), sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 23);
  EXPECT_EQ(bm.bmHeight, 25);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmWidthBytes, 72);  // 69 bytes rounded up to a multiple of 4
  const auto* bytes = static_cast<const unsigned char*>(bm.bmBits);
  for (int i = 0; i < bm.bmWidthBytes * bm.bmHeight; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;

  // A second surface is refused while a DC exists.
  EXPECT_EQ(q.CreateCompatibleDC(nullptr, 5, 5, 32), nullptr);
  EXPECT_EQ(q.GetDC(), dc);
  EXPECT_EQ(q.DeleteDC(), 1);
  EXPECT_EQ(q.GetDC(), nullptr);
  EXPECT_EQ(q.GetBitmap(), nullptr);
  EXPECT_EQ(q.DeleteDC(), 1);
}

TEST(GkQdcSurface, DepthChoice) {
  struct Case {
    int asked;
    int made;  // 0: refused
  };
  HDC screen = ::GetDC(nullptr);  // 32 bits per pixel
  for (const Case c : {Case{0, 32}, Case{1, 8}, Case{4, 8}, Case{8, 8}, Case{16, 16}, Case{24, 24},
                       Case{32, 32}, Case{15, 0}, Case{12, 0}, Case{64, 0}}) {
    Gk_Qdc q;
    HDC dc = q.CreateCompatibleDC(screen, 4, 4, c.asked);
    if (c.made == 0) {
      EXPECT_EQ(dc, nullptr) << c.asked;
      continue;
    }
    ASSERT_NE(dc, nullptr) << c.asked;
    BITMAP bm{};
    ::GetObject(q.GetBitmap(), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, c.made) << c.asked;
  }
  ::ReleaseDC(nullptr, screen);
}

TEST(GkQdcSurface, NothingDrawsBeforeADibExists) {
  Gk_Qdc q;
  q.SetColor(0x123456, false);
  q.Line(0, 0, 5, 5);
  q.HLine(0, 0, 5);
  q.VLine(0, 0, 5);
  q.SetPixel(0, 0);
  q.Ellipse(0, 0, 4, 4);
  RECT r{0, 0, 4, 4};
  q.FillRect(&r);
  const POINT pts[] = {{0, 0}, {3, 0}, {3, 3}};
  q.Polygon(pts, 3, 1, 0xFFFFFFFF);
  q.Polyline(pts, 3);
  EXPECT_EQ(q.GetColor(), 0x123456u);
}

TEST(GkQdcSurface, OversizedPixelMemoryIsRefused) {
  Gk_Qdc q;
  // 4 GiB of pixels: more than the int sizes that address them.
  EXPECT_EQ(q.CreateCompatibleDC(nullptr, 1 << 16, 1 << 14, 32), nullptr);
  EXPECT_EQ(q.GetBitmap(), nullptr);
  EXPECT_NE(q.CreateCompatibleDC(nullptr, 4, 4, 32), nullptr);
}

TEST(GkQdcSurface, CurrentColourIsDerivedForEachNewDib) {
  // A fresh 8-bit surface: black is the current colour and draws black
  // (entry 1), not the white of a zero pixel value.
  QdcSurface s(2, 1, 8);
  s.q.SetColor(0x00000000, false);
  s.q.SetPixel(0, 0);
  EXPECT_EQ(s.raw(0, 0), 1u);

  // The colour set on a 32-bit DIB keeps drawing that colour after the
  // surface is made again at other depths.
  struct Case {
    int depth;
    std::uint32_t stored;
  };
  QdcSurface t(2, 1, 32);
  t.q.SetColor(0x00A65300, false);
  for (const Case c : {Case{16, (20u << 5) | 20u}, Case{8, 32u}, Case{24, 0x0053A6u}}) {
    t.q.DeleteDC();
    t.create(2, 1, c.depth);
    t.q.SetColor(0x00A65300, false);  // unchanged: nothing to do
    t.q.SetPixel(1, 0);
    EXPECT_EQ(t.raw(1, 0), c.stored) << c.depth;
  }
}

TEST(GkQdcSurface, HeaderDescribesThePixelsAtEveryDepth) {
  // The DC reads pixels through the header the DIB was made from: the
  // colour table at 8 bits, the 5-6-5 masks at 16, the byte order at 24 and
  // 32. Colours exact at every depth read back unchanged.
  for (int depth : {8, 16, 24, 32}) {
    QdcSurface s(3, 1, depth);
    const COLORREF colors[] = {0x00FF00FF, 0x0000FF00, 0x00000000};
    for (int x = 0; x < 3; ++x) {
      s.q.SetColor(colors[x], false);
      s.q.SetPixel(x, 0);
      EXPECT_EQ(::GetPixel(s.dc(), x, 0), colors[x]) << depth << " " << x;
    }
  }
  // Further into the 8-bit table: entry 250 is the dark grey 545454.
  QdcSurface eight(1, 1, 8);
  eight.q.SetColor(0x00545454, false);
  eight.q.SetPixel(0, 0);
  EXPECT_EQ(eight.raw(0, 0), 250u);
  EXPECT_EQ(::GetPixel(eight.dc(), 0, 0), 0x00545454u);
}

// ---------------------------------------------------------------------------

TEST(GkQdcDrawRect, KeptOrderedAndInsideTheDib) {
  QdcSurface s(20, 10, 32);
  s.q.SetDrawRect({15, 8, 5, 2});
  EXPECT_THAT(s.q.GetDrawRect(), IsRect(5, 2, 15, 8));
  s.q.SetDrawRect({-50, -60, 500, 400});
  EXPECT_THAT(s.q.screen_rect(), IsRect(0, 0, 20, 10));
  s.q.SetDrawRect({30, -5, 40, -1});
  EXPECT_THAT(s.q.GetDrawRect(), IsRect(20, 0, 20, 0));
}

TEST(GkQdcDrawRect, OversizedRectangleNeverWritesOutsideThePixels) {
  // Under AddressSanitizer any write past the DIB fails this test.
  for (int depth : {8, 16, 24, 32}) {
    QdcSurface s(20, 10, depth);
    s.q.SetDrawRect({-100, -100, 1000, 1000});
    s.q.SetColor(0x00000000, false);
    s.q.Line(-100, -100, 300, 200);
    s.q.Line(19, 300, 25, -300);
    s.q.HLine(9, -1000, 1000);
    s.q.VLine(19, -5, 50);
    s.q.SetPixel(20, 10);
    s.q.SetPixel(-1, -1);
    s.q.Ellipse(-30, -30, 60, 45);
    const POINT far[] = {{-500, -500}, {900, -400}, {800, 700}, {-600, 600}, {-500, -500}};
    s.q.Polygon(far, 5, 1, 0x00FF00);
    RECT all{-1000, -1000, 1000, 1000};
    s.q.FillRect(&all);
    // The fill reaches every pixel of the draw rectangle.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(s.row_columns(y).size(), 20u) << depth << " row " << y;
  }
}

TEST(GkQdcDrawRect, RoutinesClipToAnInnerDrawRect) {
  QdcSurface s(10, 6, 32);
  s.q.SetDrawRect({2, 1, 8, 5});
  RECT all{0, 0, 10, 6};
  s.q.FillRect(&all);
  s.q.SetPixel(1, 1);
  s.q.Line(0, 5, 9, 5);
  EXPECT_THAT(s.rows(), ElementsAre("..........", "..######..", "..######..", "..######..",
                                    "..######..", ".........."));
}

TEST(GkQdcDrawRect, WorldRectangleFromTheDrawRectangle) {
  QdcSurface s(100, 50, 32);
  s.q.SetDrawRect({10, 5, 90, 45});
  // Screen to world: y flips, scale 0.5.
  const Gk_Tran to_world = scale_transf(0.5) * reflect_transf(Gk_Vec(0, 1, 0));
  s.q.rebuild_draw_rect(to_world);
  EXPECT_DOUBLE_EQ(s.q.draw_rect().lt().x(), 5);
  EXPECT_DOUBLE_EQ(s.q.draw_rect().lt().y(), -2.5);
  EXPECT_DOUBLE_EQ(s.q.draw_rect().rb().x(), 45);
  EXPECT_DOUBLE_EQ(s.q.draw_rect().rb().y(), -22.5);
}

// ---------------------------------------------------------------------------

class GkQdcWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    wnd_ = platform::CreateHeadlessWindow(100, 80);
    q_.wnd(wnd_);
    q_.set_rect_dist(10, 5, 7, 3);
  }
  void TearDown() override {
    q_.DeleteDC();
    ::DestroyWindow(wnd_);
  }
  BITMAP bitmap() const {
    BITMAP bm{};
    ::GetObject(q_.GetBitmap(), sizeof(bm), &bm);
    return bm;
  }

  HWND wnd_ = nullptr;
  Gk_Qdc q_;
};

TEST_F(GkQdcWindow, ResizeFitsTheClientAreaLessTheMargins) {
  q_.resize();
  EXPECT_THAT(q_.GetDrawRect(), IsRect(3, 10, 95, 73));
  EXPECT_EQ(bitmap().bmWidth, 95);
  EXPECT_EQ(bitmap().bmHeight, 73);
  EXPECT_EQ(bitmap().bmBitsPixel, 32);

  // Always recreated, all white again.
  q_.SetColor(0, false);
  q_.SetPixel(50, 50);
  q_.resize();
  EXPECT_EQ(static_cast<const std::uint32_t*>(bitmap().bmBits)[(73 - 1 - 50) * 95 + 50],
            0xFFFFFFFFu);

  // An empty remainder keeps the old DIB, and the draw rectangle stays in it.
  const HBITMAP before = q_.GetBitmap();
  platform::SetClientSize(wnd_, 6, 200);
  q_.resize();
  EXPECT_EQ(q_.GetBitmap(), before);
  const RECT r = q_.GetDrawRect();
  EXPECT_LE(r.right, 95);
  EXPECT_LE(r.bottom, 73);
  EXPECT_GE(r.left, 0);
  q_.Line(0, 0, 94, 72);  // draws nothing: the remainder is empty
  q_.HLine(20, 0, 94);

  // An explicit size needs only a non-empty client area.
  q_.resize(40, 30);
  EXPECT_EQ(bitmap().bmWidth, 43);
  EXPECT_EQ(bitmap().bmHeight, 40);
  EXPECT_THAT(q_.GetDrawRect(), IsRect(3, 10, 43, 40));
}

// The DIB is made when first used, with what the last resize asked for: its
// draw rectangle is known before, and its depth is the window's at the
// resize even when the window is gone by then.
TEST_F(GkQdcWindow, TheDibIsMadeAtFirstUseAsTheLastResizeAsked) {
  q_.resize();
  platform::SetClientSize(wnd_, 60, 50);
  q_.resize();
  EXPECT_THAT(q_.GetDrawRect(), IsRect(3, 10, 55, 43));
  q_.SetColor(0, false);
  ::DestroyWindow(wnd_);
  q_.SetPixel(20, 20);
  EXPECT_EQ(bitmap().bmWidth, 55);
  EXPECT_EQ(bitmap().bmHeight, 43);
  EXPECT_EQ(bitmap().bmBitsPixel, 32);
  const auto* pixels = static_cast<const std::uint32_t*>(bitmap().bmBits);
  EXPECT_EQ(pixels[(43 - 1 - 20) * 55 + 20], 0u);
  EXPECT_EQ(pixels[(43 - 1 - 30) * 55 + 30], 0xFFFFFFFFu);
}

TEST_F(GkQdcWindow, ResizeWithoutAWindowDoesNothing) {
  Gk_Qdc q;
  q.resize();
  q.resize(10, 10);
  EXPECT_EQ(q.GetDC(), nullptr);
}

TEST_F(GkQdcWindow, BitbltCopiesTheWholeDib) {
  q_.set_rect_dist(0, 0, 0, 0);
  q_.resize();
  q_.SetColor(0x000000FF, false);
  RECT r{10, 10, 20, 20};
  q_.FillRect(&r);
  HDC target = ::GetDC(wnd_);
  q_.bitblt(target);
  EXPECT_EQ(::GetPixel(target, 15, 15), 0x000000FFu);
  EXPECT_EQ(::GetPixel(target, 5, 5), 0x00FFFFFFu);
  ::ReleaseDC(wnd_, target);
}

void record_hook(HDC dc, void* data) {
  static_cast<std::vector<HDC>*>(data)->push_back(dc);
}

TEST_F(GkQdcWindow, BitbltHooksCrossAndCallback) {
  q_.resize();  // draw rect (3, 10, 95, 73)
  platform::GdiCallLog log;
  platform::SetCallLog(q_.GetDC(), &log);
  std::vector<HDC> seen;
  platform::ScopedValue show_cross(g_is_show_cross, true);
  platform::ScopedValue<void (*)(HDC, void*)> callback(g_draw_callback, record_hook);
  platform::ScopedValue<void*> callback_data(g_callback_vobj, &seen);
  platform::RecordingDC target;
  q_.bitblt(target.hdc());
  platform::SetCallLog(q_.GetDC(), nullptr);

  EXPECT_THAT(seen, ElementsAre(q_.GetDC()));
  std::vector<std::string> drawing = log.DrawingLines();
  EXPECT_THAT(drawing,
              ElementsAre("MoveToEx(46,10)", "LineTo(46,73)", "MoveToEx(3,31)", "LineTo(95,31)"));
  for (const platform::GdiCall& call : log.Calls()) {
    if (call.name == "LineTo") {
      EXPECT_EQ(call.pen.width, 1);
      EXPECT_EQ(call.pen.style, PS_SOLID);
    }
  }
  ASSERT_FALSE(target.Calls().empty());
  EXPECT_EQ(target.Calls().back().name, "BitBlt");
  EXPECT_THAT(target.Calls().back().args, ::testing::ElementsAreArray<long>({0, 0, 95, 73, 0, 0}));
}

// ---------------------------------------------------------------------------

TEST(GkQdcPointSet, TwoPointsDrawOneLineUnlessOnOnePixel) {
  QdcSurface s(10, 4, 32);
  const Gk_Pt two[] = {{1.2, 1.9, 0}, {1.8, 1.1, 0}};
  Gk_Pt_Set(2, two).draw(s.q, Gk_Tran());
  EXPECT_TRUE(s.row_columns(1).empty());

  const Gk_Pt line[] = {{1, 1, 0}, {5, 1, 0}};
  Gk_Pt_Set(2, line).draw(s.q, Gk_Tran());
  EXPECT_EQ(s.row_columns(1), (std::vector<int>{1, 2, 3, 4}));

  const Gk_Pt three[] = {{1, 3, 0}, {4, 3, 0}, {8, 3, 0}};
  Gk_Pt_Set(3, three).draw(s.q, translate_transf(Gk_Vec(0, -1, 0)));
  EXPECT_EQ(s.row_columns(2), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));  // polyline: p[0] unset
}

}  // namespace
