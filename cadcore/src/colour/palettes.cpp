// The two built-in palettes, made once on first use.
#include <array>

#include "cadcore/colour/color.h"

namespace {

using Palette = std::array<Dw_RGBA32, 256>;

Dw_RGBA32 opaque(int r, int g, int b) {
  return Dw_RGBA32(r, g, b, 255);
}

// The default 256-colour palette of the display system: twenty fixed
// colours around a 6 × 6 × 6 cube and a grey ramp.
Palette make_system_palette() {
  Palette p;
  constexpr int kFirst[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                 {192, 220, 192}, {166, 202, 240}};
  constexpr int kLast[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                {0, 255, 255},   {255, 255, 255}};
  for (int i = 0; i < 10; ++i) {
    p[i] = opaque(kFirst[i][0], kFirst[i][1], kFirst[i][2]);
    p[246 + i] = opaque(kLast[i][0], kLast[i][1], kLast[i][2]);
  }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k) p[10 + 36 * i + 6 * j + k] = opaque(51 * i, 51 * j, 51 * k);
  for (int k = 0; k < 20; ++k) {
    int const v = 255 * k / 19;
    p[226 + k] = opaque(v, v, v);
  }
  return p;
}

// Channel values of the hue rows by brightness level and fraction of the
// level (in eighths: 8, 7, 6, 5, 4, 2, 0).
constexpr int kLevelValue[5][9] = {
    // eighths: 0   1  2   3   4    5    6    7    8
    {0, -1, 63, -1, 127, 159, 191, 223, 255}, {0, -1, 55, -1, 110, 138, 165, 193, 221},
    {0, -1, 46, -1, 92, 115, 138, 161, 184},  {0, -1, 37, -1, 74, 93, 112, 131, 149},
    {0, -1, 28, -1, 57, 71, 86, 100, 114},
};

// Fractions of red, green and blue at saturation 1 of the hue 15° · h, in
// quarters.
std::array<int, 3> hue_quarters(int h) {
  int const sector = h / 4;  // 60° each
  int const q = h % 4;
  switch (sector) {
    case 0:
      return {4, q, 0};
    case 1:
      return {4 - q, 4, 0};
    case 2:
      return {0, 4, q};
    case 3:
      return {0, 4 - q, 4};
    case 4:
      return {q, 0, 4};
    default:
      return {4, 0, 4 - q};
  }
}

// The CAD colour numbers: seven named colours (7 is black, not white), two
// greys, 24 hue rows of five levels each in full colour and half-saturated
// tint, six greys.
Palette make_color_index_palette() {
  Palette p;
  constexpr int kNamed[10][3] = {{0, 0, 0},       {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                                 {0, 255, 255},   {0, 0, 255},    {255, 0, 255}, {0, 0, 0},
                                 {128, 128, 128}, {220, 220, 220}};
  for (int i = 0; i < 10; ++i) p[i] = opaque(kNamed[i][0], kNamed[i][1], kNamed[i][2]);
  for (int h = 0; h < 24; ++h) {
    std::array<int, 3> const q = hue_quarters(h);
    for (int l = 0; l < 5; ++l) {
      for (int tint = 0; tint < 2; ++tint) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
          // Full colour: 2q eighths; tint: 1 − (1 − f) / 2 = (4 + q) eighths.
          int const eighths = tint != 0 ? 4 + q[c] : 2 * q[c];
          v[c] = kLevelValue[l][eighths];
        }
        p[10 + 10 * h + 2 * l + tint] = opaque(v[0], v[1], v[2]);
      }
    }
  }
  constexpr int kGreys[6] = {84, 118, 152, 186, 220, 255};
  for (int i = 0; i < 6; ++i) p[250 + i] = opaque(kGreys[i], kGreys[i], kGreys[i]);
  return p;
}

}  // namespace

Dw_RGBA32 const* dw_system_palette() {
  static Palette const palette = make_system_palette();
  return palette.data();
}

Dw_RGBA32 const* dw_color_index_palette() {
  static Palette const palette = make_color_index_palette();
  return palette.data();
}
