/*
 * Defines colour values. Byte triples and packed RGBA words are built from ints, keeping the low
 * byte, or from floats, scaled and clamped. A colour pairs an RGBA word with a palette index, and
 * palettes hold RGBA entries. A colour set from components gets index −1. A colour set from an
 * index takes that palette entry when the index is in range. map_to_index places a colour in a 6 ×
 * 6 × 6 cube and falls back to a nearest-entry search depending on the mode. Palettes carry stamps
 * so that maps of equal size can compare quickly.
 */
#include "cadcore/colour/color.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Keeps the lowest eight bits, so 256 becomes 0 and −1 becomes 255.
std::uint8_t low_byte(int v) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xFFu);
}

// truncate(channel × 255.99), held inside a byte (a channel that is not a
// number counts as 0).
std::uint8_t channel_byte(float channel) {
  // For example, 0.5 gives 127.995, stored as 127, and 1.0 stays 255.
  float const v = channel * 255.99f;
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// Stamps of maps whose entries were given by a caller: positive and never
// used twice, so that two such maps compare by their entries.
long next_stamp() {
  // The first stamp is 1. The atomic counter gives threads distinct stamps.
  static std::atomic<long> counter{0};
  return ++counter;
}

int cube_level(std::uint8_t x) {
  // Maps a byte to a level from 0 to 5. For example, 0 gives 0, 128 gives 3 and 255 gives 5.
  return 3 * x / 128;
}

int cube_index(Dw_RGBA32 c) {
  // Gives an index from 0 to 215. White gives 36·5 + 6·5 + 5 = 215.
  return 36 * cube_level(c.r()) + 6 * cube_level(c.g()) + cube_level(c.b());
}

}  // namespace

// ---- byte triples and words -----------------------------------------------------

Dw_RGB::Dw_RGB(int r, int g, int b) : r_(low_byte(r)), g_(low_byte(g)), b_(low_byte(b)) {}

Dw_RGB::Dw_RGB(float const& r, float const& g, float const& b)
    : r_(channel_byte(r)), g_(channel_byte(g)), b_(channel_byte(b)) {}

// Red goes in the top byte and alpha in the lowest.
Dw_RGBA32::Dw_RGBA32(int r, int g, int b, int a)
    : value_(static_cast<std::uint32_t>(low_byte(r)) << 24 |
             static_cast<std::uint32_t>(low_byte(g)) << 16 |
             static_cast<std::uint32_t>(low_byte(b)) << 8 | low_byte(a)) {}

Dw_RGBA32::Dw_RGBA32(float const& r, float const& g, float const& b, float a)
    : Dw_RGBA32(channel_byte(r), channel_byte(g), channel_byte(b), channel_byte(a)) {}

Dw_RGBA32& Dw_RGBA32::operator=(Dw_RGB const& c) {
  *this = Dw_RGBA32(c.r(), c.g(), c.b(), 255);
  return *this;
}

// ---- colours ----------------------------------------------------------------------

Dw_Color::Dw_Color(Dw_RGBA32 c, Dw_Color_Map_Mode mode) {
  set(c, mode);
}

Dw_Color::Dw_Color(int r, int g, int b, Dw_Color_Map_Mode mode) {
  set(r, g, b, mode);
}

Dw_Color::Dw_Color(int r, int g, int b, int a, Dw_Color_Map_Mode mode) {
  set(r, g, b, a, mode);
}

Dw_Color::Dw_Color(long index, Dw_Color_Map const& map) {
  set(index, map);
}

void Dw_Color::set(Dw_RGBA32 c, Dw_Color_Map_Mode mode) {
  rgba_ = c;
  mode_ = mode;
  // Index −1 marks a colour given by its components rather than by a palette entry.
  index_ = -1;
}

void Dw_Color::set(int r, int g, int b, Dw_Color_Map_Mode mode) {
  set(Dw_RGBA32(r, g, b, 255), mode);
}

void Dw_Color::set(int r, int g, int b, int a, Dw_Color_Map_Mode mode) {
  set(Dw_RGBA32(r, g, b, a), mode);
}

void Dw_Color::set(long index, Dw_Color_Map const& map) {
  index_ = index;
  // An index outside the map is still stored, but the previous RGBA value is kept.
  if (index >= 0 && index < map.size()) rgba_ = map.map()[index];
}

bool Dw_Color::operator==(Dw_Attribute const& other) const {
  if (other.object_id() != kColor) return false;
  auto const& o = static_cast<Dw_Color const&>(other);
  // Two colours are equal only when both the RGBA value and the index match. Any other attribute
  // kind is never equal.
  return rgba_ == o.rgba_ && index_ == o.index_;
}

// Exact accepts the cube index only if the map holds exactly c there. Cube returns the cube index
// unchecked. ExactOrClosestExact searches the whole map but accepts only an exact match.
// ExactOrClosest returns the nearest entry. Other modes give −1.
int Dw_Color::map_to_index(Dw_RGBA32 c, Dw_Color_Map_Mode mode, Dw_Color_Map const& map) {
  int const i = cube_index(c);
  bool const exact = i < map.size() && map.map()[i] == c;
  switch (mode) {
    case kColorMapExact:
      return exact ? i : -1;
    case kColorMapCube:
      return i;
    case kColorMapExactOrClosestExact: {
      if (exact) return i;
      // The colour is built with index −1, so closest_index does a full search instead of trusting
      // an index.
      int const j = map.closest_index(Dw_Color(c, kColorMapNone));
      return j >= 0 && map.map()[j] == c ? j : -1;
    }
    case kColorMapExactOrClosest:
      return exact ? i : map.closest_index(Dw_Color(c, kColorMapNone));
    default:
      return -1;
  }
}

// ---- palettes -----------------------------------------------------------------------

Dw_Color_Map::Dw_Color_Map(int k) {
  // Either palette supplies 256 entries.
  Dw_RGBA32 const* palette = k > 37 ? dw_system_palette() : dw_color_index_palette();
  entries_.assign(palette, palette + 256);
}

Dw_Color_Map::Dw_Color_Map(int n, Dw_RGBA32 const* entries) {
  take(n, entries);
}

Dw_Color_Map::Dw_Color_Map(int n, Dw_RGB const* entries) {
  take(n, entries);
}

Dw_Color_Map::Dw_Color_Map(Dw_Color_Map const& other)
    : Dw_Attribute(), stamp_(other.stamp_), entries_(other.entries_) {}

Dw_Color_Map& Dw_Color_Map::operator=(Dw_Color_Map const& other) {
  if (this != &other) {
    stamp_ = other.stamp_;
    entries_ = other.entries_;
  }
  return *this;
}

void Dw_Color_Map::take(int n, Dw_RGBA32 const* entries) {
  entries_.clear();
  if (n > 0 && entries != nullptr) entries_.assign(entries, entries + n);
  // Each take gets a fresh stamp, even for identical entries. Equality then falls back to
  // comparing the entries.
  stamp_ = next_stamp();
}

void Dw_Color_Map::take(int n, Dw_RGB const* entries) {
  entries_.clear();
  if (n > 0 && entries != nullptr) {
    entries_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) entries_[i] = entries[i];
  }
  stamp_ = next_stamp();
}

void Dw_Color_Map::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  stamp_ = kClearedStamp;
}

void Dw_Color_Map::set(int n, Dw_RGB const* entries) {
  take(n, entries);
}

void Dw_Color_Map::set(int n, Dw_RGBA32 const* entries) {
  take(n, entries);
}

Dw_RGBA32 Dw_Color_Map::map(unsigned char i) const {
  // An index past the entries gives opaque black.
  return i < entries_.size() ? entries_[i] : Dw_RGBA32(0, 0, 0, 255);
}

int Dw_Color_Map::closest_index(Dw_Color const& c) const {
  if (entries_.empty()) return -1;
  Dw_RGBA32 const want = c.rgba();
  // Shortcut when the colour's own index already points at a matching entry.
  if (c.index() >= 0 && c.index() < size() && entries_[c.index()] == want)
    return static_cast<int>(c.index());
  // Above the largest distance there is (4 · 255²), so some entry wins.
  long best = 0x80000;
  int found = -1;
  for (int i = 0; i < size(); ++i) {
    Dw_RGBA32 const e = entries_[i];
    auto sq = [](int d) { return static_cast<long>(d) * d; };
    long const d =
        sq(e.r() - want.r()) + sq(e.g() - want.g()) + sq(e.b() - want.b()) + sq(e.a() - want.a());
    // The distance must be strictly smaller, so on a tie the lower index wins.
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

bool Dw_Color_Map::operator==(Dw_Attribute const& other) const {
  if (other.object_id() != kColorMap) return false;
  auto const& o = static_cast<Dw_Color_Map const&>(other);
  if (o.size() != size()) return false;
  // After the size check, the maps are equal if the stamps match, if both are empty, or if the
  // entries match.
  return o.stamp_ == stamp_ || entries_.empty() || o.entries_ == entries_;
}
