#pragma once
// The exported colour toolkit: byte triples, packed RGBA words, a colour held
// as RGBA or as a palette index, palettes, and the two built-in 256-entry
// palettes (the system palette and the CAD colour-index palette). Entities
// carry plain 0x00BBGGRR values; this converts between colours and indices.
#include <cstdint>
#include <vector>

#include "cadcore/kernel/object.h"

class Dw_RGB {
 public:
  Dw_RGB() = default;
  // The low byte of each.
  Dw_RGB(int r, int g, int b);
  // Channels in 0..1, each byte truncate(channel × 255.99); values outside
  // are held to 0 and 255.
  Dw_RGB(float const& r, float const& g, float const& b);

  std::uint8_t r() const { return r_; }
  std::uint8_t g() const { return g_; }
  std::uint8_t b() const { return b_; }
  bool operator==(Dw_RGB const& o) const = default;

 private:
  std::uint8_t r_ = 0;
  std::uint8_t g_ = 0;
  std::uint8_t b_ = 0;
};
static_assert(sizeof(Dw_RGB) == 3);

// One word whose bytes from the lowest address are alpha, blue, green, red:
// the little-endian value 0xRRGGBBAA.
class Dw_RGBA32 {
 public:
  Dw_RGBA32() = default;
  Dw_RGBA32(int r, int g, int b, int a);
  // As Dw_RGB's channels, the alpha too.
  Dw_RGBA32(float const& r, float const& g, float const& b, float a);
  // Red, green and blue of the triple, alpha 255.
  Dw_RGBA32& operator=(Dw_RGB const& c);

  std::uint8_t r() const { return static_cast<std::uint8_t>(value_ >> 24); }
  std::uint8_t g() const { return static_cast<std::uint8_t>(value_ >> 16); }
  std::uint8_t b() const { return static_cast<std::uint8_t>(value_ >> 8); }
  std::uint8_t a() const { return static_cast<std::uint8_t>(value_); }
  std::uint32_t value() const { return value_; }
  bool operator==(Dw_RGBA32 const& o) const = default;

 private:
  std::uint32_t value_ = 0;
};
static_assert(sizeof(Dw_RGBA32) == 4);

// How Dw_Color::map_to_index finds an index.
enum Dw_Color_Map_Mode : std::int32_t {
  kColorMapNone = 0,
  kColorMapExact = 1,                // the cube index when that entry is the colour
  kColorMapCube = 2,                 // the cube index
  kColorMapExactOrClosestExact = 3,  // else the closest entry, when it is the colour
  kColorMapExactOrClosest = 4,       // else the closest entry
};
static_assert(sizeof(Dw_Color_Map_Mode) == 4);

class Dw_Color_Map;

class Dw_Color : public Dw_Attribute {
 public:
  // Opaque white, no index.
  Dw_Color() = default;
  Dw_Color(Dw_RGBA32 c, Dw_Color_Map_Mode mode);
  Dw_Color(int r, int g, int b, Dw_Color_Map_Mode mode);
  Dw_Color(int r, int g, int b, int a, Dw_Color_Map_Mode mode);
  // Entry `index` of the map; white when the map has no such entry.
  Dw_Color(long index, Dw_Color_Map const& map);
  // Stores the value only (nothing reads it); the colour stays white.
  explicit Dw_Color(long value) : value_(value) {}

  Dw_ID object_id() const override { return kColor; }

  void set(Dw_RGBA32 c, Dw_Color_Map_Mode mode);
  void set(int r, int g, int b, Dw_Color_Map_Mode mode);
  void set(int r, int g, int b, int a, Dw_Color_Map_Mode mode);
  // The index is stored; the colour becomes the map's entry when there is one.
  void set(long index, Dw_Color_Map const& map);

  Dw_RGBA32 rgba() const { return rgba_; }
  long index() const { return index_; }
  Dw_Color_Map_Mode mode() const { return mode_; }
  long value() const { return value_; }

  // Another colour of the same RGBA and index (the mode does not count).
  bool operator==(Dw_Attribute const& other) const;
  // Two colours: without it C++20 finds the reversed comparison as good.
  bool operator==(Dw_Color const& other) const {
    return *this == static_cast<Dw_Attribute const&>(other);
  }

  // Index of c in the map by the mode; -1 when the mode finds none. The
  // cube index of a colour is 36·l(r) + 6·l(g) + l(b), l(x) = 3x / 128.
  static int map_to_index(Dw_RGBA32 c, Dw_Color_Map_Mode mode, Dw_Color_Map const& map);

 private:
  long value_ = 0;
  Dw_RGBA32 rgba_{255, 255, 255, 255};
  long index_ = -1;
  Dw_Color_Map_Mode mode_ = kColorMapNone;
};

class Dw_Color_Map : public Dw_Attribute {
 public:
  // Stamps of the built-in palettes and of a cleared map; every other map
  // gets a stamp of its own when its entries are made or replaced.
  static constexpr long kBuiltInStamp = -1;
  static constexpr long kClearedStamp = -2;

  // The system palette.
  Dw_Color_Map() : Dw_Color_Map(38) {}
  // The system palette for k > 37, the colour-index palette otherwise.
  explicit Dw_Color_Map(int k);
  Dw_Color_Map(int n, Dw_RGBA32 const* entries);
  Dw_Color_Map(int n, Dw_RGB const* entries);
  Dw_Color_Map(Dw_Color_Map const& other);
  Dw_Color_Map& operator=(Dw_Color_Map const& other);

  Dw_ID object_id() const override { return kColorMap; }

  void clear();
  void set(int n, Dw_RGB const* entries);
  void set(int n, Dw_RGBA32 const* entries);

  int size() const { return static_cast<int>(entries_.size()); }
  long stamp() const { return stamp_; }
  Dw_RGBA32 const* map() const { return entries_.data(); }
  // Entry i, or opaque black past the end.
  Dw_RGBA32 map(unsigned char i) const;
  // The colour's own index when that entry is the colour, else the entry
  // nearest in RGBA (the first of equal ones); -1 for an empty map.
  int closest_index(Dw_Color const& c) const;

  // Another map of the same size with the same stamp or the same entries.
  bool operator==(Dw_Attribute const& other) const;
  // Two maps: without it C++20 finds the reversed comparison as good.
  bool operator==(Dw_Color_Map const& other) const {
    return *this == static_cast<Dw_Attribute const&>(other);
  }

 private:
  void take(int n, Dw_RGBA32 const* entries);
  void take(int n, Dw_RGB const* entries);

  long stamp_ = kBuiltInStamp;
  std::vector<Dw_RGBA32> entries_;
};

// The built-in palettes, 256 opaque entries each.
Dw_RGBA32 const* dw_system_palette();
Dw_RGBA32 const* dw_color_index_palette();
