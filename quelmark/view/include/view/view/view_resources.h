#pragma once
// The icons and bitmaps the view shows besides the frame's (the layer
// button's swatches, the keep-ratio button's faces, the layer menu's
// bitmaps), for the program's check at start.
#include <vector>

std::vector<int> ViewIcons();
std::vector<int> ViewBitmaps();
