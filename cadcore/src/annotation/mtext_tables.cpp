// The tables multi-line text reads: the colours of "\C" and the font files
// of the TrueType faces drawings name.
#include <array>
#include <cmath>
#include <string>

#include "cadcore/annotation/mtext.h"
#include "kernel/names.h"

namespace {

long rgb(int r, int g, int b) {
  // Red goes in the low byte, as in a Windows COLORREF: rgb(255, 0, 0) is 0x0000FF.
  return r | (g << 8) | (b << 16);
}

// Indexes 10 to 249 are 24 hues 15° apart, each in five brightness levels,
// full and half saturated; the last six are greys.
std::array<long, 256> make_index_colours() {
  std::array<long, 256> c{};
  long const first[10] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                          0xFF0000, 0xFF00FF, 0x000000, 0x989898, 0xC0C0C0};
  std::copy(std::begin(first), std::end(first), c.begin());
  constexpr double kLevels[5] = {255, 166, 128, 76, 38};
  for (int hue = 0; hue < 24; ++hue) {
    // The channels of the hue at full saturation, 0 to 1.
    double const h = hue / 4.0;  // sixths of the circle
    // For example hue 6 gives h 1.5, which is sector 1 with f 0.5, so the channels are (0.5, 1,
    // 0).
    int const sector = static_cast<int>(h);
    double const f = h - sector;
    double channel[3];
    double const rising = f, falling = 1 - f;
    double const table[6][3] = {{1, rising, 0},  {falling, 1, 0}, {0, 1, rising},
                                {0, falling, 1}, {rising, 0, 1},  {1, 0, falling}};
    for (int k = 0; k < 3; ++k) channel[k] = table[sector][k];
    for (int level = 0; level < 5; ++level) {
      double const v = kLevels[level];
      // Full colours take even indexes and pale ones odd. Hue 0 at level 1 puts rgb(166, 0, 0) at
      // 12 and rgb(166, 83, 83) at 13, since 166 × 0.5 = 83.
      int const index = 10 + hue * 10 + level * 2;
      auto full = [&](int k) { return static_cast<int>(std::lround(v * channel[k])); };
      auto pale = [&](int k) { return static_cast<int>(std::lround(v * (0.5 + channel[k] / 2))); };
      c[index] = rgb(full(0), full(1), full(2));
      c[index + 1] = rgb(pale(0), pale(1), pale(2));
    }
  }
  long const greys[6] = {0x545454, 0x767676, 0x989898, 0xBBBBBB, 0xDDDDDD, 0xBBBBBB};
  // Together with the first ten and the hue blocks, which end at 249, every one of the 256 entries
  // is set.
  std::copy(std::begin(greys), std::end(greys), c.begin() + 250);
  return c;
}

struct Face_File {
  char const* face;
  char const* file;
};

constexpr Face_File kFaces[] = {
    {"FZYaoTi", "FZYTK.TTF"},
    {"STHupo", "STHUPO.TTF"},
    {"FangSong_GB2312", "SIMFANG.TTF"},
    {"STXingkai", "STXINGKA.TTF"},
    {"STXinwei", "STXINWEI.TTF"},
    {"STLiti", "STLITI.TTF"},
    {"KaiTi_GB2312", "SIMKAI.TTF"},
    {"STCaiyun", "STCAIYUN.TTF"},
    {"YouYuan", "SIMYOU.TTF"},
    {"FZShuTi", "FZSTK.TTF"},
    {"LiSu", "SIMLI.TTF"},
    {"STXihei", "STXIHEI.TTF"},
    {"SimHei", "SIMHEI.TTF"},
    {"SimSun", "SIMSUN.TTC"},
    {"STFangsong", "STFANGSO.TTF"},
    {"STSong", "STSONG.TTF"},
    {"STZhongsong", "STZHONGS.TTF"},
    {"STKaiti", "STKAITI.TTF"},
    {"Simsun (Founder Extended)", "SURSONG.TTF"},
};

}  // namespace

long dw_mtext_index_colour(long index) {
  // The table is built once, at the first call.
  static std::array<long, 256> const colours = make_index_colours();
  // -1 lets callers fall back to their own colour.
  if (index < 0 || index > 255) return -1;
  return colours[static_cast<std::size_t>(index)];
}

char const* dw_mtext_face_file(char const* face) {
  // The entries are checked in order with same_name, and the first match answers.
  for (Face_File const& f : kFaces)
    if (same_name(f.face, face)) return f.file;
  return nullptr;
}
