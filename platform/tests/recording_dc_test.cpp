/*
 * Checks the call log of the GDI layer on three kinds of device context. The first is a recording
 * context that only logs calls, together with the pen, brush, font, raster operation, alignment
 * and path state in force for each call. The second is a drawing DIB context with a log attached
 * and later detached. The third is a headless window whose log covers every context it hands out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pixel_test_util.h"
#include "platform/gdi/recording_dc.h"
#include "platform/window/window.h"

namespace {

using ::testing::ElementsAre;

TEST(PlatformRecordingDc, LogsCallsInOrderWithTheSelectedObjects) {
  platform::RecordingDC rec;
  HDC dc = rec.hdc();
  HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 0, 255));
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  // An escapement of 900 turns the text, which `text.font.escapement` confirms later.
  HFONT font = CreateFontA(12, 0, 900, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                           FF_MODERN | FIXED_PITCH, "Times New Roman");
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_font = SelectObject(dc, font);
  const int old_rop = SetROP2(dc, R2_NOTXORPEN);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 5, 2);
  const POINT box[] = {{0, 0}, {4, 0}, {4, 4}};
  BeginPath(dc);
  Polyline(dc, box, 3);
  EndPath(dc);
  StrokeAndFillPath(dc);
  SetTextAlign(dc, TA_CENTER);
  TextOutA(dc, 7, 8, "12.5", 4);
  SetROP2(dc, old_rop);
  SelectObject(dc, old_font);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(font);
  DeleteObject(brush);
  DeleteObject(pen);

  // Colours are logged as raw COLORREF values, so blue RGB(0,0,255) appears as 0xFF0000. Operation
  // 10 is R2_NOTXORPEN and 13 is R2_COPYPEN. The last three selections show the context's default
  // font, brush and pen coming back.
  EXPECT_THAT(
      rec.Lines(),
      ElementsAre("SelectObject(pen(2,0,0xFF0000))", "SelectObject(brush(solid,0x0000FF))",
                  "SelectObject(font(\"Times New Roman\",12,0,900,0,0))", "SetROP2(10)",
                  "MoveToEx(1,2)", "LineTo(5,2)", "BeginPath()", "Polyline(0,0,4,0,4,4)",
                  "EndPath()", "StrokeAndFillPath()", "SetTextAlign(6)", "TextOut(7,8,\"12.5\")",
                  "SetROP2(13)", "SelectObject(font(\"Liberation Sans\",16,0,0,400,0))",
                  "SelectObject(brush(solid,0xFFFFFF))", "SelectObject(pen(0,0,0x000000))"));
  // Only drawing calls are kept here, each tagged with the pen, brush and operation selected when
  // it ran. The selections, SetROP2 and SetTextAlign drop out.
  EXPECT_THAT(rec.DrawingLines(true),
              ElementsAre("MoveToEx(1,2) pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10",
                          "LineTo(5,2) pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10",
                          "BeginPath() pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10",
                          "Polyline(0,0,4,0,4,4) pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10",
                          "EndPath() pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10",
                          "StrokeAndFillPath() pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10",
                          "TextOut(7,8,\"12.5\") pen(2,0,0xFF0000) brush(solid,0x0000FF) rop=10"));
  // Index 11 of the full log is TextOut: three selections, SetROP2, MoveToEx, LineTo, BeginPath,
  // Polyline, EndPath, StrokeAndFillPath and SetTextAlign come before it.
  const platform::GdiCall& text = rec.Calls()[11];
  EXPECT_EQ(text.font.escapement, 900);
  EXPECT_EQ(text.text_align, TA_CENTER);
  EXPECT_TRUE(rec.Calls()[7].in_path);
  // Index 9 is StrokeAndFillPath, which runs after EndPath has closed the path.
  EXPECT_FALSE(rec.Calls()[9].in_path);
  EXPECT_EQ(GetPixel(dc, 1, 2), CLR_INVALID);  // records, draws nothing
}

TEST(PlatformRecordingDc, ALogOnADrawingDcRecordsWhileItDraws) {
  platform::testing::DibSurface s(8, 4, 32);
  platform::GdiCallLog log;
  platform::SetCallLog(s.dc(), &log);
  MoveToEx(s.dc(), 0, 1, nullptr);
  LineTo(s.dc(), 3, 1);
  platform::SetCallLog(s.dc(), nullptr);
  // Runs after the log is detached, so it is not logged but still draws.
  LineTo(s.dc(), 3, 3);
  EXPECT_THAT(log.Lines(), ElementsAre("MoveToEx(0,1)", "LineTo(3,1)"));
  // Pixels 0 to 2 come from the logged line, whose end is left out. Pixel 3 comes from the
  // unlogged line starting at (3,1), which also gives row 2 its single pixel.
  EXPECT_EQ(s.Rows()[1], "####....");
  EXPECT_EQ(s.Rows()[2], "...#....");
}

TEST(PlatformRecordingDc, AWindowLogSeesEveryDcTheWindowHandsOut) {
  HWND window = platform::CreateHeadlessWindow(20, 10);
  platform::GdiCallLog log;
  // The log is set on the window, not on a context, so both GetDC calls below return contexts that
  // log.
  platform::SetWindowCallLog(window, &log);
  for (int i = 0; i < 2; ++i) {
    HDC dc = GetDC(window);
    SetROP2(dc, R2_NOTXORPEN);
    MoveToEx(dc, i, 0, nullptr);
    LineTo(dc, i, 5);
    ReleaseDC(window, dc);
  }
  platform::SetWindowCallLog(window, nullptr);
  // GetDC and ReleaseDC are themselves logged and frame each pass.
  EXPECT_THAT(log.Lines(),
              ElementsAre("GetDC()", "SetROP2(10)", "MoveToEx(0,0)", "LineTo(0,5)", "ReleaseDC()",
                          "GetDC()", "SetROP2(10)", "MoveToEx(1,0)", "LineTo(1,5)", "ReleaseDC()"));
  DestroyWindow(window);
}

}  // namespace
