// Glyph outlines of the selected font as GGO_NATIVE records.
#include "platform/gdi/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "device_context.h"
#include "font_engine.h"
#include "font_weight.h"
#include "gdi_objects.h"
#include "platform/text/text_codec.h"
#include "text/utf8.h"

namespace platform::detail {
namespace {

// The Windows code page for GBK, used when a font asks for GB2312_CHARSET.
constexpr UINT kCodePageGbk = 936;

// The character a code names in the font's character set; 0 when none.
char32_t CharacterOf(UINT code, BYTE charset) {
  // ASCII codes stand for themselves; codes wider than two bytes name nothing.
  if (code < 0x80) return code;
  if (code > 0xFFFF) return 0;
  const int code_page =
      charset == GB2312_CHARSET ? static_cast<int>(kCodePageGbk) : ProgramCodePage();
  std::string bytes;
  // A double-byte code is passed lead byte first, so 0xB0A1 becomes the bytes 0xB0 then 0xA1.
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  const std::u32string text = DecodeUtf8(Utf8FromCodePage(bytes, code_page));
  // Anything that does not decode to exactly one character, or that decodes to the replacement
  // character, counts as no character.
  if (text.size() != 1 || text[0] == 0xFFFD) return 0;
  return text[0];
}

// FIXED holds a signed integer part and an unsigned fraction; joined as 16.16 they match FT_Fixed.
// For example, value -1 with fract 0x8000 gives 0xFFFF8000, which is -0.5.
FT_Fixed FixedValue(const FIXED& f) {
  return static_cast<FT_Fixed>(static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.value)) << 16 | f.fract));
}

// 26.6 to 16.16, kept within 32 bits.
FIXED ToFixed(FT_Pos v) {
  // Multiplying by 1024 turns 6 fraction bits into 16: 96 (1.5 px) becomes 0x18000, split into
  // value 1 and fract 0x8000. Coordinates beyond the 32-bit range saturate instead of wrapping.
  const std::int64_t wide = std::clamp<std::int64_t>(static_cast<std::int64_t>(v) * 1024,
                                                     INT32_MIN, INT32_MAX);
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(wide));
  return FIXED{static_cast<WORD>(bits & 0xFFFF), static_cast<short>(bits >> 16)};
}

POINTFX ToPointFx(const FT_Vector& v) {
  return POINTFX{ToFixed(v.x), ToFixed(v.y)};
}

// One TTPOLYCURVE record before it is written: its TT_PRIM_* type and its points in 26.6.
struct CurveRecord {
  WORD type;
  std::vector<FT_Vector> points;
};

// The records of one contour from its start point; the closing straight
// segment is left out.
class ContourWriter {
 public:
  void Line(const FT_Vector& p) { Add(TT_PRIM_LINE, {p}, true); }
  void Quadratic(const std::vector<FT_Vector>& controls, const FT_Vector& end) {
    std::vector<FT_Vector> run = controls;
    run.push_back(end);
    Add(TT_PRIM_QSPLINE, std::move(run), false);
  }
  void Cubic(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& end) {
    Add(TT_PRIM_CSPLINE, {c1, c2, end}, true);
  }
  std::vector<CurveRecord> Finish() {
    // A trailing line record ends on the contour's start point, which the polygon closes back to
    // by itself. That point is dropped, and the record with it if it held nothing else.
    if (!records_.empty() && records_.back().type == TT_PRIM_LINE) {
      records_.back().points.pop_back();
      if (records_.back().points.empty()) records_.pop_back();
    }
    return std::move(records_);
  }

 private:
  // Straight runs and cubic runs continue the record before them; each
  // quadratic run keeps a record of its own, its last point on the curve.
  void Add(WORD type, std::vector<FT_Vector> points, bool joins) {
    if (joins && !records_.empty() && records_.back().type == type) {
      records_.back().points.insert(records_.back().points.end(), points.begin(), points.end());
      return;
    }
    records_.push_back(CurveRecord{type, std::move(points)});
  }
  std::vector<CurveRecord> records_;
};

FT_Vector Midpoint(const FT_Vector& a, const FT_Vector& b) {
  return FT_Vector{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// One contour of a FreeType outline: its start point and records.
std::vector<CurveRecord> ContourRecords(const FT_Outline& o, int first, int last, FT_Vector* start) {
  const int n = last - first + 1;
  auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[i]); };
  // The first on-curve point becomes the start; a TrueType contour may have none.
  int on = -1;
  for (int i = first; i <= last && on < 0; ++i)
    if (tag(i) == FT_CURVE_TAG_ON) on = i;
  // The points after the start in order, ending on the start point itself.
  std::vector<int> order;
  if (on >= 0) {
    *start = o.points[on];
    // Walks once round the contour, from the point after the start back to the start: with first
    // 0, last 3 and the start at 1, the order is 2, 3, 0, 1.
    for (int k = 1; k <= n; ++k) order.push_back(first + (on - first + k) % n);
  } else {
    *start = Midpoint(o.points[last], o.points[first]);
    for (int i = first; i <= last; ++i) order.push_back(i);
    order.push_back(-1);  // the start, on the curve
  }
  ContourWriter writer;
  std::vector<FT_Vector> conics, cubics;
  for (int i : order) {
    const FT_Vector p = i < 0 ? *start : o.points[i];
    const int t = i < 0 ? FT_CURVE_TAG_ON : tag(i);
    // Off-curve points gather until the next on-curve point ends their run.
    if (t == FT_CURVE_TAG_CONIC) {
      conics.push_back(p);
    } else if (t == FT_CURVE_TAG_CUBIC) {
      cubics.push_back(p);
    } else if (!conics.empty()) {
      // All gathered conic controls and this on-curve point make one QSPLINE record; the on-curve
      // points between consecutive controls stay implied, as in both formats.
      writer.Quadratic(conics, p);
      conics.clear();
    } else if (cubics.size() == 2) {
      // A cubic pair and its end point make one CSPLINE segment.
      writer.Cubic(cubics[0], cubics[1], p);
      cubics.clear();
    } else if (!cubics.empty()) {
      writer.Quadratic(cubics, p);  // not a cubic pair: drawn as a spline
      cubics.clear();
    } else {
      // An on-curve point straight after another on-curve point is a straight segment.
      writer.Line(p);
    }
  }
  return writer.Finish();
}

template <class T>
void Put(std::vector<std::uint8_t>& out, std::size_t at, const T& value) {
  // Copies at any byte offset, since records follow one another without padding.
  std::memcpy(out.data() + at, &value, sizeof value);
}

// The GGO_NATIVE bytes of an outline.
std::vector<std::uint8_t> NativeOutline(const FT_Outline& o) {
  std::vector<std::uint8_t> out;
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    const int last = o.contours[c];
    // contours[c] is the last point index of contour c. An index that goes backwards, or one past
    // n_points, ends the loop, and the contours after it are dropped.
    if (last < first || last >= o.n_points) break;
    if (last - first < 1) {  // a lone point outlines nothing
      first = last + 1;
      continue;
    }
    FT_Vector start{};
    const std::vector<CurveRecord> records = ContourRecords(o, first, last, &start);
    first = last + 1;
    const std::size_t header_at = out.size();
    // Room for the header is reserved first, because its cb (the polygon's total byte count) is
    // known only after the records are written.
    out.resize(out.size() + sizeof(TTPOLYGONHEADER));
    for (const CurveRecord& r : records) {
      const std::size_t at = out.size();
      // Each record takes 2 bytes of type, 2 of count and 8 per POINTFX, so a 3-point record takes
      // 28 bytes.
      out.resize(at + 4 + 8 * r.points.size());
      Put(out, at, r.type);
      Put(out, at + 2, static_cast<WORD>(r.points.size()));
      for (std::size_t k = 0; k < r.points.size(); ++k)
        Put(out, at + 4 + 8 * k, ToPointFx(r.points[k]));
    }
    // cb also counts the header itself.
    TTPOLYGONHEADER header{static_cast<DWORD>(out.size() - header_at), TT_POLYGON_TYPE,
                           ToPointFx(start)};
    Put(out, header_at, header);
  }
  return out;
}

GLYPHMETRICS Metrics(const FT_GlyphSlot slot, const FT_Matrix& m) {
  GLYPHMETRICS gm{};
  FT_BBox box{};
  // An empty outline, such as a space's, leaves the box at zero.
  if (slot->outline.n_points > 0) FT_Outline_Get_CBox(&slot->outline, &box);
  const auto floor_px = [](FT_Pos v) { return static_cast<LONG>(std::floor(v / 64.0)); };
  const auto ceil_px = [](FT_Pos v) { return static_cast<LONG>(std::ceil(v / 64.0)); };
  const LONG left = floor_px(box.xMin), right = ceil_px(box.xMax);
  const LONG bottom = floor_px(box.yMin), top = ceil_px(box.yMax);
  // The black box is at least 1x1, so an empty glyph reports one pixel at the pen position.
  gm.gmBlackBoxX = static_cast<UINT>(std::max<LONG>(1, right - left));
  gm.gmBlackBoxY = static_cast<UINT>(std::max<LONG>(1, top - bottom));
  // The origin is the box's top-left corner, with y up, measured from the pen position.
  gm.gmptGlyphOrigin = POINT{left, top};
  FT_Vector advance = slot->advance;
  // The advance follows the same matrix as the outline, so rotated text reports its cell increment
  // along the rotated baseline.
  FT_Vector_Transform(&advance, &m);
  gm.gmCellIncX = static_cast<short>(std::lround(advance.x / 64.0));
  gm.gmCellIncY = static_cast<short>(std::lround(advance.y / 64.0));
  return gm;
}

// The last outline made: programs ask for its size, then for the outline.
struct LastOutline {
  FT_Face face = nullptr;
  FT_F26Dot6 size_x = 0, size_y = 0;
  FT_UInt index = 0;
  FT_Matrix matrix{};
  GLYPHMETRICS metrics{};
  std::vector<std::uint8_t> bytes;
  // Compares face, size, glyph and matrix but not the format, because every miss builds both the
  // metrics and the bytes.
  bool Same(FT_Face f, const FontSize& s, FT_UInt i, const FT_Matrix& m) const {
    return face == f && size_x == s.size_x && size_y == s.size_y && index == i &&
           matrix.xx == m.xx && matrix.xy == m.xy && matrix.yx == m.yx && matrix.yy == m.yy;
  }
};

}  // namespace
}  // namespace platform::detail

using namespace platform::detail;

DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                      void* buffer, const MAT2* matrix) {
  HDC__* d = FindDC(dc);
  if (d == nullptr) return GDI_ERROR;
  // Logged with the code and format before any check, so refused calls are logged too.
  Record(*d, "GetGlyphOutline", {static_cast<long>(code), static_cast<long>(format)});
  if (matrix == nullptr || (format != GGO_NATIVE && format != GGO_METRICS)) return GDI_ERROR;
  const FontObject* selected = FindFont(d->font);
  // Without a selected font, the stock font is used.
  const FontObject& font = selected != nullptr ? *selected : *StockFont();
  const char32_t character = CharacterOf(code, font.log.lfCharSet);
  if (character == 0) return GDI_ERROR;

  FontEngine& engine = FontEngine::Get();
  std::lock_guard lock(engine.mutex());
  // Weights of 600 and up pick the bold style, and any nonzero lfItalic picks the italic.
  FT_Face face = engine.Resolve(font.face, IsBoldWeight(font.log.lfWeight), font.log.lfItalic != 0);
  FontSize fs;
  if (face == nullptr || !MeasureFont(face, font.log, &fs)) return GDI_ERROR;
  const FT_UInt index = FT_Get_Char_Index(face, character);
  // Glyph index 0 is the font's missing glyph, so a character the face lacks fails here.
  if (index == 0) return GDI_ERROR;
  // MAT2 maps x' = eM11 x + eM21 y and y' = eM12 x + eM22 y, so eM21 goes into xy and eM12 into
  // yx.
  const FT_Matrix m{FixedValue(matrix->eM11), FixedValue(matrix->eM21), FixedValue(matrix->eM12),
                    FixedValue(matrix->eM22)};
  // Shared across calls and used only under the engine lock taken above.
  static LastOutline last;
  if (!last.Same(face, fs, index, m)) {
    // Cleared first, so that a failed load cannot leave the previous glyph's entry matching.
    last.face = nullptr;
    // Upright and unhinted: the design outline is scaled to the size, then FT_Outline_Transform
    // applies the matrix, a step skipped for the identity.
    FT_Set_Transform(face, nullptr, nullptr);
    if (!SetFaceSize(face, fs.size_x, fs.size_y) ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return GDI_ERROR;
    FT_Outline& outline = face->glyph->outline;
    if (m.xx != 0x10000 || m.xy != 0 || m.yx != 0 || m.yy != 0x10000)
      FT_Outline_Transform(&outline, &m);
    last = LastOutline{face, fs.size_x, fs.size_y, index, m, Metrics(face->glyph, m),
                       NativeOutline(outline)};
  }
  // Metrics are copied for either format.
  if (metrics != nullptr) *metrics = last.metrics;
  if (format == GGO_METRICS) return 0;
  const std::vector<std::uint8_t>& bytes = last.bytes;
  // A null buffer or a zero size asks for the byte count; an empty outline gives 0.
  if (buffer == nullptr || size == 0) return static_cast<DWORD>(bytes.size());
  // A buffer that is too small fails without anything being written.
  if (size < bytes.size()) return GDI_ERROR;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<DWORD>(bytes.size());
}
