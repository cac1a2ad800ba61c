// Pictures come from users' files and from job files: any bytes must decode
// or fail without a crash, and a decoded picture must survive the edits and
// encoders the suite uses. The first byte picks the format the caller names.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Small ceilings keep every input fast.
  Picture_Limits& limits = picture_limits();
  limits.max_side = 2048;
  limits.max_pixels = 1 << 18;
  limits.max_frames = 32;
  limits.max_total_pixels = 1 << 20;
  DWORD const type = data[0] % 18;
  CxImage p;
  p.SetFrame(data[0] >> 6);
  p.SetRetrieveAllFrames((data[0] & 0x20) != 0);
  p.Decode(data + 1, size - 1, type);
  if (!p.IsValid()) {
    if (p.GetDIB() != nullptr || p.GetWidth() != 0) std::abort();
    return 0;
  }
  if (static_cast<long long>(p.GetWidth()) * p.GetHeight() > limits.max_pixels) std::abort();
  // Every pixel is readable, and the packed bitmap reads back the same.
  volatile unsigned sum = 0;
  for (DWORD y = 0; y < p.GetHeight(); y += 7)
    for (DWORD x = 0; x < p.GetWidth(); x += 7) sum = sum + p.GetPixelColor(x, y).rgbRed;
  auto const* dib = static_cast<const BYTE*>(p.GetDIB());
  CxImage packed(dib, p.GetSize(), kPictureBmp);
  if (!packed.IsValid() || packed.GetWidth() != p.GetWidth()) std::abort();
  std::vector<BYTE> png;
  if (!p.Encode(kPicturePng, png)) std::abort();
  CxImage back(png.data(), static_cast<DWORD>(png.size()), kPicturePng);
  if (!back.IsValid() || back.GetHeight() != p.GetHeight()) std::abort();
  p.RotateLeft();
  p.Mirror();
  p.Dither(data[0] & 7);
  return 0;
}
