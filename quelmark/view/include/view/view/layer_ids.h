#pragma once
// The ids of the layer controls: the 16 layer buttons of tool bar 127 and
// the items of the layer menu 228 with their menu bitmaps, item texts and
// the icons the drawing bar's layer button takes.
#include <array>

#include "platform/base/win_types.h"

inline constexpr int kMenuLayerCount = 16;

// Tool bar 127's buttons by layer.
inline constexpr std::array<UINT, kMenuLayerCount> kLayerButtons = {
    149, 150, 151, 152, 153, 154, 155, 156, 157, 32909, 32910, 32911, 32912, 32916, 32913, 32915};

struct LayerMenuItem {
  UINT command;
  int bitmap;  // menu item bitmap
  int text;    // language text
  int icon;    // the layer button's icon
};
inline constexpr std::array<LayerMenuItem, kMenuLayerCount> kLayerMenuItems = {{
    {32874, 230, 33000, 239},
    {32875, 231, 33001, 240},
    {32876, 232, 33002, 241},
    {32877, 233, 33003, 242},
    {32878, 234, 33004, 243},
    {32879, 236, 33005, 244},
    {32880, 237, 33006, 245},
    {32881, 238, 33007, 246},
    {32882, 235, 33008, 247},
    {32917, 271, 33096, 262},
    {32918, 272, 33097, 263},
    {32919, 274, 33098, 264},
    {32920, 275, 33099, 265},
    {32921, 276, 33100, 266},
    {32922, 277, 33101, 267},
    {32923, 278, 33102, 268},
}};
