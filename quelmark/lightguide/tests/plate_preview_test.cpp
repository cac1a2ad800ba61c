// The preview picture of a dot pattern, pixel by pixel: the plate outline,
// the dots in the shape of their mode, and the scale label.
#include "lightguide/preview/plate_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "lightguide/placement/dot_outline.h"
#include "platform/gdi/recording_dc.h"
#include "preview_surface.h"

namespace {

using lightguide_test::kBlack;
using lightguide_test::kGreen;
using lightguide_test::kWhite;
using lightguide_test::PreviewSurface;

std::string LabelOf(const platform::GdiCallLog& log) {
  for (const platform::GdiCall& c : log.Calls())
    if (c.name == "TextOut") return c.text;
  return {};
}

TEST(LightPlatePreview, DefaultsShowTheSixHundredPixelPlateCentred) {
  PreviewSurface s(640, 660);
  platform::GdiCallLog log;
  platform::SetCallLog(s.dc(), &log);
  const long dots = RenderPlatePreview(s.dc(), 640, 660, {}, {}, kDotRectangle, 10);
  platform::SetCallLog(s.dc(), nullptr);
  EXPECT_EQ(dots, 2372);
  EXPECT_EQ(LabelOf(log), "0.10mm/pixel");
  // The plate spans pixels 20..620 x 30..630; the 3-pixel outline runs
  // around it, 3 pixels out.
  for (int x : {16, 17, 18}) EXPECT_EQ(s.At(x, 300), kGreen) << x;
  for (int y : {26, 27, 28}) EXPECT_EQ(s.At(300, y), kGreen) << y;
  for (int y : {631, 632, 633}) EXPECT_EQ(s.At(300, y), kGreen) << y;
  EXPECT_EQ(s.At(15, 300), kBlack);
  EXPECT_EQ(s.At(19, 300), kBlack);
  EXPECT_EQ(s.At(624, 300), kBlack);
  EXPECT_EQ(s.Count(kGreen, 0, 40, 640, 41), 6);  // both sides, nothing between
  // The first dot of the first row, 0..0.2 x 29.9..30.1 mm: pixels 20..22 x 329..331.
  EXPECT_EQ(s.At(20, 329), kWhite);
  EXPECT_EQ(s.At(21, 330), kWhite);
  EXPECT_EQ(s.At(22, 329), kBlack);
  EXPECT_EQ(s.At(20, 328), kBlack);
  // The last row at 59.3 mm holds dots 0.5 mm wide: pixels 610..615.
  EXPECT_EQ(s.Count(kWhite, 610, 330, 615, 331), 5);
  EXPECT_GT(s.Count(kWhite, 5, 5, 90, 20), 20) << "the label";
  EXPECT_EQ(s.Count(kWhite, 0, 0, 640, 4), 0);
}

TEST(LightPlatePreview, EllipticPlateAndTheLShapedSource) {
  PreviewSurface s(640, 640);
  EXPECT_EQ(RenderPlatePreview(s.dc(), 640, 640, {}, {LightSource::kOneSide,
                                                      RowArrangement::kVertical,
                                                      PlateShape::kEllipse},
                               kDotRectangle, 10),
            1657);
  // The ellipse touches the box's sides at its middle and leaves its corners.
  EXPECT_EQ(s.At(17, 320), kGreen);
  EXPECT_EQ(s.At(320, 18), kGreen);
  EXPECT_EQ(s.At(25, 25), kBlack);
  EXPECT_EQ(s.Count(kGreen, 0, 0, 60, 60), 0);

  PreviewSurface l(640, 640);
  platform::GdiCallLog log;
  platform::SetCallLog(l.dc(), &log);
  EXPECT_EQ(RenderPlatePreview(l.dc(), 640, 640, {}, {LightSource::kLShaped}, kDotRectangle, 10),
            0);
  platform::SetCallLog(l.dc(), nullptr);
  EXPECT_EQ(LabelOf(log), "0.10mm/pixel");
  EXPECT_EQ(l.Count(kWhite, 25, 25, 615, 615), 0) << "outline and label only";
  EXPECT_GT(l.Count(kGreen, 0, 0, 640, 640), 4 * 600);
}

TEST(LightPlatePreview, ZoomScalesThePlateAndTheLabel) {
  PreviewSurface s(400, 400);
  platform::GdiCallLog log;
  platform::SetCallLog(s.dc(), &log);
  RenderPlatePreview(s.dc(), 400, 400, {}, {}, kDotRectangle, 20);  // 5 px per mm
  platform::SetCallLog(s.dc(), nullptr);
  EXPECT_EQ(LabelOf(log), "0.20mm/pixel");
  EXPECT_EQ(s.At(47, 200), kGreen);  // 50 - 3
  EXPECT_EQ(s.At(200, 352), kGreen);  // 350 + 3, less the last row inside the box
}

TEST(LightPlatePreview, DotShapesByMode) {
  // One 10 x 6 pixel box per mode at (2, 2)..(12, 8), white on black.
  struct Case {
    int mode;
    POINT inside;   // a pixel the shape covers
    POINT outside;  // one it leaves black
  };
  const Case cases[] = {
      {kDotRectangle, {3, 7}, {12, 8}},
      {kDotEllipse, {7, 5}, {2, 2}},
      {kDotTriangleUp, {7, 3}, {3, 3}},      // apex at the top middle
      {kDotTriangleDown, {7, 6}, {3, 7}},    // apex at the bottom middle
      {kDotTriangleRight, {9, 4}, {10, 2}},
      {kDotTriangleLeft, {3, 5}, {3, 2}},
      {kDotHalfBelow, {7, 3}, {7, 9}},       // standing on the bottom edge
      {kDotHalfAbove, {7, 7}, {7, 1}},       // hanging from the top edge
      {kDotHalfLeft, {4, 5}, {13, 5}},       // left of the right edge
      {kDotHalfRight, {10, 5}, {1, 5}},      // right of the left edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PreviewSurface s(16, 12);
    const RECT all{0, 0, 16, 12};
    FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old_pen = SelectObject(s.dc(), pen);
    HGDIOBJ old_brush = SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
    DrawDotShape(s.dc(), c.mode, 2, 2, 12, 8);
    EXPECT_EQ(s.At(c.inside.x, c.inside.y), kWhite);
    EXPECT_EQ(s.At(c.outside.x, c.outside.y), kBlack);
    SelectObject(s.dc(), old_pen);
    SelectObject(s.dc(), old_brush);
    DeleteObject(pen);
  }
  PreviewSurface none(16, 12);
  const RECT all{0, 0, 16, 12};
  FillRect(none.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DrawDotShape(none.dc(), 10, 2, 2, 12, 8);
  EXPECT_EQ(none.Count(kBlack, 0, 0, 16, 12), 16 * 12);
}

TEST(LightPlatePreview, HalfEllipsesFillTheirWholeBox) {
  // Mode 7's dot: its flat side is the box's top edge, the arc reaches the
  // bottom edge.
  PreviewSurface s(640, 640);
  RenderPlatePreview(s.dc(), 640, 640, {}, {}, kDotHalfAbove, 10);
  // The first dot, pixels 20..22 x 319..321: the pie in 20, 317, 22, 321.
  EXPECT_EQ(s.At(21, 319), kWhite);
  EXPECT_EQ(s.At(21, 317), kBlack);
}

}  // namespace
