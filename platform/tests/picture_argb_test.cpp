// A picture's pixels read a row at a time: the same colours and alpha as
// reading them one by one, top row first, whatever the depth and row padding.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/picture/picture.h"

namespace {

// Packs the pixel as alpha in the top byte, then red, green and blue, taking alpha from
// rgbReserved; it is the order the test expects each ArgbPixels value to have.
std::uint32_t OnePixel(const CxImage& picture, long x, long y) {
  const RGBQUAD c = picture.GetPixelColor(x, y, true);
  return (std::uint32_t{c.rgbReserved} << 24) | (std::uint32_t{c.rgbRed} << 16) |
         (std::uint32_t{c.rgbGreen} << 8) | c.rgbBlue;
}

// The widths fill no row exactly at 1 or 4 bits, and at 24 bits most rows are not a multiple of 4
// bytes. For example, 11 pixels at 4 bits take 5.5 bytes and 5 pixels at 24 bits take 15, so the
// padding after each row must be skipped.
TEST(PictureArgb, RowsMatchThePixelsReadOneByOne) {
  struct Case {
    DWORD width, height, bpp;
    bool alpha;
  } const cases[] = {
      {5, 3, 24, false}, {7, 4, 24, true}, {9, 2, 8, false},  {3, 5, 8, true},
      {11, 3, 4, false}, {13, 2, 4, true}, {17, 3, 1, false}, {1, 1, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height << " " << k.bpp << " bits"
                                      << (k.alpha ? " alpha" : ""));
    CxImage picture;
    ASSERT_NE(picture.Create(k.width, k.height, k.bpp), nullptr);
    // The palette has 2^bpp entries for indexed depths (256, 16 or 2). At 24 bits it is 0, so
    // there is no palette and the modulo below is never reached with a zero divisor.
    const int colours = k.bpp <= 8 ? 1 << k.bpp : 0;
    for (int i = 0; i < colours; ++i)
      picture.SetPaletteColor(static_cast<BYTE>(i),
                              RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i),
                                      static_cast<BYTE>(i * 3 + 1), 0});
    // The alpha channel is created before any pixel is drawn, so that AlphaSet has a channel to
    // write into.
    if (k.alpha) {
      ASSERT_TRUE(picture.AlphaCreate());
    }
    for (long y = 0; y < static_cast<long>(k.height); ++y)
      for (long x = 0; x < static_cast<long>(k.width); ++x) {
        // n differs from pixel to pixel, and the BYTE casts wrap it mod 256. For example, x 2 and
        // y 1 give n 65, so blue 65, green 325→69, red 715→203 and alpha 845→77. At 4 bits the
        // index is 65 % 16 = 1.
        const int n = static_cast<int>(y * 31 + x * 17);
        if (k.bpp == 24)
          picture.SetPixelColor(x, y,
                                RGBQUAD{static_cast<BYTE>(n), static_cast<BYTE>(n * 5),
                                        static_cast<BYTE>(n * 11), 0});
        else
          picture.SetPixelIndex(x, y, static_cast<BYTE>(n % colours));
        if (k.alpha) picture.AlphaSet(x, y, static_cast<BYTE>(n * 13));
      }
    // One value per pixel with no row padding, so the size must be exactly width × height.
    const std::vector<std::uint32_t> rows = picture.ArgbPixels();
    ASSERT_EQ(rows.size(), std::size_t{k.width} * k.height);
    // Row y of the result is the picture's row height-1-y, because the result starts at the top
    // row while y in GetPixelColor counts up from the bottom.
    for (long y = 0; y < static_cast<long>(k.height); ++y)
      for (long x = 0; x < static_cast<long>(k.width); ++x)
        ASSERT_EQ(rows[static_cast<std::size_t>(y) * k.width + x],
                  OnePixel(picture, x, static_cast<long>(k.height) - 1 - y))
            << x << "," << y;
  }
  // A picture that was never created yields an empty vector rather than failing.
  EXPECT_TRUE(CxImage().ArgbPixels().empty());
}

// A 3 × 2 RGBA PNG is written with libpng's simplified API, then decoded here. Each ARGB value
// must equal its source bytes repacked from R, G, B, A order into A, R, G, B order, with pixels
// taken top row first.
TEST(PictureArgb, APngWithAlphaKeepsColourAndAlphaOfEachPixel) {
  // 3 x 2, odd width so that the rows are padded; RGBA bytes.
  const std::vector<std::uint8_t> rgba = {
      255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
      10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,
  };
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  // A first call with a null buffer only stores the byte count needed in size. The second call
  // writes into a buffer of that size. A row stride of 0 lets libpng derive it from the width.
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  std::vector<std::uint8_t> file(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr));

  CxImage picture;
  ASSERT_TRUE(picture.Decode(file.data(), size, kPicturePng));
  const std::vector<std::uint32_t> argb = picture.ArgbPixels();
  ASSERT_EQ(argb.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::uint32_t want = (std::uint32_t{rgba[i * 4 + 3]} << 24) |
                               (std::uint32_t{rgba[i * 4]} << 16) |
                               (std::uint32_t{rgba[i * 4 + 1]} << 8) | rgba[i * 4 + 2];
    EXPECT_EQ(argb[i], want) << i;
  }
}

}  // namespace
