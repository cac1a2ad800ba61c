#pragma once
// Fixtures of the picture tests: files made once with ImageMagick and kept in
// tests/data/pictures.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/picture/picture.h"

namespace platform::testing {

inline std::string PictureFixture(const std::string& name) {
  return std::string(QUELMARK_TEST_DATA) + "/pictures/" + name;
}

inline std::vector<BYTE> ReadBytes(const std::string& path) {
  std::vector<BYTE> out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    BYTE buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return out;
}

// The 4 × 3 fixture "base": white, with (x, y counted from the top) black at
// (0, 0), 0x000001 at (1, 0), red at (3, 0), grey 0x808080 at (2, 1),
// green at (0, 2) and blue at (3, 2).
inline COLORREF BaseColour(int x, int top_row) {
  if (top_row == 0 && x == 0) return RGB(0, 0, 0);
  if (top_row == 0 && x == 1) return RGB(0, 0, 1);
  if (top_row == 0 && x == 3) return RGB(255, 0, 0);
  if (top_row == 1 && x == 2) return RGB(128, 128, 128);
  if (top_row == 2 && x == 0) return RGB(0, 255, 0);
  if (top_row == 2 && x == 3) return RGB(0, 0, 255);
  return RGB(255, 255, 255);
}

// The picture `bytes` decode to, as the named format.
inline CxImage Decoded(const std::vector<BYTE>& bytes, DWORD type) {
  return CxImage(bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

inline COLORREF ColourAt(const CxImage& p, long x, long y_from_bottom) {
  RGBQUAD const c = p.GetPixelColor(x, y_from_bottom, false);
  return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// RAII guard for picture_limits().
class ScopedPictureLimits {
 public:
  ScopedPictureLimits() : saved_(picture_limits()) {}
  ~ScopedPictureLimits() { picture_limits() = saved_; }
  ScopedPictureLimits(const ScopedPictureLimits&) = delete;
  ScopedPictureLimits& operator=(const ScopedPictureLimits&) = delete;

 private:
  Picture_Limits saved_;
};

}  // namespace platform::testing
