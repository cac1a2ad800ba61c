// The values of DXF files: numbers in the C locale, the colour palette
// against its rule, and texts turned into the program's code page.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "cnc/dxf/dxf_palette.h"
#include "dxf/dxf_strings.h"
#include "dxf/dxf_values.h"
#include "platform/text/text_codec.h"

namespace {

// Each text is read both as a real and as an integer. The cases show that a comma counts as a
// decimal point and parsing stops at the next one, so "1,000.5" gives 1. An out-of-range or
// non-finite real reads as 0, while its integer keeps the leading digits. An integer beyond int's
// range reads as 0, but int's own minimum is kept.
TEST(DxfValuesTest, NumbersReadTheSameInEveryLocale) {
  struct Case {
    const char* text;
    double real;
    int integer;
  };
  const Case cases[] = {
      {"1,5", 1.5, 1},     {"  -2.25", -2.25, -2}, {"+7", 7, 7},         {"3e2", 300, 3},
      {"12abc", 12, 12},   {"abc", 0, 0},          {"", 0, 0},           {"1e400", 0, 1},
      {"nan", 0, 0},       {"inf", 0, 0},          {"2147483648", 2147483648.0, 0},
      {"-2147483648", -2147483648.0, -2147483647 - 1}, {"1,000.5", 1.0, 1},
  };
  // A locale whose decimal point is a comma must not change a thing.
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // The text setlocale returns may be overwritten by the next call, so it is copied before the
  // locale is switched.
  const std::string saved = before != nullptr ? before : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const Case& c : cases) {
    EXPECT_EQ(DxfReal(c.text), c.real) << c.text;
    EXPECT_EQ(DxfInt(c.text), c.integer) << c.text;
  }
  // Restored so later tests in the process keep the locale they started with.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The palette's rule, computed here: named colours 0..9, the HSV wheel
// 10..249, greys 250..255, each channel times 255 truncated.
TEST(DxfValuesTest, ThePaletteFollowsItsRule) {
  // The small epsilon keeps a product meant to be whole from flooring one below when it lands a
  // hair under in floating point.
  auto byte = [](double v) { return static_cast<long>(std::floor(v * 255.0 + 1e-9)); };
  // Red goes in the low byte, then green, then blue.
  auto rgb = [&](double r, double g, double b) { return byte(r) | byte(g) << 8 | byte(b) << 16; };
  const double named[10][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},       {0, 1, 1},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {.5, .5, .5}, {.75, .75, .75}};
  for (int i = 0; i < 256; ++i) {
    long want = 0;
    if (i < 10) {
      want = rgb(named[i][0], named[i][1], named[i][2]);
    } else if (i < 250) {
      // Worked example: for i = 21, i - 10 = 11 gives h 1, v 0 and s 1, so value is 1.0 and low is
      // 0.5. Hue is 0.25 and f is 0.25, so up is 0.625. Row 0 of the table then gives (1, 0.625,
      // 0.5), as checked below.
      const int h = (i - 10) / 10, v = ((i - 10) % 10) / 2, s = (i - 10) % 2;
      const double value = std::array{1.0, 0.65, 0.5, 0.3, 0.15}[static_cast<std::size_t>(v)];
      const double low = value * (s == 0 ? 0.0 : 0.5);
      // h runs 0..23, each step a quarter of one sixth.
      const double hue = 15.0 * h / 60.0;  // sixths of the wheel
      const double f = hue - std::floor(hue);
      const double up = low + (value - low) * f, down = value - (value - low) * f;
      const double table[6][3] = {{value, up, low}, {down, value, low}, {low, value, up},
                                  {low, down, value}, {up, low, value}, {value, low, down}};
      const auto& c = table[static_cast<int>(std::floor(hue))];
      want = rgb(c[0], c[1], c[2]);
    } else {
      // Steps of 0.134 from 0.33 reach 1.0 at colour 255.
      const double g = 0.33 + 0.134 * (i - 250);
      want = rgb(g, g, g);
    }
    EXPECT_EQ(DxfAciColour(i), want) << "colour " << i;
  }
  EXPECT_EQ(DxfAciColour(21), rgb(1, 0.625, 0.5));
  // Indices outside 0..255 fall back to colour 7.
  EXPECT_EQ(DxfAciColour(-1), DxfAciColour(7));
  EXPECT_EQ(DxfAciColour(256), DxfAciColour(7));
  // The round trip must reach a palette entry of the same colour, not necessarily the same index.
  for (int i = 1; i < 256; ++i) {
    if (i == 7) continue;
    const int back = DxfNearestAci(DxfAciColour(i));
    EXPECT_EQ(DxfAciColour(back), DxfAciColour(i)) << "colour " << i << " comes back";
  }
  // Black and white both come back as 7.
  EXPECT_EQ(DxfNearestAci(0x000000), 7);
  EXPECT_EQ(DxfNearestAci(0xFFFFFF), 7);
  EXPECT_EQ(DxfNearestAci(0x0000FE), 1);
}

// The program's code page is set to 936 here and restored at the end.
TEST(DxfValuesTest, TextsReachTheKernelInTheProgramCodePage) {
  const int code_page = platform::ProgramCodePage();
  platform::SetProgramCodePage(936);
  const std::string gbk_zhong = "\xD6\xD0";  // 中 in GBK
  struct Case {
    const char* name;
    const char* version;
    const char* code_page;
    std::string bytes;
    std::string kernel;
  };
  const Case cases[] = {
      {"UTF-8 of a newer file", "AC1021", "ANSI_1252", "\xE4\xB8\xAD", gbk_zhong},
      {"a character GBK lacks", "AC1024", "", "a\xE0\xB8\x81", "a\\U+0E01"},
      {"bytes that are no UTF-8", "AC1027", "", "\xFF", "\\U+FFFD"},
      {"GBK of an older file", "AC1015", "ANSI_936", gbk_zhong, gbk_zhong},
      {"western bytes of an older file", "AC1015", "ANSI_1252", "caf\xE9", "caf\xA8\xA6"},
      {"no code page named", "AC1015", "", "\xD6\xD0", gbk_zhong},
      {"plain ASCII", "AC1021", "", "txt.shx", "txt.shx"},
  };
  // Each case gets a fresh decoder, so no version or code page carries over. Newer versions read
  // UTF-8 whatever page is named. Characters the program page lacks become \U+ escapes.
  for (const Case& c : cases) {
    DxfStringDecoder d;
    d.SetVersion(c.version);
    d.SetCodePage(c.code_page);
    EXPECT_EQ(d.ToKernel(c.bytes), c.kernel) << c.name;
  }
  platform::SetProgramCodePage(code_page);
}

}  // namespace
