/*
 * Reads the golden PNG as 8-bit RGB through libpng's simplified API, checks its size against the
 * window's client area, and then compares every pixel with GetPixel on the window's device
 * context. The gtest result is either success or a reason: the file is missing or unreadable, the
 * sizes differ, or some pixels differ, given with their count and the first one's position.
 */
#pragma once
// Comparing a window's pixels with a reviewed PNG in tests/data. With
// QUELMARK_UPDATE_GOLDEN set the picture is written anew first.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dump.h"
#include "platform/window/window.h"

inline ::testing::AssertionResult matches_golden(HWND wnd, std::string const& name) {
  std::filesystem::path const golden = std::filesystem::path(QUELMARK_TEST_DATA) / name;
  // Only the variable's presence counts; any value, empty or not, rewrites the file before it is
  // read back.
  if (std::getenv("QUELMARK_UPDATE_GOLDEN") != nullptr && !platform::WritePng(golden, wnd))
    return ::testing::AssertionFailure() << "cannot write " << golden;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, golden.c_str()) == 0)
    return ::testing::AssertionFailure()
           << golden << " missing; set QUELMARK_UPDATE_GOLDEN=1 to write it";
  // Set after the header read so that libpng converts to 3 bytes per pixel, matching the stride of
  // the lookup below.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  int const width = static_cast<int>(image.width);
  int const height = static_cast<int>(image.height);
  bool const read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!read) return ::testing::AssertionFailure() << "cannot read " << golden;
  RECT client{};
  GetClientRect(wnd, &client);
  // The client rectangle starts at 0, so right and bottom are its width and height.
  if (width != client.right || height != client.bottom)
    return ::testing::AssertionFailure() << golden << " is " << width << " x " << height;
  HDC dc = GetDC(wnd);
  int differing = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char const* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (RGB(p[0], p[1], p[2]) == GetPixel(dc, x, y)) continue;
      if (differing++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  ReleaseDC(wnd, dc);
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << golden << ", the first at " << first;
}
