#include "cnc/dxf/dxf_palette.h"

namespace {

// Channel values in hundredths are multiplied by 255 and truncated in whole
// numbers, so that no rounding of binary fractions moves a byte.
long Rgb(long r, long g, long b) {
  return r | (g << 8) | (b << 16);
}

// A byte from a channel value num / den.
long Byte(long num, long den) {
  return num * 255 / den;
}

// 10 + 10·h + 2·v + s: hue 15°·h, value 1.0, 0.65, 0.5, 0.3, 0.15 by v,
// saturation 1 (s = 0) or 0.5 (s = 1).
long WheelColour(int index) {
  const int k = index - 10;
  const int h = k / 10;
  const int v = (k % 10) / 2;
  const int s = k % 2;
  static constexpr long kValue[5] = {100, 65, 50, 30, 15};  // hundredths
  // Within a 60° sector the rising or falling channel moves in quarters:
  // every channel is (value / 100) · (eighths / 8).
  const int sector = h / 4;
  const int quarter = h % 4;
  const long low = s == 0 ? 0 : 4;  // eighths of the value: 1 − saturation
  const long high = 8;
  const long rise = low + (high - low) * quarter / 4;
  const long fall = high - (high - low) * quarter / 4;
  long r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = high, g = rise, b = low; break;
    case 1: r = fall, g = high, b = low; break;
    case 2: r = low, g = high, b = rise; break;
    case 3: r = low, g = fall, b = high; break;
    case 4: r = rise, g = low, b = high; break;
    default: r = high, g = low, b = fall; break;
  }
  const long val = kValue[v];
  return Rgb(Byte(val * r, 800), Byte(val * g, 800), Byte(val * b, 800));
}

std::array<long, 256> MakePalette() {
  std::array<long, 256> p{};
  p[0] = Rgb(0, 0, 0);
  p[1] = Rgb(255, 0, 0);
  p[2] = Rgb(255, 255, 0);
  p[3] = Rgb(0, 255, 0);
  p[4] = Rgb(0, 255, 255);
  p[5] = Rgb(0, 0, 255);
  p[6] = Rgb(255, 0, 255);
  p[7] = Rgb(255, 255, 255);
  p[8] = Rgb(Byte(1, 2), Byte(1, 2), Byte(1, 2));
  p[9] = Rgb(Byte(3, 4), Byte(3, 4), Byte(3, 4));
  for (int i = 10; i < 250; ++i) p[static_cast<std::size_t>(i)] = WheelColour(i);
  for (int k = 0; k < 6; ++k) {
    const long g = Byte(330 + 134 * k, 1000);
    p[static_cast<std::size_t>(250 + k)] = Rgb(g, g, g);
  }
  return p;
}

}  // namespace

const std::array<long, 256>& DxfAciPalette() {
  static const std::array<long, 256> palette = MakePalette();
  return palette;
}

long DxfAciColour(int index) {
  if (index < 0 || index > 255) index = 7;
  return DxfAciPalette()[static_cast<std::size_t>(index)];
}

int DxfNearestAci(long colour) {
  const long rgb = colour & 0xFFFFFF;
  if (rgb == 0 || rgb == 0xFFFFFF) return 7;
  const auto channel = [](long c, int shift) { return (c >> shift) & 0xFF; };
  int best = 7;
  long best_d = -1;
  for (int i = 1; i < 256; ++i) {
    const long c = DxfAciPalette()[static_cast<std::size_t>(i)];
    long d = 0;
    for (int shift : {0, 8, 16}) {
      const long e = channel(c, shift) - channel(rgb, shift);
      d += e * e;
    }
    if (best_d < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}
