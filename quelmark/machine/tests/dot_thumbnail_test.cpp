// The dot job's thumbnail against a picture drawn the slow, obvious way:
// every dot a kernel point drawn one by one through the DC, then read back
// pixel by pixel. The job's own thumbnail must give the very same bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cadcore/curves/point_entity.h"
#include "geomkit/surface/qdc.h"
#include "geomkit/values/transform.h"
#include "jobstream/jobfile/job_file.h"
#include "machine/dotmatrix/dot_job.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// The fit of the record's extent into the picture, written out on its own.
Gk_Tran ReferenceFit(const _WORK_INFO_V0& info, int width, int height) {
  const double w = info.frameWidthUm * 0.001;
  const double h = info.frameHeightUm * 0.001;
  double s = 1.0;
  if (w > 0.0 || h > 0.0) {
    s = std::numeric_limits<double>::max();
    if (w > 0.0) s = std::min(s, (width - 4) / w);
    if (h > 0.0) s = std::min(s, (height - 4) / h);
    s = std::max(s, 0.01);
  }
  const double x0 = width / 2 - static_cast<int>(std::trunc(s * w)) / 2;
  const double y0 = height / 2 - static_cast<int>(std::trunc(s * h)) / 2;
  return scale_transf(s) * translate_transf(Gk_Vec(x0 - std::trunc(s * info.frameOriginXUm * 0.001),
                                                   y0 - std::trunc(s * info.frameOriginYUm * 0.001),
                                                   0.0));
}

// Every dot drawn as a kernel point on a white surface, copied into a 24-bit
// DIB and turned into bits: rows from the top, leftmost pixel in the high bit,
// 1 for a pixel that is not white.
std::vector<std::uint8_t> ReferenceBits(const DotGrid& grid, const _WORK_INFO_V0& info,
                                        int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  Gk_Tran t = ReferenceFit(info, width, height);
  Gk_Qdc surface;
  HDC mem = surface.CreateCompatibleDC(dc, width, height, 24);
  surface.SetColor(0xFFFFFF, false);
  const RECT all{0, 0, width, height};
  surface.FillRect(&all);
  {
    platform::ScopedPen pen(mem, PS_SOLID, 1, 0);
    for (const Gk_Pt& p : DotPositions(grid)) {
      Dw_Point dot(p);
      dot.draw(mem, surface, t);
    }
  }
  surface.bitblt(dc);
  surface.DeleteDC();
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(width * height / 8), 0);
  const auto* p = static_cast<const std::uint8_t*>(pixels);
  const int stride = ((width * 24 + 31) / 32) * 4;
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* row = p + static_cast<std::size_t>(height - 1 - r) * stride;
    for (int i = 0; i < width; ++i) {
      const std::uint8_t* px = row + 3 * i;
      if (px[0] == 0xFF && px[1] == 0xFF && px[2] == 0xFF) continue;
      const int n = r * width + i;
      bits[static_cast<std::size_t>(n / 8)] |= static_cast<std::uint8_t>(1 << (7 - n % 8));
    }
  }
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return bits;
}

int SetBits(const std::vector<std::uint8_t>& bits) {
  int n = 0;
  for (std::uint8_t b : bits) n += __builtin_popcount(b);
  return n;
}

struct ThumbnailCase {
  std::string what;
  std::function<void(DotGrid&)> grid;
  // Changes to the grid's own record before the picture is fitted to it.
  std::function<void(_WORK_INFO_V0&)> record = nullptr;
  int resolution = 2;
};

TEST(DotThumbnail, GivesTheSameBitsAsDrawingEveryDotThroughTheKernel) {
  const std::vector<ThumbnailCase> cases = {
      {"one dot", [](DotGrid& g) { g.rows = g.columns = 1; }},
      {"one dot, small picture", [](DotGrid& g) { g.rows = g.columns = 1; }, nullptr, 0},
      {"defaults, middle picture", [](DotGrid&) {}, nullptr, 1},
      {"3 x 4 S-shape, odd rows pushed right",
       [](DotGrid& g) {
         g.arrangement = 1, g.rows = 3, g.columns = 4, g.row_offset = 10.0;
       }},
      {"3 x 4 rows left to right, even rows pushed right, columns staggered",
       [](DotGrid& g) {
         g.rows = 3, g.columns = 4, g.row_offset = -10.0, g.column_offset = 7.5;
       }},
      {"odd-sized spacings that land between pixels",
       [](DotGrid& g) {
         g.rows = 7, g.columns = 11, g.row_spacing = 3.3, g.column_spacing = 1.7,
         g.column_offset = -0.9;
       }},
      {"many dots on each pixel",
       [](DotGrid& g) { g.rows = 40, g.columns = 3000, g.row_spacing = 0.05, g.column_spacing = 0.1; }},
      {"a line of dots without height",
       [](DotGrid& g) { g.rows = 1, g.columns = 9, g.column_spacing = 4.0; }},
      {"all dots on one spot: no extent, scale 1",
       [](DotGrid& g) { g.rows = 4, g.columns = 6, g.row_spacing = g.column_spacing = 0.0; }},
      // A record without extent puts a 5 x 5 grid at scale 1 from the
      // centre: most dots fall outside the picture.
      {"record without extent",
       [](DotGrid& g) { g.row_spacing = 40.0, g.column_spacing = 60.0; },
       [](_WORK_INFO_V0& r) { r.frameWidthUm = r.frameHeightUm = 0; }},
      // At scale 1 a 1 mm grid puts a dot on every pixel from the centre to
      // past the right and bottom edges, the picture's own width and height
      // included.
      {"record without extent, a dot on every pixel to past the edges",
       [](DotGrid& g) { g.rows = g.columns = 200, g.row_spacing = g.column_spacing = 1.0; },
       [](_WORK_INFO_V0& r) { r.frameWidthUm = r.frameHeightUm = 0; }},
      {"record of a tiny extent: dots far outside",
       [](DotGrid& g) { g.row_spacing = g.column_spacing = 500.0; },
       [](_WORK_INFO_V0& r) { r.frameWidthUm = r.frameHeightUm = 10; }},
      // Records whose corner is off the grid's: the grid straddles the
      // picture's edges, dots land on negative pixels and just outside.
      {"grid pushed over the left and top edges",
       [](DotGrid& g) { g.rows = g.columns = 60, g.row_spacing = 1.3, g.column_spacing = 0.7; },
       [](_WORK_INFO_V0& r) { r.frameOriginXUm = 40000, r.frameOriginYUm = 37000; }},
      {"grid pushed over the right and bottom edges",
       [](DotGrid& g) { g.rows = g.columns = 60, g.row_spacing = 1.3, g.column_spacing = 0.7; },
       [](_WORK_INFO_V0& r) { r.frameOriginXUm = -40000, r.frameOriginYUm = -37000; }},
      {"1000 x 1000 grid",
       [](DotGrid& g) { g.rows = g.columns = 1000, g.row_spacing = g.column_spacing = 0.5; }},
  };
  JobThumbnail kept;  // kept between cases, as between jobs
  for (const ThumbnailCase& c : cases) {
    DotGrid grid;
    c.grid(grid);
    _WORK_INFO_V0 record{};
    FillDotJobInfo(record, grid, 0.0, 0);
    if (c.record) c.record(record);
    ASSERT_TRUE(MakeDotThumbnail(grid, record, c.resolution, kept)) << c.what;
    const std::vector<std::uint8_t> expected =
        ReferenceBits(grid, record, kept.width, kept.height);
    EXPECT_GT(SetBits(expected), 0) << c.what;
    EXPECT_EQ(kept.bits, expected) << c.what << ": " << SetBits(kept.bits) << " pixels set, "
                                   << SetBits(expected) << " expected";
  }
}

// Dots so far out that their pixel has no int leave the picture as the
// first dot alone makes it.
TEST(DotThumbnail, DotsBeyondEveryPixelAreLeftOut) {
  DotGrid grid;
  grid.row_spacing = grid.column_spacing = 10000.0;
  _WORK_INFO_V0 record{};
  FillDotJobInfo(record, grid, 0.0, 0);
  record.frameWidthUm = record.frameHeightUm = 1;  // about 300,000 pixels a millimetre
  JobThumbnail far;
  ASSERT_TRUE(MakeDotThumbnail(grid, record, 2, far));
  DotGrid one;
  one.rows = one.columns = 1;
  JobThumbnail alone;
  ASSERT_TRUE(MakeDotThumbnail(one, record, 2, alone));
  EXPECT_GT(SetBits(alone.bits), 0);
  EXPECT_EQ(far.bits, alone.bits);
}

}  // namespace
