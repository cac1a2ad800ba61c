// Ellipses, arcs and pies drawn with a styled or wide pen under a clip: the
// dash pattern is counted along the whole ring from its start and a wide
// pen's path follows the whole ring, so a clip only takes pixels away. A
// picture drawn band by band, or a view scrolled over a drawing, shows the
// same pixels as one draw over the whole surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "metafile_test_util.h"
#include "pixel_test_util.h"
#include "platform/picture/metafile_pixels.h"
#include "test_support/scratch_folder.h"

namespace platform::testing {
namespace ring_clip_test {

using Rows = std::vector<std::string>;

constexpr int kWidth = 200, kHeight = 100;
constexpr int kBandRows = 8;

enum class Shape { kEllipse, kArc, kClockwiseArc, kPie };

const char* NameOf(Shape shape) {
  switch (shape) {
    case Shape::kEllipse:
      return "ellipse";
    case Shape::kArc:
      return "arc";
    case Shape::kClockwiseArc:
      return "clockwise arc";
    case Shape::kPie:
      return "pie";
  }
  return "?";
}

struct Pen {
  int style, width;
};

// The shape in `box` with its radials at (sx, sy) and (ex, ey), moved by
// (dx, dy): the surface's origin at (-dx, -dy) of the whole drawing. Gaps
// between dashes are painted red.
void DrawRing(HDC dc, Shape shape, const RECT& box, Pen pen, int dx, int dy) {
  ScopedPen selected(dc, pen.style, pen.width, kBlack);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  SetArcDirection(dc, shape == Shape::kClockwiseArc ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
  const int l = box.left + dx, t = box.top + dy, r = box.right + dx, b = box.bottom + dy;
  const int sx = box.right + 7 + dx, sy = box.top + 3 + dy;     // up and right
  const int ex = box.left + 2 + dx, ey = box.bottom - 11 + dy;  // down and left
  switch (shape) {
    case Shape::kEllipse:
      Ellipse(dc, l, t, r, b);
      break;
    case Shape::kArc:
    case Shape::kClockwiseArc:
      Arc(dc, l, t, r, b, sx, sy, ex, ey);
      break;
    case Shape::kPie:
      Pie(dc, l, t, r, b, sx, sy, ex, ey);
      break;
  }
  SelectObject(dc, old_brush);
}

struct RingCase {
  Shape shape;
  RECT box;
  Pen pen;
};

std::vector<RingCase> RingCases() {
  const Shape shapes[] = {Shape::kEllipse, Shape::kArc, Shape::kClockwiseArc, Shape::kPie};
  // Inside the surface, and reaching past all four of its sides.
  const RECT boxes[] = {{12, 5, 189, 96}, {-37, -21, 241, 130}};
  const int styles[] = {PS_DOT, PS_DASH, PS_DASHDOT};
  const int widths[] = {1, 2, 5};
  std::vector<RingCase> cases;
  for (Shape shape : shapes)
    for (const RECT& box : boxes)
      for (int style : styles)
        for (int width : widths) cases.push_back({shape, box, {style, width}});
  return cases;
}

::testing::Message Describe(const RingCase& c) {
  return ::testing::Message() << NameOf(c.shape) << " in " << c.box.left << "," << c.box.top << " "
                              << c.box.right << "," << c.box.bottom << " pen style " << c.pen.style
                              << " width " << c.pen.width;
}

// Pixels that differ between the case drawn over the whole surface and
// drawn band by band.
int BandsDiffer(const RingCase& c) {
  return DrawnInBands(kWidth, kHeight, kBandRows,
                      [&c](HDC dc, int dy) { DrawRing(dc, c.shape, c.box, c.pen, 0, dy); })
      .differ;
}

TEST(PlatformRingClip, BandsOfEightRowsDrawTheWholeSurfacesPixels) {
  for (const RingCase& c : RingCases()) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(BandsDiffer(c), 0);
  }
}

// A window in the middle of the drawing, as a view scrolled there shows it,
// and the same window as a clip region over the whole surface.
TEST(PlatformRingClip, AWindowInTheMiddleHoldsTheWholeSurfacesPixels) {
  const RECT window{61, 27, 149, 74};
  for (const RingCase& c : RingCases()) {
    SCOPED_TRACE(Describe(c));
    const Windowed got =
        DrawnThroughWindow(kWidth, kHeight, window, [&c](HDC dc, int dx, int dy) {
          DrawRing(dc, c.shape, c.box, c.pen, dx, dy);
        });
    EXPECT_EQ(got.moved, 0) << "surface moved";
    EXPECT_EQ(got.clipped, 0) << "clip region";
  }
}

// A ring thousands of times larger than the surface, seen through it: the
// bands still agree with one draw over the surface, where the ring runs
// almost straight or bends round its narrow end.
TEST(PlatformRingClip, BandsThroughAHugeRingDrawTheWholeSurfacesPixels) {
  const RECT boxes[] = {
      {-400000, 50, 400001, 700000},       // its top, nearly flat
      {-30, -350000, 170, 350017},         // a narrow end: rows of one or two pixels
      {-3000000, -2999950, 180, 3000049},  // its right side, nearly upright
      {-900000, -900000, 900000, 900000},  // beyond the surface altogether
  };
  for (const RECT& box : boxes) {
    for (Shape shape : {Shape::kEllipse, Shape::kArc, Shape::kPie}) {
      for (Pen pen : {Pen{PS_DOT, 1}, Pen{PS_DASHDOT, 1}, Pen{PS_SOLID, 5}}) {
        const RingCase c{shape, box, pen};
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(BandsDiffer(c), 0);
      }
    }
  }
}

// Pies filled and outlined, their radials at many angles, drawn band by
// band: the radials' ends on the ring and the centre they meet at are the
// same pixels in every band, so the bands hold the whole pie's pixels. The
// boxes have a centre on a pixel and one between pixels, and one reaches
// past the surface.
TEST(PlatformRingClip, APiesRadialsInBandsAreThoseOfTheWholePie) {
  const RECT boxes[] = {{12, 5, 189, 96}, {10, 4, 190, 96}, {-37, -21, 241, 130}};
  const Pen pens[] = {{PS_SOLID, 1}, {PS_DOT, 1}, {PS_DASHDOT, 1}, {PS_SOLID, 3}, {PS_NULL, 1}};
  // Where the arc starts and how far it turns, in degrees.
  const int starts[] = {0, 17, 45, 90, 133, 180, 211, 270, 301};
  const int sweeps[] = {30, 90, 163, 250};
  for (const RECT& box : boxes)
    for (const Pen& pen : pens) {
      int differ = 0, cases = 0;
      for (const int start : starts)
        for (const int sweep : sweeps) {
          const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
          auto radial = [&](int degrees) {
            const double a = degrees * std::numbers::pi / 180;
            return POINT{static_cast<LONG>(std::lround(cx + 1000 * std::cos(a))),
                         static_cast<LONG>(std::lround(cy - 1000 * std::sin(a)))};
          };
          const POINT s = radial(start), e = radial(start + sweep);
          differ += DrawnInBands(kWidth, kHeight, kBandRows, [&](HDC dc, int dy) {
                      ScopedPen selected(dc, pen.style, pen.width, kBlack);
                      ScopedBrush brush(dc, kRed);
                      SetBkMode(dc, TRANSPARENT);
                      Pie(dc, box.left, box.top + dy, box.right, box.bottom + dy, s.x, s.y + dy,
                          e.x, e.y + dy);
                    }).differ;
          ++cases;
        }
      EXPECT_EQ(differ, 0) << "box " << box.left << "," << box.top << " " << box.right << ","
                           << box.bottom << " pen style " << pen.style << " width " << pen.width
                           << ", " << cases << " pies";
    }
}

// Dots along an unclipped ring: its pixels taken by their angle about the
// centre, from the start round in the drawing direction (pixels of one
// angle top to bottom, left to right), are on for three and off for three.
TEST(PlatformRingClip, DotsRunAlongTheRingFromItsStart) {
  struct Case {
    RECT box;
    POINT start, end;  // equal for the whole ellipse
    bool clockwise;
  };
  const Case cases[] = {
      {{2, 3, 61, 44}, {0, 0}, {0, 0}, false},      // even width, odd height
      {{5, 5, 40, 40}, {40, 5}, {5, 40}, false},    // a circle of odd size
      {{4, 4, 44, 44}, {44, 24}, {24, 44}, true},   // even size
      {{10, 1, 14, 47}, {0, 0}, {0, 0}, false},     // tall and four wide
      {{20, 2, 25, 46}, {30, 10}, {0, 40}, false},  // five wide: a column on its axis
      {{30, 5, 31, 40}, {0, 0}, {0, 0}, false},     // one wide
      {{1, 20, 63, 23}, {63, 21}, {0, 21}, true},   // three high: a row on its axis
      {{3, 30, 60, 31}, {0, 0}, {0, 0}, false},     // one high
      {{7, 9, 9, 11}, {0, 0}, {0, 0}, false},       // two by two
      {{1, 1, 63, 47}, {32, 0}, {32, 0}, false},    // started on its top
      {{1, 1, 62, 46}, {63, 23}, {0, 23}, false},   // started on its centre row
  };
  constexpr int kW = 64, kH = 48;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.box.left << "," << c.box.top << " " << c.box.right << ","
                                      << c.box.bottom << (c.clockwise ? " clockwise" : ""));
    auto draw = [&](HDC dc, int style) {
      ScopedPen pen(dc, style, 1, kBlack);
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, kRed);
      SetArcDirection(dc, c.clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
      Arc(dc, c.box.left, c.box.top, c.box.right, c.box.bottom, c.start.x, c.start.y, c.end.x,
          c.end.y);
    };
    DibSurface solid(kW, kH, 32), dotted(kW, kH, 32);
    draw(solid.dc(), PS_SOLID);
    draw(dotted.dc(), PS_DOT);
    const Rows ring = solid.Rows(), got = dotted.Rows();
    const double cx = (c.box.left + c.box.right - 1) / 2.0,
                 cy = (c.box.top + c.box.bottom - 1) / 2.0;
    const double start = std::atan2(cy - c.start.y, c.start.x - cx);
    std::vector<std::tuple<double, int, int>> order;  // offset from the start, row, column
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (ring[y][x] != '#') continue;
        const double angle = std::atan2(cy - y, x - cx);
        double offset =
            std::fmod(c.clockwise ? start - angle : angle - start, 2 * std::numbers::pi);
        if (offset < 0) offset += 2 * std::numbers::pi;
        order.emplace_back(offset, y, x);
      }
    ASSERT_FALSE(order.empty());
    std::sort(order.begin(), order.end());
    int wrong = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto [offset, y, x] = order[i];
      wrong += got[y][x] != (i % 6 < 3 ? '#' : 'r');
    }
    EXPECT_EQ(wrong, 0) << order.size() << " ring pixels";
  }
}

// A picture of an ellipse, an arc, a pie and a chord made into pixels in
// one band and in bands of eight rows: the same pixels either way.
TEST(PlatformRingClip, APictureInBandsOfEightRowsIsThePictureInOne) {
  test_support::ScratchFolder scratch("ring_clip");
  struct PictureCase {
    const char* name;
    char* (*record)(U_POINT16, U_POINT16, U_RECT16);
  };
  const PictureCase shapes[] = {
      {"ellipse", [](U_POINT16, U_POINT16, U_RECT16 r) { return U_WMRELLIPSE_set(r); }},
      {"arc", U_WMRARC_set},
      {"pie", U_WMRPIE_set},
      {"chord", U_WMRCHORD_set},
  };
  for (const PictureCase& shape : shapes)
    for (std::uint16_t style : {U_PS_DOT, U_PS_DASH, U_PS_DASHDOT})
      for (std::uint16_t width : {1, 2, 5}) {
        SCOPED_TRACE(::testing::Message()
                     << shape.name << " pen style " << style << " width " << width);
        WmfWriter w(scratch / "ring.wmf", kWidth, kHeight, 100);
        w.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
        w.Pen(style, width, UColour(0, 0, 0));
        w.Add(shape.record({195, 4}, {6, 80}, U_RECT16_set({9, 7}, {191, 94})));
        const std::vector<unsigned char> bytes = w.Finish();
        Metafile m;
        ASSERT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();
        CxImage one, bands;
        ASSERT_TRUE(DrawMetafilePixels(m, kWidth, kHeight, one, 1L << 22));
        ASSERT_TRUE(DrawMetafilePixels(m, kWidth, kHeight, bands, kWidth * kBandRows));
        int differ = 0, drawn = 0;
        for (long y = 0; y < kHeight; ++y)
          for (long x = 0; x < kWidth; ++x) {
            differ += one.GetPixelIndex(x, y) != bands.GetPixelIndex(x, y);
            drawn += one.GetPixelIndex(x, y) == 0;
          }
        EXPECT_GT(drawn, 50);
        EXPECT_EQ(differ, 0);
      }
}

}  // namespace ring_clip_test
}  // namespace platform::testing
