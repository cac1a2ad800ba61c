// Glyph outlines of the selected font (GGO_NATIVE), checked against what
// FreeType itself loads from the same face at the same size.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/font_files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/glyph_outline.h"
#include "platform/gdi/recording_dc.h"
#include "platform/text/text_codec.h"
#include "platform/window/window.h"

namespace {

// Each FIXED is written {fraction, whole part}, so this is the identity: 1.0 on the diagonal, 0
// elsewhere.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// One curve record of a GGO_NATIVE buffer: its primitive type and the points that follow its
// 4-byte head.
struct Curve {
  WORD type;
  std::vector<POINTFX> points;
};
// One contour: the start point from its TTPOLYGONHEADER, then the curve records that follow the
// header.
struct Polygon {
  POINTFX start;
  std::vector<Curve> curves;
};

// Reads a FIXED as one 32-bit integer, the fraction in the low 16 bits and the whole part above,
// so a 16.16 value compares in one step.
std::int32_t Raw(FIXED f) {
  std::int32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

// Walks the buffer polygon by polygon. Each header's cb covers the header and its records, and
// each record is a WORD type, a WORD count and count 8-byte POINTFX. The EXPECTs require the
// records to end exactly at cb and the polygons exactly at the buffer's end, so a wrong size in
// any header fails the test rather than being skipped over.
std::vector<Polygon> Parse(const std::vector<std::uint8_t>& b) {
  std::vector<Polygon> out;
  std::size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= b.size()) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, b.data() + at, sizeof h);
    EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
    Polygon p{h.pfxStart, {}};
    std::size_t r = at + sizeof h;
    while (r < at + h.cb) {
      WORD type, count;
      std::memcpy(&type, b.data() + r, 2);
      std::memcpy(&count, b.data() + r + 2, 2);
      Curve c{type, std::vector<POINTFX>(count)};
      // A POINTFX is two 4-byte FIXED values, hence 8 bytes per point, read from past the record's
      // 4-byte head.
      std::memcpy(c.points.data(), b.data() + r + 4, 8u * count);
      p.curves.push_back(c);
      r += 4 + 8u * count;
    }
    EXPECT_EQ(r, at + h.cb);
    out.push_back(p);
    at += h.cb;
  }
  EXPECT_EQ(at, b.size());
  return out;
}

class GlyphOutline : public ::testing::Test {
 protected:
  // Each call creates a new font into font_ and selects it; TearDown frees the one held in font_,
  // and the character-set test calls it before selecting again.
  void Select(const char* face, int height, DWORD charset = DEFAULT_CHARSET) {
    font_ = CreateFontA(height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, charset, OUT_STROKE_PRECIS,
                        CLIP_STROKE_PRECIS, DRAFT_QUALITY, FF_MODERN | FIXED_PITCH, face);
    SelectObject(dc_.hdc(), font_);
  }
  // Two calls: the first, with no buffer, asks for the size; the second fills a buffer of that
  // size and must answer the same count. A GDI_ERROR from the first gives an empty vector.
  std::vector<std::uint8_t> Outline(UINT code, GLYPHMETRICS* gm = nullptr) {
    GLYPHMETRICS local{};
    const DWORD size =
        GetGlyphOutlineA(dc_.hdc(), code, GGO_NATIVE, gm ? gm : &local, 0, nullptr, &kIdentity);
    if (size == GDI_ERROR) return {};
    std::vector<std::uint8_t> b(size);
    EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), code, GGO_NATIVE, gm ? gm : &local, size, b.data(),
                               &kIdentity),
              size);
    return b;
  }
  // The stock font goes back in first, since an object still selected in a DC is not freed.
  void TearDown() override {
    SelectObject(dc_.hdc(), GetStockObject(SYSTEM_FONT));
    if (font_ != nullptr) DeleteObject(font_);
  }
  platform::RecordingDC dc_;
  HFONT font_ = nullptr;
};

TEST_F(GlyphOutline, LetterOIsTwoPolygonsOfFreetypesUnhintedOutline) {
  Select("Liberation Sans", 80);
  GLYPHMETRICS gm{};
  const std::vector<std::uint8_t> bytes = Outline('O', &gm);
  ASSERT_FALSE(bytes.empty());
  const std::vector<Polygon> polygons = Parse(bytes);
  ASSERT_EQ(polygons.size(), 2u);

  // FreeType at the same size: the cell of 80 pixels is ascent + descent of
  // the face's Windows metrics.
  const platform::FontFile file = platform::FindFontFile("Liberation Sans");
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, file.path.c_str(), file.index, &face), 0);
  FT_Load_Char(face, 'O', FT_LOAD_NO_SCALE);
  const double upem = face->units_per_EM;
  // Liberation Sans: usWinAscent 1854, usWinDescent 434 (of 2048).
  const double ppem = 80 * upem / (1854 + 434);
  // ppem is 80 × 2048 / 2288 ≈ 71.6. FreeType takes the size in 26.6 points, and at 72 dpi a point
  // is a pixel, so 71.6 × 64 ≈ 4583 sets that pixel size.
  ASSERT_EQ(FT_Set_Char_Size(face, std::lround(ppem * 64), std::lround(ppem * 64), 72, 72), 0);
  // Unhinted and without embedded bitmaps, this is the outline the tested code must match exactly.
  ASSERT_EQ(FT_Load_Char(face, 'O', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
  const FT_Outline& o = face->glyph->outline;
  ASSERT_EQ(o.n_contours, 2);
  int first = 0;
  for (int c = 0; c < 2; ++c) {
    // contours[c] is the index of contour c's last point, so the contour runs from first to last
    // inclusive.
    const int last = o.contours[c];
    // The polygon's points in order: its start, then every record's points.
    std::vector<POINTFX> ours{polygons[c].start};
    for (const Curve& curve : polygons[c].curves) {
      EXPECT_EQ(curve.type, TT_PRIM_QSPLINE);  // a TrueType 'O' is all curves
      ours.insert(ours.end(), curve.points.begin(), curve.points.end());
    }
    // FreeType's points from the first on-curve one, around to it again.
    int on = first;
    while (!(o.tags[on] & 1)) ++on;
    const int n = last - first + 1;
    // The last point of ours closes the contour onto its start, so ours holds one more point than
    // FreeType's contour.
    ASSERT_EQ(static_cast<int>(ours.size()), n + 1) << "contour " << c;
    for (int k = 0; k <= n; ++k) {
      // The index wraps with % n, so k = n lands back on the first on-curve point; with n = 20 and
      // that point at offset 1, k = 19 reads offset 0 and k = 20 reads offset 1.
      const FT_Vector& v = o.points[first + (on - first + k) % n];
      // FreeType's points are 26.6 fixed; times 1024 they become the 16.16 of POINTFX, so equal
      // raw values mean exactly the same point.
      EXPECT_EQ(Raw(ours[k].x), v.x * 1024) << c << ":" << k;
      EXPECT_EQ(Raw(ours[k].y), v.y * 1024) << c << ":" << k;
    }
    first = last + 1;
  }
  // The black box holds the outline, whole pixels; the cell moves on by the
  // advance.
  FT_BBox box;
  FT_Outline_Get_CBox(&o, &box);
  // The black box origin is the control box rounded outward to whole pixels: the floor of its left
  // edge and the ceiling of its top, each 26.6 value divided by 64.
  EXPECT_EQ(gm.gmptGlyphOrigin.x, static_cast<LONG>(std::floor(box.xMin / 64.0)));
  EXPECT_EQ(gm.gmptGlyphOrigin.y, static_cast<LONG>(std::ceil(box.yMax / 64.0)));
  EXPECT_EQ(gm.gmBlackBoxY,
            static_cast<UINT>(std::ceil(box.yMax / 64.0) - std::floor(box.yMin / 64.0)));
  // The advance is rounded to the nearest pixel; an advance of 3600 is 56.25 pixels and becomes
  // 56.
  EXPECT_EQ(gm.gmCellIncX, std::lround(face->glyph->advance.x / 64.0));
  EXPECT_EQ(gm.gmCellIncY, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// Nimbus Sans is taken as a CFF face: no record may be quadratic, at least one must be cubic, and
// each cubic record holds its points in threes, two control points and an end point per segment.
TEST_F(GlyphOutline, CffFacesGiveCubicRuns) {
  Select("Nimbus Sans", 80);
  const std::vector<Polygon> polygons = Parse(Outline('O'));
  ASSERT_EQ(polygons.size(), 2u);
  int cubics = 0;
  for (const Polygon& p : polygons)
    for (const Curve& c : p.curves) {
      EXPECT_NE(c.type, TT_PRIM_QSPLINE);
      if (c.type == TT_PRIM_CSPLINE) {
        ++cubics;
        EXPECT_EQ(c.points.size() % 3, 0u);
      }
    }
  EXPECT_GT(cubics, 0);
}

TEST_F(GlyphOutline, SizeQueriesErrorsAndTheLog) {
  Select("Liberation Sans", 80);
  GLYPHMETRICS gm{};
  const DWORD size = GetGlyphOutlineA(dc_.hdc(), 'A', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
  ASSERT_NE(size, GDI_ERROR);
  // The outline must be larger than one header, so that a buffer one byte short really cuts into
  // it.
  ASSERT_GT(size, sizeof(TTPOLYGONHEADER));
  std::vector<std::uint8_t> small(size - 1);
  EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), 'A', GGO_NATIVE, &gm, size - 1, small.data(), &kIdentity),
            GDI_ERROR);
  // Without a matrix the call is refused.
  EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), 'A', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), 'A', 1, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
  // A character Liberation Sans lacks (an ideograph, GBK D6D0).
  EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), 0xD6D0, GGO_NATIVE, &gm, 0, nullptr, &kIdentity),
            GDI_ERROR);
  // A space has metrics and no outline.
  EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), ' ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity), 0u);
  // The space's call answered 0 bytes yet filled gm, so its advance is there.
  EXPECT_GT(gm.gmCellIncX, 0);
  EXPECT_EQ(GetGlyphOutlineA(dc_.hdc(), 'A', GGO_METRICS, &gm, 0, nullptr, &kIdentity), 0u);
  std::vector<std::string> calls;
  for (const std::string& line : dc_.Lines())
    if (line.rfind("GetGlyphOutline", 0) == 0) calls.push_back(line);
  // All seven calls made since Select are logged as code and format, with 2 being GGO_NATIVE. The
  // fifth, the ideograph, shows 54992, which is 0xD6D0 in decimal.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0], "GetGlyphOutline(65,2)");
  EXPECT_EQ(calls[4], "GetGlyphOutline(54992,2)");
}

TEST_F(GlyphOutline, DoubleByteCodesFollowTheFontsCharacterSet) {
  // 中 is D6D0 in GBK; the face of 宋体 has it.
  Select("宋体", 80, GB2312_CHARSET);
  const std::vector<std::uint8_t> by_charset = Outline(0xD6D0);
  EXPECT_FALSE(by_charset.empty());
  // With the default character set the program code page decides: 936 by
  // default, so the same code is the same character...
  TearDown();
  Select("宋体", 80, DEFAULT_CHARSET);
  EXPECT_EQ(Outline(0xD6D0), by_charset);
  // ...and under code page 1252 it is no character at all.
  platform::SetProgramCodePage(1252);
  EXPECT_TRUE(Outline(0xD6D0).empty());
  platform::SetProgramCodePage(936);
}

TEST_F(GlyphOutline, TheMatrixTransformsTheOutline) {
  Select("Liberation Sans", 80);
  const std::vector<Polygon> plain = Parse(Outline('L'));
  // {0, 2} is 2.0 in the x-to-x entry: x coordinates double and y stays as it was.
  const MAT2 twice{{0, 2}, {0, 0}, {0, 0}, {0, 1}};
  DWORD size = GetGlyphOutlineA(dc_.hdc(), 'L', GGO_NATIVE, nullptr, 0, nullptr, &twice);
  std::vector<std::uint8_t> b(size);
  GetGlyphOutlineA(dc_.hdc(), 'L', GGO_NATIVE, nullptr, size, b.data(), &twice);
  const std::vector<Polygon> wide = Parse(b);
  ASSERT_EQ(wide.size(), plain.size());
  // The raw 16.16 start x exactly doubles, and y is unchanged.
  EXPECT_EQ(Raw(wide[0].start.x), 2 * Raw(plain[0].start.x));
  EXPECT_EQ(Raw(wide[0].start.y), Raw(plain[0].start.y));
}

}  // namespace
