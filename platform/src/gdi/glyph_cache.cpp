/*
 * Keeps two things for each glyph so that text drawn over and over is hinted only once: its
 * upright advance, and its monochrome rendering. Advances are keyed by face, glyph and size.
 * Renderings are keyed by the whole GlyphKey, transform and emboldening included. Load failures
 * are kept as nullopt so they are not retried. Advance and Render call MakeRoom before adding, and
 * it clears both maps at once when a bound is passed, so a pointer from Render lasts only until
 * such a clearing. Load leaves a transformed outline in the face's slot for callers that draw it
 * themselves.
 */
#include "glyph_cache.h"

#include FT_OUTLINE_H

#include "font_engine.h"

namespace platform::detail {
namespace {

// Larger glyphs are rendered for each call, over the part on the surface.
constexpr std::int64_t kMaxKeptPixels = 256 * 256;
// Past either, everything kept is forgotten: text in many sizes or at many
// angles would otherwise keep growing the cache.
constexpr std::size_t kMaxKeptBytes = 8u << 20;
constexpr std::size_t kMaxEntries = 16384;

// Hinted for one-bit output, and embedded bitmaps are skipped, so the slot is given an outline
// rather than a stored bitmap.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP;

}  // namespace

// Rounds toward minus infinity, which plain integer division does not do for negatives: 100 gives
// 1, -1 gives -1, -64 gives -1 and -65 gives -2.
std::int64_t FloorPixel(FT_Pos v) {
  return v >= 0 ? v / 64 : -((-v + 63) / 64);
}
// CeilPixel(65) is -FloorPixel(-65), which is 2; CeilPixel(64) is 1.
std::int64_t CeilPixel(FT_Pos v) {
  return -FloorPixel(-v);
}

GlyphCache& GlyphCache::Get() {
  static GlyphCache cache;
  return cache;
}

std::optional<int> GlyphCache::Advance(const GlyphKey& key, bool keep_rendering) {
  const auto size = std::make_tuple(key.face, key.index, key.size_x, key.size_y);
  if (auto it = advances_.find(size); it != advances_.end()) return it->second;
  MakeRoom();
  FT_Face face = key.face;
  // Clears any transform left on the face, so the advance is the upright one whatever matrix the
  // key holds.
  FT_Set_Transform(face, nullptr, nullptr);
  if (!SetFaceSize(face, key.size_x, key.size_y) || FT_Load_Glyph(face, key.index, kLoadFlags) != 0)
    return advances_[size] = std::nullopt;
  // Rounds 26.6 to the nearest pixel: an advance of 600 (9.375 px) gives (600 + 32) >> 6 = 9.
  const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  // Loaded without a transform is loaded with the identity one.
  if (keep_rendering && !rendered_.contains(key)) {
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      rendered_[key] = std::nullopt;
    } else {
      // Emboldened only after the advance is read, so bold text keeps the regular advance; the
      // strength is a 24th of the size, so a 16 px size (1024) uses 42 in 26.6 units.
      if (key.embolden) FT_Outline_Embolden(&face->glyph->outline, key.size_y / 24);
      rendered_[key] = Keep(face->glyph->outline);
    }
  }
  return advances_[size] = advance;
}

bool GlyphCache::Load(const GlyphKey& key) {
  // Copied because FT_Set_Transform takes a non-const matrix.
  FT_Matrix m = key.matrix;
  FT_Set_Transform(key.face, &m, nullptr);
  const bool loaded = SetFaceSize(key.face, key.size_x, key.size_y) &&
                      FT_Load_Glyph(key.face, key.index, kLoadFlags) == 0;
  // The transform is cleared again at once, so later loads of this face, Advance's among them,
  // come out upright.
  FT_Set_Transform(key.face, nullptr, nullptr);
  if (!loaded || key.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (key.embolden) FT_Outline_Embolden(&key.face->glyph->outline, key.size_y / 24);
  return true;
}

const RenderedGlyph* GlyphCache::Render(const GlyphKey& key, bool* loaded_now) {
  *loaded_now = false;
  // A cached failure gives null, and `loaded_now` stays false because nothing was loaded into the
  // slot for this key.
  if (auto it = rendered_.find(key); it != rendered_.end())
    return it->second ? &*it->second : nullptr;
  MakeRoom();
  if (!Load(key)) {
    rendered_[key] = std::nullopt;
    return nullptr;
  }
  *loaded_now = true;
  return &*(rendered_[key] = Keep(key.face->glyph->outline));
}

RenderedGlyph GlyphCache::Keep(FT_Outline& outline) {
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  RenderedGlyph glyph;
  glyph.left = FloorPixel(box.xMin);
  glyph.right = CeilPixel(box.xMax);
  glyph.bottom = FloorPixel(box.yMin);
  glyph.top = CeilPixel(box.yMax);
  const std::int64_t width = glyph.right - glyph.left, rows = glyph.top - glyph.bottom;
  // Empty boxes and boxes over 65536 pixels keep only the box, so Kept() is false for them.
  if (width <= 0 || rows <= 0 || width * rows > kMaxKeptPixels) return glyph;
  FT_Bitmap bm{};
  bm.width = static_cast<unsigned>(width);
  bm.rows = static_cast<unsigned>(rows);
  // One bit per pixel, with rows padded to whole bytes: a width of 13 takes 2 bytes per row.
  bm.pitch = static_cast<int>((bm.width + 7) / 8);
  bm.pixel_mode = FT_PIXEL_MODE_MONO;
  bm.num_grays = 2;
  std::vector<unsigned char> bits(static_cast<std::size_t>(bm.pitch) * bm.rows, 0);
  bm.buffer = bits.data();
  // Whole pixels only, so the outline goes back exactly where it was.
  const FT_Pos dx = static_cast<FT_Pos>(-glyph.left * 64);
  const FT_Pos dy = static_cast<FT_Pos>(-glyph.bottom * 64);
  FT_Outline_Translate(&outline, dx, dy);
  const bool drawn = FT_Outline_Get_Bitmap(FontEngine::Get().library(), &outline, &bm) == 0;
  // Moved back, so the slot's outline is left where Render's callers expect it.
  FT_Outline_Translate(&outline, -dx, -dy);
  if (drawn) {
    glyph.pitch = bm.pitch;
    glyph.bits = std::move(bits);
    // Only kept bits count toward kMaxKeptBytes; a failed render keeps the box and adds nothing.
    bytes_ += glyph.bits.size();
  }
  return glyph;
}

void GlyphCache::MakeRoom() {
  // Advances count only as entries; the byte total comes from renderings alone.
  if (bytes_ <= kMaxKeptBytes && rendered_.size() < kMaxEntries && advances_.size() < kMaxEntries)
    return;
  rendered_.clear();
  advances_.clear();
  bytes_ = 0;
}

}  // namespace platform::detail
