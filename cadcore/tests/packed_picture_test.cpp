// A picture kept packed gives back its packed bitmap byte for byte, written
// out a chunk at a time or made again as a picture, whatever runs its rows
// hold: runs longer than one control byte covers, runs of two, bytes that
// never repeat, rows whose padding ends a run, one pixel. A picture whose
// rows do not shrink as runs is kept as it is.
#include "cadcore/entities/packed_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::vector<std::uint8_t> bitmap_of(CxImage const& picture) {
  auto const* p = static_cast<std::uint8_t const*>(picture.GetDIB());
  return p != nullptr ? std::vector<std::uint8_t>(p, p + picture.GetSize())
                      : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> written(Packed_Picture const& kept, int* chunks = nullptr) {
  std::vector<std::uint8_t> out;
  kept.write([&](std::span<std::uint8_t const> chunk) {
    out.insert(out.end(), chunk.begin(), chunk.end());
    if (chunks != nullptr) ++*chunks;
  });
  return out;
}

// The same pseudo-random numbers on every run.
struct Scatter {
  std::uint32_t state;
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

TEST(PackedPicture, GivesBackThePackedBitmapByteForByte) {
  struct Case {
    char const* what;
    int bpp, width, height;
    std::function<void(CxImage&)> paint;
    bool shrinks;
  };
  Case const cases[] = {
      {"blank, 1 bit", 1, 1000, 300, [](CxImage&) {}, true},
      {"bars, 1 bit, rows padded", 1, 333, 77,
       [](CxImage& p) {
         for (long y = 10; y < 60; ++y)
           for (long x = 17; x < 250; ++x)
             if (x < 90 || x > 140) p.SetPixelIndex(x, y, 0);
       },
       true},
      {"noise, 1 bit", 1, 256, 256,
       [](CxImage& p) {
         Scatter s{7};
         for (long y = 0; y < 256; ++y)
           for (long x = 0; x < 256; ++x) p.SetPixelIndex(x, y, s.next() & 1);
       },
       false},
      // A run of 300 equal bytes, then pairs, then bytes that never repeat.
      {"runs of every length, 8 bits", 8, 701, 9,
       [](CxImage& p) {
         for (long y = 0; y < 9; ++y)
           for (long x = 0; x < 701; ++x) {
             auto const v = x < 300 ? 7 : x < 500 ? (x / 2) % 251 : (x * 37 + y) % 256;
             p.SetPixelIndex(x, y, static_cast<BYTE>(v));
           }
       },
       true},
      {"one white pixel", 1, 1, 1, [](CxImage&) {}, false},
      {"24 bits with a resolution", 24, 120, 40,
       [](CxImage& p) {
         p.SetXDPI(300);
         p.SetYDPI(150);
         for (long y = 0; y < 40; ++y)
           for (long x = 60; x < 120; ++x) p.SetPixelColor(x, y, RGB(x, 2 * y, 30));
       },
       true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    CxImage picture(kPictureBmp);
    ASSERT_NE(picture.Create(c.width, c.height, c.bpp, kPictureBmp), nullptr);
    c.paint(picture);
    std::vector<std::uint8_t> const bitmap = bitmap_of(picture);
    Packed_Picture const kept{CxImage(picture)};
    ASSERT_TRUE(kept.valid());
    EXPECT_EQ(kept.width(), c.width);
    EXPECT_EQ(kept.height(), c.height);
    EXPECT_EQ(kept.bitmap_bytes(), bitmap.size());
    EXPECT_EQ(kept.kept_bytes() < bitmap.size(), c.shrinks) << kept.kept_bytes();
    EXPECT_EQ(written(kept), bitmap);

    CxImage back(kPictureJpg);
    ASSERT_TRUE(kept.unpack(back));
    EXPECT_EQ(bitmap_of(back), bitmap);
    EXPECT_EQ(back.GetXDPI(), picture.GetXDPI());
    EXPECT_EQ(back.GetType(), static_cast<DWORD>(kPictureBmp));
    EXPECT_EQ(back.GetPixelColor(c.width - 1, 0, false).rgbRed,
              picture.GetPixelColor(c.width - 1, 0, false).rgbRed);
  }
}

// Written out in chunks: a large picture needs no copy of itself to be saved.
TEST(PackedPicture, IsWrittenOutInChunks) {
  CxImage picture(kPictureBmp);
  ASSERT_NE(picture.Create(4000, 3000, 1, kPictureBmp), nullptr);
  for (long y = 0; y < 3000; y += 3) picture.SetPixelIndex(y, y, 0);
  std::vector<std::uint8_t> const bitmap = bitmap_of(picture);
  Packed_Picture const kept{std::move(picture)};
  int chunks = 0;
  EXPECT_EQ(written(kept, &chunks), bitmap);
  EXPECT_GT(chunks, 2);
}

TEST(PackedPicture, AnEmptyPictureKeepsNothing) {
  Packed_Picture const kept{CxImage()};
  EXPECT_FALSE(kept.valid());
  EXPECT_EQ(kept.bitmap_bytes(), 0u);
  EXPECT_TRUE(written(kept).empty());
  CxImage out(kPictureBmp);
  ASSERT_NE(out.Create(3, 3, 1, kPictureBmp), nullptr);
  std::vector<std::uint8_t> const before = bitmap_of(out);
  EXPECT_FALSE(kept.unpack(out));
  EXPECT_EQ(bitmap_of(out), before) << "left as it was";
}

}  // namespace
