// The work of the player's text: each glyph laid out and drawn, each one
// loaded the first time a font meets it (and every time once the play has
// met more glyphs than the layer keeps), and the pixels of the surface
// within a glyph's reach, which the glyph is rendered over.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "gdi/font_weight.h"
#include "gdi/text_direction.h"
#include "metafile_work.h"
#include "platform/gdi/gdi.h"

namespace {

// Looking a face up among the installed fonts, the first time a name (in
// that weight and slant) is drawn with: a fraction of a millisecond, the
// time of hundreds of thousands of pixels of a solid fill.
constexpr std::uint64_t kFaceLookupWork = std::uint64_t{1} << 19;
// Laying out and drawing a glyph the layer has kept.
constexpr std::uint64_t kGlyphWork = 2048;
// Loading a glyph (hinted at its size), before it is rendered; a glyph is
// loaded again to be laid out and drawn when the layer did not keep it.
constexpr std::uint64_t kGlyphLoadWork = 131072;
// Glyphs up to this many pixels are rendered once and kept; larger ones
// are loaded and rendered over their part of the surface on every draw.
constexpr std::uint64_t kKeptGlyphPixels = 256 * 256;
// A pixel a glyph is rendered over, and one of an opaque background.
constexpr std::uint64_t kGlyphPixelWork = 4;
constexpr std::uint64_t kCellPixelWork = 8;
// What the layer keeps at most, halved: other drawing keeps glyphs too.
constexpr std::uint64_t kKeptGlyphs = 8192;
constexpr std::uint64_t kKeptBytes = std::uint64_t{4} << 20;
// Larger fonts draw at this size.
constexpr double kLargestEm = 16384;

// The code points of UTF-8 text, each with its bytes.
template <class Fn>
void for_each_character(std::string_view utf8, Fn&& fn) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view bytes = utf8.substr(i, n);
    char32_t c = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < bytes.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
    fn(c, bytes);
    i += n;
  }
}

// The cell height a font of that height draws at, before it is measured.
double cell_guess(int height) {
  return std::min(std::fabs(double(height)) * 1.25 + 1, kLargestEm * 1.25);
}

std::uint64_t glyph_load_work(double cell) {
  const double pixels = std::min(cell * cell, double(kKeptGlyphPixels));
  return kGlyphLoadWork + 4 * static_cast<std::uint64_t>(pixels);
}

using Baseline = platform::detail::TextDirection;

// Pixels of the surface within a box of the text's own axes (u along the
// baseline, w downwards from it) placed at `origin`.
std::uint64_t text_pixels_on(double ox, double oy, Baseline d, double u0, double u1, double w0,
                             double w1, const RECT& s) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const double u : {u0, u1})
    for (const double w : {w0, w1}) {
      const double x = ox + u * d.c + w * d.s, y = oy - u * d.s + w * d.c;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  const double cols = std::min(x1 + 1, double(s.right)) - std::max(x0, double(s.left));
  const double rows = std::min(y1 + 1, double(s.bottom)) - std::max(y0, double(s.top));
  if (!(cols > 0) || !(rows > 0)) return 0;
  return static_cast<std::uint64_t>(std::ceil(cols)) * static_cast<std::uint64_t>(std::ceil(rows));
}

}  // namespace

void Metafile_Text_Work::select(const Font& font) {
  font_ = font;
  current_ = &loaded_.fonts[font];
}

bool Metafile_Text_Work::kept() const {
  return loaded_.glyphs <= kKeptGlyphs && loaded_.kept_bytes <= kKeptBytes;
}

std::uint64_t Metafile_Text_Work::loads(std::string_view utf8) {
  if (current_ == nullptr) select(font_);
  // The layer resolves a face by its name, weight and slant, once for all.
  const bool bold = IsBoldWeight(font_.weight);
  std::uint64_t work =
      loaded_.faces.emplace(font_.face, bold, font_.italic).second ? kFaceLookupWork : 0;
  const double cell = current_->cell > 0 ? current_->cell : cell_guess(font_.height);
  // A turned or slanted glyph is loaded once more to be drawn.
  const std::uint64_t each =
      glyph_load_work(cell) * (font_.italic || font_.escapement % 3600 != 0 ? 2 : 1);
  const auto glyph_bytes =
      static_cast<std::uint64_t>(std::min(cell * cell, double(kKeptGlyphPixels)) / 8 + 16);
  std::unordered_set<char32_t> fresh;
  for_each_character(utf8, [&](char32_t c, std::string_view) {
    if (!kept()) {
      work += each;
      return;
    }
    if (current_->advances.contains(c) || !fresh.insert(c).second) return;
    work += each;
    ++loaded_.glyphs;
    loaded_.kept_bytes += glyph_bytes;
  });
  return work;
}

std::uint64_t Metafile_Text_Work::drawing(HDC dc, POINT at, std::string_view utf8,
                                          const RECT& surface) {
  if (current_ == nullptr) select(font_);
  Measured& m = *current_;
  std::vector<int> advances;
  std::int64_t length = 0;
  for_each_character(utf8, [&](char32_t c, std::string_view bytes) {
    auto it = m.advances.find(c);
    if (it == m.advances.end()) {
      SIZE size{};
      if (!GetTextExtentPoint32(dc, bytes.data(), static_cast<int>(bytes.size()), &size))
        size = SIZE{};
      m.cell = std::max<int>(m.cell, size.cy);
      it = m.advances.emplace(c, std::max<int>(0, size.cx)).first;
    }
    advances.push_back(it->second);
    length += it->second;
  });
  if (m.cell <= 0) m.cell = static_cast<int>(cell_guess(font_.height));
  const double cell = m.cell;
  const UINT align = GetTextAlign(dc);
  double shift = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    shift = -static_cast<double>(length / 2);
  else if (align & TA_RIGHT)
    shift = -static_cast<double>(length);
  const Baseline d = platform::detail::TextDirectionOf(font_.escapement);
  // A glyph stays within half a cell of its advance and of its cell, which
  // lies above or below the baseline or across it, by the alignment.
  const double pad = cell / 2 + 1 + 2.0 * std::abs(font_.width);
  const double w0 = -1.5 * cell - 1, w1 = 1.5 * cell + 1;
  std::uint64_t work = advances.size() * kGlyphWork;
  if (GetBkMode(dc) == OPAQUE)
    work += text_pixels_on(at.x, at.y, d, shift, shift + double(length), -cell, cell, surface) *
            kCellPixelWork;
  double u = shift;
  for (const int advance : advances) {
    const std::uint64_t window =
        text_pixels_on(at.x, at.y, d, u - pad, u + advance + pad, w0, w1, surface);
    if (window > 0) {
      work += window * kGlyphPixelWork;
      if (cell * std::max<double>(cell, advance) > double(kKeptGlyphPixels))
        work += glyph_load_work(cell);
    }
    u += advance;
  }
  return work;
}
