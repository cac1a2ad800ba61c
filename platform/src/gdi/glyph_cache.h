#pragma once
// What text out works out per glyph, kept for the next call: the rulers,
// lists and grids draw the same few characters at the same sizes on every
// paint, and hinting a glyph (FreeType runs the face's size program first)
// costs far more than drawing it. Callers hold the font engine's mutex.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace platform::detail {

// A glyph drawn at one size and transform.
inline constexpr FT_Matrix kUpright{0x10000, 0, 0, 0x10000};
struct GlyphKey {
  FT_Face face;
  FT_UInt index;
  FT_F26Dot6 size_x, size_y;
  FT_Matrix matrix;  // rotation after slant; identity for upright text
  bool embolden;
  auto Tie() const {
    return std::tie(face, index, size_x, size_y, matrix.xx, matrix.xy, matrix.yx, matrix.yy,
                    embolden);
  }
  bool operator<(const GlyphKey& other) const { return Tie() < other.Tie(); }
};

// A glyph's outline box in whole pixels from its pen position (y up, as
// FreeType has it) and, when small enough to keep, the glyph rendered over
// exactly that box: the same bits as a render of the box on a surface, since
// the outline then sits at the same place within the bitmap.
struct RenderedGlyph {
  std::int64_t left = 0, right = 0, bottom = 0, top = 0;
  int pitch = 0;
  std::vector<unsigned char> bits;  // empty when not kept
  bool Kept() const { return !bits.empty(); }
};

class GlyphCache {
 public:
  static GlyphCache& Get();

  // The advance in whole pixels of the key's glyph drawn upright; nullopt
  // when it does not load. With `keep_rendering`, a glyph it loads is also
  // rendered and kept for the key as Render keeps it, so that upright text is
  // not hinted once to be measured and again to be drawn (the key's matrix
  // must then be the identity).
  std::optional<int> Advance(const GlyphKey& key, bool keep_rendering);

  // Loads the glyph with the key's size and transform into the face's slot
  // (emboldened when the key asks); false when it does not load as an outline.
  bool Load(const GlyphKey& key);

  // The glyph's box and, when kept, its rendering; null when it does not
  // load as an outline. Only a glyph not met before is loaded, and then
  // `loaded_now` is set and its outline is left in the face's slot.
  const RenderedGlyph* Render(const GlyphKey& key, bool* loaded_now);

 private:
  GlyphCache() = default;
  // Forgets everything once the cache has grown past its bounds.
  void MakeRoom();
  // The box and, if small enough, the rendering of the outline in the slot.
  RenderedGlyph Keep(FT_Outline& outline);

  std::map<std::tuple<FT_Face, FT_UInt, FT_F26Dot6, FT_F26Dot6>, std::optional<int>> advances_;
  std::map<GlyphKey, std::optional<RenderedGlyph>> rendered_;
  std::size_t bytes_ = 0;
};

// Whole pixels below and above a 26.6 value.
std::int64_t FloorPixel(FT_Pos v);
std::int64_t CeilPixel(FT_Pos v);

}  // namespace platform::detail
