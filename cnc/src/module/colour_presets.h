#pragma once
// The preset colours of layer slots 1..15 (COLORREF 0x00BBGGRR; slot 0 is
// black, slots 16..45 start free).
#include <array>

inline constexpr std::array<long, 16> kPresetColours = {
    0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x8000FF, 0x00FFFF, 0x004C00, 0x00004C,
    0x004C4C, 0x5368A6, 0x989898, 0x804080, 0xFFBF80, 0x2900A6, 0x809FFF, 0x6853A6,
};
// Slots whose preset match stores the colour it was found for.
inline constexpr int kLastStoringPreset = 8;
// The first slot that readers and bitmap layers take for new colours.
inline constexpr int kFirstFreeSlot = 16;
