// Colours, palettes and the mapping between colours and palette indices.
#include "cadcore/colour/color.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The golden palettes (tests/data/palettes.txt): system, then colour-index.
std::vector<Dw_RGBA32> golden_palettes() {
  std::ifstream in(std::string(QUELMARK_TEST_DATA) + "/palettes.txt");
  std::vector<Dw_RGBA32> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index = 0, r = 0, g = 0, b = 0, a = 0;
    fields >> index >> r >> g >> b >> a;
    out.emplace_back(r, g, b, a);
  }
  return out;
}

TEST(DwPalettes, MatchTheGoldenTables) {
  std::vector<Dw_RGBA32> const golden = golden_palettes();
  ASSERT_EQ(golden.size(), 512u);
  Dw_Color_Map const system;  // the default is the system palette
  Dw_Color_Map const cad(0);
  ASSERT_EQ(system.size(), 256);
  ASSERT_EQ(cad.size(), 256);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(system.map()[i], golden[i]) << "system " << i;
    EXPECT_EQ(cad.map()[i], golden[256 + i]) << "colour index " << i;
  }
  EXPECT_EQ(Dw_Color_Map(37).map()[20], Dw_RGBA32(255, 63, 0, 255));
  EXPECT_EQ(Dw_Color_Map(38).map()[20], Dw_RGBA32(0, 51, 204, 255));
  EXPECT_EQ(system.stamp(), Dw_Color_Map::kBuiltInStamp);
}

TEST(DwColorValues, ByteLayoutAndConversions) {
  Dw_RGBA32 const c(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(c.value(), 0x12345678u);
  unsigned char bytes[4];
  std::memcpy(bytes, &c, 4);
  EXPECT_EQ(bytes[0], 0x78);  // alpha, blue, green, red from the lowest address
  EXPECT_EQ(bytes[1], 0x56);
  EXPECT_EQ(bytes[3], 0x12);

  EXPECT_EQ(Dw_RGB(256 + 5, -1, 7), Dw_RGB(5, 255, 7));  // low bytes
  float const half = 0.5f, one = 1.0f, over = 2.0f, under = -1.0f;
  EXPECT_EQ(Dw_RGB(half, one, 0.0f), Dw_RGB(127, 255, 0));
  EXPECT_EQ(Dw_RGB(over, under, half), Dw_RGB(255, 0, 127));
  EXPECT_EQ(Dw_RGBA32(half, one, 0.0f, 0.25f), Dw_RGBA32(127, 255, 0, 63));

  Dw_RGBA32 w(1, 2, 3, 4);
  w = Dw_RGB(9, 8, 7);
  EXPECT_EQ(w, Dw_RGBA32(9, 8, 7, 255));
}

TEST(DwColor, IndexAndColourAndEquality) {
  Dw_Color const white;
  EXPECT_EQ(white.rgba(), Dw_RGBA32(255, 255, 255, 255));
  EXPECT_EQ(white.index(), -1);

  Dw_Color_Map const cad(0);
  Dw_Color red(1, cad);
  EXPECT_EQ(red.rgba(), Dw_RGBA32(255, 0, 0, 255));
  EXPECT_EQ(red.index(), 1);
  Dw_Color past(300, cad);  // no such entry: white, the index kept
  EXPECT_EQ(past.rgba(), white.rgba());
  EXPECT_EQ(past.index(), 300);
  Dw_Color negative(-5, cad);
  EXPECT_EQ(negative.rgba(), white.rgba());
  red.set(999, cad);  // the colour stays
  EXPECT_EQ(red.rgba(), Dw_RGBA32(255, 0, 0, 255));
  red.set(1, cad);

  EXPECT_TRUE(red == Dw_Color(1, cad));
  Dw_Color same_rgba(255, 0, 0, kColorMapCube);  // index -1
  EXPECT_FALSE(red == same_rgba);
  EXPECT_TRUE(same_rgba == Dw_Color(255, 0, 0, 255, kColorMapExact));  // mode not compared
  EXPECT_FALSE(red == static_cast<Dw_Attribute const&>(cad));
  EXPECT_EQ(Dw_Color(77L).value(), 77);
}

TEST(DwColor, MapToIndexByMode) {
  // A cube palette of its own: entry i is the colour of cube index i.
  std::vector<Dw_RGBA32> cube;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) cube.emplace_back(51 * i, 51 * j, 51 * k, 255);
  cube.emplace_back(10, 20, 30, 255);  // 216: off the cube
  Dw_Color_Map const map(static_cast<int>(cube.size()), cube.data());

  Dw_RGBA32 const on_cube(102, 255, 0, 255);  // levels 2, 5, 0: index 102
  Dw_RGBA32 const off(10, 20, 30, 255);
  Dw_RGBA32 const near(12, 20, 30, 255);
  struct Case {
    Dw_RGBA32 c;
    Dw_Color_Map_Mode mode;
    int want;
  } const cases[] = {
      {on_cube, kColorMapExact, 102},
      {off, kColorMapExact, -1},
      {Dw_RGBA32(255, 255, 255, 255), kColorMapCube, 215},
      {Dw_RGBA32(0, 0, 0, 255), kColorMapCube, 0},
      {Dw_RGBA32(127, 128, 0, 0), kColorMapCube, 6 * 3 + 36 * 2},
      {on_cube, kColorMapExactOrClosestExact, 102},
      {off, kColorMapExactOrClosestExact, 216},
      {near, kColorMapExactOrClosestExact, -1},
      {near, kColorMapExactOrClosest, 216},
      {on_cube, kColorMapExactOrClosest, 102},
      {on_cube, kColorMapNone, -1},
      {on_cube, static_cast<Dw_Color_Map_Mode>(5), -1},
  };
  for (auto const& c : cases)
    EXPECT_EQ(Dw_Color::map_to_index(c.c, c.mode, map), c.want)
        << std::hex << c.c.value() << " mode " << c.mode;
  // The system palette keeps its cube at 10..225: the bare cube index misses.
  EXPECT_EQ(Dw_Color::map_to_index(on_cube, kColorMapExact, Dw_Color_Map()), -1);
  EXPECT_EQ(Dw_Color::map_to_index(on_cube, kColorMapExactOrClosest, Dw_Color_Map()), 112);
}

TEST(DwColorMap, ClosestIndexAndEntries) {
  Dw_RGB const entries[] = {{0, 0, 0}, {200, 0, 0}, {10, 10, 10}, {200, 0, 0}};
  Dw_Color_Map const map(4, entries);
  EXPECT_EQ(map.map()[1], Dw_RGBA32(200, 0, 0, 255));
  EXPECT_EQ(map.map(255), Dw_RGBA32(0, 0, 0, 255));                     // past the end
  EXPECT_EQ(map.closest_index(Dw_Color(200, 0, 0, kColorMapNone)), 1);  // the lower of two
  EXPECT_EQ(map.closest_index(Dw_Color(8, 8, 8, kColorMapNone)), 2);
  EXPECT_EQ(map.closest_index(Dw_Color(3, map)), 3);  // its own index is the colour
  Dw_Color past(200, 0, 0, kColorMapNone);
  past.set(40, map);  // an index past the map: searched by distance
  EXPECT_EQ(map.closest_index(past), 1);
  EXPECT_EQ(Dw_Color_Map(0, entries).closest_index(past), -1);
}

TEST(DwColorMap, EqualityByStampSizeOrEntries) {
  Dw_RGB const a[] = {{1, 2, 3}, {4, 5, 6}};
  Dw_RGB const b[] = {{1, 2, 3}, {9, 9, 9}};
  Dw_Color_Map const ma(2, a), mb(2, b), ma2(2, a);
  EXPECT_NE(ma.stamp(), mb.stamp());
  EXPECT_FALSE(ma == mb);  // made from arrays: compared by entries
  EXPECT_TRUE(ma == ma2);
  EXPECT_FALSE(ma == Dw_Color_Map(1, a));

  Dw_Color_Map copy = mb;
  EXPECT_EQ(copy.stamp(), mb.stamp());
  EXPECT_TRUE(copy == mb);
  copy.set(2, a);  // new entries, a new stamp
  EXPECT_FALSE(copy == mb);
  EXPECT_TRUE(copy == ma);

  // The built-in palettes share their stamp, and equal stamps decide.
  EXPECT_TRUE(Dw_Color_Map(38) == Dw_Color_Map(0));

  Dw_Color_Map c1(2, a), c2(2, b);
  c1.clear();
  c2.clear();
  EXPECT_EQ(c1.size(), 0);
  EXPECT_EQ(c1.stamp(), Dw_Color_Map::kClearedStamp);
  EXPECT_TRUE(c1 == c2);
  EXPECT_FALSE(ma == static_cast<Dw_Attribute const&>(Dw_Color()));
}

}  // namespace
