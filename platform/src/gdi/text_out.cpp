// Fonts and text output through FreeType, monochrome (no antialiasing).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "clip_region.h"
#include "device_context.h"
#include "font_engine.h"
#include "font_weight.h"
#include "gdi_objects.h"
#include "glyph_cache.h"
#include "platform/files/font_files.h"
#include "raster.h"
#include "text/utf8.h"
#include "text_direction.h"

namespace platform::detail {
namespace {

constexpr double kItalicShear = 0.2;
// Positions are worked out in doubles and kept within this distance before
// they become integers; anything that far lies off every surface.
constexpr double kFar = 0x1p40;

struct Glyph {
  FT_Face face;
  FT_UInt index;
  int advance;  // whole pixels along the baseline
};

// A text laid out on its baseline, before rotation and alignment.
struct Layout {
  std::vector<Glyph> glyphs;
  std::int64_t width = 0;
  int ascent = 0;
  int descent = 0;
  FT_F26Dot6 size_x = 0, size_y = 0;
  bool bold_synthetic = false;
  bool italic_synthetic = false;
};

bool Measure(FT_Face face, const LOGFONT& log, Layout* layout) {
  FontSize size;
  if (!MeasureFont(face, log, &size)) return false;
  layout->size_x = size.size_x;
  layout->size_y = size.size_y;
  layout->ascent = size.ascent;
  layout->descent = size.descent;
  return true;
}

bool LayOut(const FontObject& font, std::u32string_view text, Layout* layout) {
  FontEngine& engine = FontEngine::Get();
  const bool bold = IsBoldWeight(font.log.lfWeight), italic = font.log.lfItalic != 0;
  FT_Face primary = engine.Resolve(font.face, bold, italic);
  if (primary == nullptr || !Measure(primary, font.log, layout)) return false;
  layout->bold_synthetic = bold && !(primary->style_flags & FT_STYLE_FLAG_BOLD);
  layout->italic_synthetic = italic && !(primary->style_flags & FT_STYLE_FLAG_ITALIC);
  // Upright text is drawn with the glyphs as they are loaded to be measured
  // (text is mostly measured before it is drawn, or drawn right after).
  const bool upright = !layout->italic_synthetic && font.log.lfEscapement % 3600 == 0;
  // Characters the face lacks come from the CJK faces, as Windows links fonts;
  // they are looked for only when a character needs them.
  for (char32_t c : text) {
    Glyph g{primary, FT_Get_Char_Index(primary, c), 0};
    for (const char* name : kLinkedFaces) {
      if (g.index != 0) break;
      FT_Face f = engine.Resolve(name, false, false);
      if (f == nullptr) break;
      if (FT_UInt i = FT_Get_Char_Index(f, c); i != 0) g = Glyph{f, i, 0};
    }
    const std::optional<int> advance = GlyphCache::Get().Advance(
        GlyphKey{g.face, g.index, layout->size_x, layout->size_y, kUpright, layout->bold_synthetic},
        upright);
    if (!advance) continue;
    g.advance = *advance;
    layout->width += g.advance;
    layout->glyphs.push_back(g);
  }
  return true;
}

using Direction = TextDirection;

std::int64_t RoundHalfAway(double v) {
  v = std::clamp(v, -kFar, kFar);
  return static_cast<std::int64_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

LONG SaturateToLong(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

struct ScreenPoint {
  double x, y;
};
struct PixelPoint {
  std::int64_t x, y;
};
struct Box64 {
  std::int64_t left, top, right, bottom;
};

// Screen point of text-space (u along the baseline, w downwards from it).
// Offsets from the reference point are rounded before the point is added,
// so that text moved by whole pixels sets the same pixels moved with it.
struct Frame {
  PixelPoint ref;
  double du, dw;  // the alignment's offset, in text space
  Direction d;
  ScreenPoint Offset(double u, double w) const {
    u += du, w += dw;
    return {u * d.c + w * d.s, -u * d.s + w * d.c};
  }
  PixelPoint At(double u, double w) const {
    const ScreenPoint p = Offset(u, w);
    return {ref.x + RoundHalfAway(p.x), ref.y + RoundHalfAway(p.y)};
  }
};

Frame FrameFor(const HDC__& dc, const FontObject& font, const Layout& layout, POINT ref) {
  const UINT align = dc.text_align;
  double du = 0, dw = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    du = static_cast<double>(-(layout.width / 2));
  else if (align & TA_RIGHT)
    du = static_cast<double>(-layout.width);
  if ((align & TA_BASELINE) == TA_BASELINE)
    dw = 0;
  else if (align & TA_BOTTOM)
    dw = -layout.descent;
  else
    dw = layout.ascent;
  return Frame{{ref.x, ref.y}, du, dw, TextDirectionOf(font.log.lfEscapement)};
}

// A monochrome bitmap placed with its top-left corner at (left, top) on the
// surface: sets the pixels of columns [column, column + width) and rows
// [row, row + rows) of it that are set.
struct Bits {
  const unsigned char* bits;
  int pitch;
  std::int64_t left, top;
};

void SetBits(Surface& surface, const ClipMask* clip, const Bits& b, std::int64_t column,
             std::int64_t row, std::int64_t width, std::int64_t rows, std::uint32_t pixel) {
  for (std::int64_t r = row; r < row + rows; ++r) {
    const unsigned char* line = b.bits + static_cast<std::size_t>(r) * b.pitch;
    const int y = static_cast<int>(b.top + r);
    for (std::int64_t c = column; c < column + width; ++c) {
      if (!(line[c >> 3] & (0x80 >> (c & 7)))) continue;
      const int x = static_cast<int>(b.left + c);
      if (!ClipAllows(clip, x, y)) continue;
      surface.Write(x, y,
                    (pixel & surface.color_bits()) | (surface.Read(x, y) & ~surface.color_bits()));
    }
  }
}

// Rows and columns rendered beyond the part of a large glyph on the
// surface: the renderer treats the pixels on a bitmap's edges apart (a
// thin stem's missing pixel goes to the inside one), so the part that is
// kept lies well inside what is rendered.
constexpr std::int64_t kGlyphMargin = 8;

// Sets every pixel of the glyph whose centre it covers, those of the glyph
// rendered whole, whatever part of it the surface holds: a kept glyph is
// copied from its kept rendering; a larger one is rendered over its part
// on the surface and a margin around it, so that a glyph far off the
// surface or far larger than it costs next to nothing.
void DrawGlyph(Surface& surface, const ClipMask* clip, const Glyph& g, const Layout& layout,
               const Frame& frame, double u, std::uint32_t pixel) {
  const double shear = layout.italic_synthetic ? kItalicShear : 0;
  GlyphKey key{g.face, g.index, layout.size_x, layout.size_y, {}, layout.bold_synthetic};
  // Rotation (FreeType's y points up) after the slant.
  key.matrix.xx = static_cast<FT_Fixed>(std::lround(frame.d.c * 65536));
  key.matrix.xy = static_cast<FT_Fixed>(std::lround((frame.d.c * shear - frame.d.s) * 65536));
  key.matrix.yx = static_cast<FT_Fixed>(std::lround(frame.d.s * 65536));
  key.matrix.yy = static_cast<FT_Fixed>(std::lround((frame.d.s * shear + frame.d.c) * 65536));
  GlyphCache& cache = GlyphCache::Get();
  bool in_slot = false;
  const RenderedGlyph* glyph = cache.Render(key, &in_slot);
  if (glyph == nullptr) return;

  // The outline's pixel box (its y axis points up from the pen), and the
  // part of it on the surface.
  const PixelPoint pen = frame.At(u, 0);
  const Box64 box{pen.x + glyph->left, pen.y - glyph->top, pen.x + glyph->right,
                  pen.y - glyph->bottom};
  const Box64 on{std::max<std::int64_t>(box.left, 0), std::max<std::int64_t>(box.top, 0),
                 std::min<std::int64_t>(box.right, surface.width()),
                 std::min<std::int64_t>(box.bottom, surface.height())};
  if (on.left >= on.right || on.top >= on.bottom) return;
  if (glyph->Kept()) {
    SetBits(surface, clip, Bits{glyph->bits.data(), glyph->pitch, box.left, box.top},
            on.left - box.left, on.top - box.top, on.right - on.left, on.bottom - on.top, pixel);
    return;
  }
  if (!in_slot && !cache.Load(key)) return;

  // Render that window alone: the outline moves so that the window's
  // bottom-left corner is its origin.
  const Box64 window{
      std::max(box.left, on.left - kGlyphMargin), std::max(box.top, on.top - kGlyphMargin),
      std::min(box.right, on.right + kGlyphMargin), std::min(box.bottom, on.bottom + kGlyphMargin)};
  FT_Outline& outline = g.face->glyph->outline;
  FT_Bitmap bm{};
  bm.width = static_cast<unsigned>(window.right - window.left);
  bm.rows = static_cast<unsigned>(window.bottom - window.top);
  bm.pitch = static_cast<int>((bm.width + 7) / 8);
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  bm.num_grays = 2;
  std::vector<unsigned char> bits(static_cast<std::size_t>(bm.pitch) * bm.rows, 0);
  bm.buffer = bits.data();
  FT_Outline_Translate(&outline, static_cast<FT_Pos>((pen.x - window.left) * 64),
                       static_cast<FT_Pos>((window.bottom - pen.y) * 64));
  if (FT_Outline_Get_Bitmap(FontEngine::Get().library(), &outline, &bm) != 0) return;
  SetBits(surface, clip, Bits{bm.buffer, bm.pitch, window.left, window.top}, on.left - window.left,
          on.top - window.top, on.right - on.left, on.bottom - on.top, pixel);
}

// The part of a convex polygon within [-limit, limit] on both axes (one
// half-plane at a time).
std::vector<ScreenPoint> ClipToSquare(std::vector<ScreenPoint> polygon, double limit) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<ScreenPoint> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const ScreenPoint& a = polygon[(i + polygon.size() - 1) % polygon.size()];
      const ScreenPoint& b = polygon[i];
      if (inside(b)) {
        if (!inside(a)) out.push_back(cross(a, b));
        out.push_back(b);
      } else if (inside(a)) {
        out.push_back(cross(a, b));
      }
    }
    polygon = std::move(out);
  };
  for (double bound : {-limit, limit}) {
    const bool low = bound < 0;
    clip([&](ScreenPoint p) { return low ? p.x >= bound : p.x <= bound; },
         [&](ScreenPoint a, ScreenPoint b) {
           return ScreenPoint{bound, a.y + (b.y - a.y) * (bound - a.x) / (b.x - a.x)};
         });
    clip([&](ScreenPoint p) { return low ? p.y >= bound : p.y <= bound; },
         [&](ScreenPoint a, ScreenPoint b) {
           return ScreenPoint{a.x + (b.x - a.x) * (bound - a.y) / (b.y - a.y), bound};
         });
  }
  return polygon;
}

void FillCell(Surface& surface, const ClipMask* clip, const Layout& layout, const Frame& frame,
              std::uint32_t pixel) {
  const double width = static_cast<double>(layout.width);
  // Cut to what integers can hold; a cell that reaches that far is cut well
  // off the surface, so what it covers on the surface stays the same.
  auto corner = [&frame](double u, double w) {
    const PixelPoint p = frame.At(u, w);
    return ScreenPoint{static_cast<double>(p.x), static_cast<double>(p.y)};
  };
  const std::vector<ScreenPoint> exact =
      ClipToSquare({corner(0, -layout.ascent), corner(width, -layout.ascent),
                    corner(width, layout.descent), corner(0, layout.descent)},
                   0x1p30);
  std::vector<POINT> cell;
  for (const ScreenPoint& p : exact)
    cell.push_back(
        POINT{static_cast<LONG>(RoundHalfAway(p.x)), static_cast<LONG>(RoundHalfAway(p.y))});
  PolygonSpans(std::span(&cell, 1), surface.bounds(), [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (ClipAllows(clip, x, y))
        surface.Write(
            x, y, (pixel & surface.color_bits()) | (surface.Read(x, y) & ~surface.color_bits()));
  });
}

const FontObject* SelectedFont(const HDC__& dc) {
  const FontObject* font = FindFont(dc.font);
  return font ? font : StockFont();
}

}  // namespace
}  // namespace platform::detail

using namespace platform::detail;

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                 DWORD clip_precision, DWORD quality, DWORD pitch_and_family, const char* face) {
  if (weight < 0 || weight > 1000) return nullptr;
  auto font = std::make_unique<FontObject>();
  font->face = face ? face : "";
  if (font->face.empty())
    font->face = (pitch_and_family & 0xF0) == FF_MODERN ? "Courier New" : "Arial";
  LOGFONT& log = font->log;
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = italic ? 1 : 0;
  log.lfUnderline = underline ? 1 : 0;   // kept, not drawn
  log.lfStrikeOut = strike_out ? 1 : 0;  // kept, not drawn
  log.lfCharSet = static_cast<BYTE>(charset);
  log.lfOutPrecision = static_cast<BYTE>(out_precision);
  log.lfClipPrecision = static_cast<BYTE>(clip_precision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  CopyFaceName(font->face, log.lfFaceName);
  FontObject* raw = font.get();
  AddObject(std::move(font));
  return raw;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int bytes) {
  HDC__* d = FindDC(dc);
  if (d == nullptr || bytes < 0 || (text == nullptr && bytes > 0)) return FALSE;
  const std::string_view utf8(text ? text : "", static_cast<std::size_t>(bytes));
  const bool update_cp = d->text_align & TA_UPDATECP;
  const POINT ref = update_cp ? d->position : POINT{x, y};
  Record(*d, "TextOut", {ref.x, ref.y}, std::string(utf8));
  if (d->path_state == HDC__::PathState::kOpen)
    return FALSE;  // glyph outlines in paths: not needed
  const FontObject& font = *SelectedFont(*d);
  std::lock_guard lock(FontEngine::Get().mutex());
  Layout layout;
  if (!LayOut(font, DecodeUtf8(utf8), &layout)) return FALSE;
  const Frame frame = FrameFor(*d, font, layout, ref);
  if (update_cp) {
    const double width = static_cast<double>(layout.width);
    d->position = POINT{SaturateToLong(ref.x + RoundHalfAway(width * frame.d.c)),
                        SaturateToLong(ref.y - RoundHalfAway(width * frame.d.s))};
  }
  Surface* surface = TargetSurface(*d);
  if (surface == nullptr) return TRUE;
  const ClipMask* clip = ClipOf(*d, *surface);
  if (d->bk_mode == OPAQUE)
    FillCell(*surface, clip, layout, frame, surface->PixelFromColor(d->bk_color));
  const std::uint32_t ink = surface->PixelFromColor(d->text_color);
  std::int64_t u = 0;
  for (const Glyph& g : layout.glyphs) {
    DrawGlyph(*surface, clip, g, layout, frame, static_cast<double>(u), ink);
    u += g.advance;
  }
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int bytes, SIZE* size) {
  HDC__* d = FindDC(dc);
  if (d == nullptr || size == nullptr || bytes < 0 || (text == nullptr && bytes > 0)) return FALSE;
  std::lock_guard lock(FontEngine::Get().mutex());
  Layout layout;
  if (!LayOut(*SelectedFont(*d), DecodeUtf8(std::string_view(text ? text : "", bytes)), &layout))
    return FALSE;
  *size = SIZE{SaturateToLong(layout.width),
               SaturateToLong(std::int64_t{layout.ascent} + layout.descent)};
  return TRUE;
}
