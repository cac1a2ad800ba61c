/*
 * Checks system services of the platform layer: a clock behind GetSystemTime that a test can
 * override, a fixed answer from GetVersionEx, the Windows message-parameter and colour macros, PNG
 * dumps of a drawing surface, and the URL opener with its address check. Each test puts back any
 * global it replaces (the time override, the URL opener) and removes its temporary file, so later
 * tests see the default behaviour.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pixel_test_util.h"
#include "platform/base/win_types.h"
#include "platform/system/os_version.h"
#include "platform/system/system_time.h"
#include "platform/system/url_opener.h"

namespace {

TEST(PlatformSystemTime, OverrideIsAnsweredUntilCleared) {
  // Fields go in SYSTEMTIME order: year 2024, month 3, day of week 4, day 7, then 14:05:09.250;
  // only year, day and second are checked.
  const SYSTEMTIME fixed{2024, 3, 4, 7, 14, 5, 9, 250};
  platform::SetSystemTimeOverride(&fixed);
  SYSTEMTIME t{};
  GetSystemTime(&t);
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wDay, 7);
  EXPECT_EQ(t.wSecond, 9);
  // Clearing with nullptr returns to the real clock, whose value is unknown, so only plausible
  // ranges are checked.
  platform::SetSystemTimeOverride(nullptr);
  GetSystemTime(&t);
  EXPECT_GE(t.wYear, 2024);
  EXPECT_TRUE(t.wMonth >= 1 && t.wMonth <= 12);
  EXPECT_TRUE(t.wDay >= 1 && t.wDay <= 31);
  EXPECT_LE(t.wDayOfWeek, 6);
  EXPECT_LE(t.wHour, 23);
  EXPECT_LE(t.wMilliseconds, 999);
}

TEST(PlatformOsVersion, AnswersAFixedNtVersionWhenAskedProperly) {
  OSVERSIONINFO info{};
  EXPECT_FALSE(GetVersionEx(&info));  // size field not set
  EXPECT_FALSE(GetVersionEx(nullptr));
  // GetVersionEx answers only once the size field matches the structure.
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionEx(&info));
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
}

TEST(PlatformTypes, MessageParametersUnpackSigned) {
  // MAKELPARAM packs -5 into the low word as 0xFFFB; GET_X_LPARAM must sign-extend it back to -5
  // rather than read 65531.
  const LPARAM lp = MAKELPARAM(-5, 300);
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 300);
  // WHEEL_DELTA is 120, so the high word holds -120 and must come back negative.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -WHEEL_DELTA)), -120);
  // RGB puts red in the low byte: 0x12, 0x34, 0x56 become 0x563412.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(PlatformSurfaceDump, PngHoldsTheSurfacePixels) {
  platform::testing::DibSurface s(5, 3, 8);
  SetPixel(s.dc(), 1, 0, platform::testing::kRed);
  SetPixel(s.dc(), 4, 2, platform::testing::kBlue);
  const auto file = std::filesystem::temp_directory_path() / "platform_surface_dump_test.png";
  ASSERT_TRUE(platform::WritePng(file, s.dc()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  // Asking libpng for PNG_FORMAT_RGB gives three bytes per pixel whatever the file stores, which
  // is why the index below is (y * 5 + x) * 3.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 5u);
  ASSERT_EQ(image.height, 3u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const png_byte* p = &rgb[(y * 5 + x) * 3];
      EXPECT_EQ(RGB(p[0], p[1], p[2]), GetPixel(s.dc(), x, y)) << x << "," << y;
    }
  std::filesystem::remove(file);
  // A missing folder and a null DC both make WritePng return false.
  EXPECT_FALSE(platform::WritePng("/nonexistent-folder/x.png", s.dc()));
  EXPECT_FALSE(platform::WritePng(file, static_cast<HDC>(nullptr)));
}

TEST(PlatformUrlOpener, OnlyWebAddressesReachTheOpenerUnchanged) {
  std::vector<std::string> opened;
  // The installed opener records each URL it gets and reports success; the previous opener is kept
  // so it can be put back at the end.
  platform::UrlOpener previous =
      platform::SetUrlOpener([&](const std::string& url) { return opened.push_back(url), true; });
  struct Case {
    const char* url;
    bool opens;
  };
  // IsWebAddress and OpenUrl must agree on every case. Only http or https in any letter case, with
  // a host and no space or line break, is accepted.
  const Case cases[] = {
      {"https://example.com/service?a=1&b=2", true},
      {"HTTP://example.com", true},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-e http://x", false},
      {"https://example.com/$(reboot)", true},  // one argument, never a shell
      {"https://a b", false},
      {"https://a\nb", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsWebAddress(c.url), c.opens) << c.url;
    EXPECT_EQ(platform::OpenUrl(c.url), c.opens) << c.url;
  }
  // The opener receives exactly the accepted addresses, byte for byte and in order, and none of
  // the rejected ones.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.com/service?a=1&b=2", "HTTP://example.com",
                                      "https://example.com/$(reboot)"}));
  platform::SetUrlOpener(std::move(previous));
}

}  // namespace
